#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts vorn on a sample archive in a scratch folder (demo-run/ beside this folder, or
# $VORN_DEMO_DIR), with the shipped pkunzip, and vorn-view (less) as the viewer.
set -eu

demo=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$demo")
binary=${VORN_BINARY:-$root/build/vorn}
run=${VORN_DEMO_DIR:-$root/demo-run}

fail() {
  echo "run-demo: $*" >&2
  exit 1
}

[ -x "$binary" ] || fail "$binary is not built; run make first"
for tool in zip unzip less iconv; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

# A text in single quotes, as the shell reads it back: the viewer value and the unpacker's
# folder are shell text in the command lines, where the folders vorn forms are quoted by it.
quoted() {
  printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

# Whether every part of a path is a DOS name (eight characters, a dot and three at most)
# and the path is short, so that the program reaches it as it is written.
dosPath() {
  [ "${#1}" -le 40 ] || return 1
  printf '%s\n' "$1" | tr '/' '\n' | awk '
    $0 == "" { next }
    {
      parts = split($0, part, ".")
      if (parts > 2 || length(part[1]) < 1 || length(part[1]) > 8) bad = 1
      if (parts == 2 && (length(part[2]) < 1 || length(part[2]) > 3)) bad = 1
      if ($0 ~ /[^A-Za-z0-9_.-]/) bad = 1
    }
    END { exit bad }'
}

mkdir -p "$run"
run=$(cd "$run" && pwd)
# Otherwise the folders are given relative to the scratch folder, where the program runs.
folders=$run/
dosPath "$run/" || folders=

rm -rf "$run/in" "$run/out" "$run/staging"
mkdir -p "$run/in" "$run/out" "$run/staging"
cp "$demo/fwd" "$run/staging/fwd"
(cd "$run/staging" && zip -q -X ../in/demo.zip fwd)
rm -rf "$run/staging"

tools=$(quoted "$root/tools/")

# Source folder, output folder, viewer, unpacker's folder: one a line, with DOS line ends.
printf '%s\r\n' "${folders}in/" "${folders}out/" "${tools}vorn-view" "$tools" >"$run/vorn.ini"

cat <<INTRO
vorn demo in $run
  At "Archivo a descomprimir:" type demo.zip and Enter.
  At each message: s extracts it, any other key skips it, Esc ends.
  After s: type a name such as CARTA and Enter, leave the viewer with q,
  then n deletes the file and Enter keeps it.
  Extracts and the title log fwd.id land in $run/out/
INTRO
if [ -t 0 ] && [ -t 1 ]; then
  printf 'Press Enter to start. '
  read -r _
fi

cd "$run"
exec "$binary"
