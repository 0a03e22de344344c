#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every #include "folder/..." under a source tree points at the file's own folder or at one
# below it. Prints each one that does not and fails; the tree defaults to src/.
#
#   base, platform          leaves; platform may use base
#   platform/posix          the host-bound implementations: base, platform; only main.cc uses it
#   drive                   the DOS drive over a host file system: base, platform
#   console                 base, platform, drive
#   textfile                base, platform, drive, console
#   system                  base, platform, drive, console, textfile
#   extractor               base, platform, drive, console, textfile, system
#   main.cc                 everything
set -u
tree=${1:-${VORN_SOURCE_DIR:?}/src}

allowed() {  # FOLDER: the folders its files may include
  case $1 in
    base) echo "base" ;;
    platform) echo "base platform" ;;
    platform/posix) echo "base platform platform/posix" ;;
    drive) echo "base platform drive" ;;
    console) echo "base platform drive console" ;;
    textfile) echo "base platform drive console textfile" ;;
    system) echo "base platform drive console textfile system" ;;
    extractor) echo "base platform drive console textfile system extractor" ;;
    .) echo "base platform platform/posix drive console textfile system extractor" ;;
    *) echo "" ;;
  esac
}

bad=0
files=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  relative=${file#"$tree/"}
  folder=$(dirname "$relative")
  lawful=" $(allowed "$folder") "
  while IFS=: read -r line target; do
    target_folder=$(dirname "$target")
    if [[ $lawful != *" $target_folder "* ]]; then
      echo "$relative:$line: includes $target, outside what $folder may use"
      bad=$((bad + 1))
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(find "$tree" -type f \( -name '*.h' -o -name '*.cc' \) -print0 | LC_ALL=C sort -z)

if [ "$files" -eq 0 ]; then
  echo "no source files under $tree"
  exit 1
fi
[ "$bad" -eq 0 ] || { echo "$bad include(s) against the order of layers"; exit 1; }
echo "ok   $files files include only their own folder and those below it"
