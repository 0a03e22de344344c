# SPDX-License-Identifier: MIT
# One whole-program batch case, read from its folder under tests/program/cases/.
#
#   about       one line: what the case shows
#   tree/       copied into a fresh working folder; a folder named *.zip there becomes a real
#               zip archive of what it holds; a file named .keep only keeps a folder in git
#   keys        standard input, byte for byte
#   env         optional: NAME=VALUE lines set for the run
#   transcript  the expected standard output
#   stderr      optional: the expected standard error (default: nothing)
#   status      optional: the expected exit status (default: 0)
#   files/      optional: each file must be in the working folder afterwards, byte for byte
#   absent      optional: paths, one a line, that must not be in the working folder afterwards
#   emulated    optional: why the case cannot hold when vorn runs under an emulator, where it
#               is then skipped
#
# In every file but keys, @WORK@ stands for the working folder, @DOSWORK@ for its DOS form as
# the listing heading shows it, and @TOOLS@ for the folder of the shipped pkunzip. In both
# outputs the free byte count reads " N Bytes free" and an error address "XXXX:XXXX".
#
# Run as a script with the case folder as its argument, or source it and call run_case.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

# fill_in FILE...: replaces the stand-ins in place.
fill_in() {
  CASE_WORK=$WORK CASE_DOSWORK=$(dos_heading "$WORK") CASE_TOOLS=$PKUNZIP_FOLDER \
    perl -pi -e 's/\@WORK\@/$ENV{CASE_WORK}/g; s/\@DOSWORK\@/$ENV{CASE_DOSWORK}/g;
                 s/\@TOOLS\@/$ENV{CASE_TOOLS}/g' "$@"
}

mask_output() {
  LC_ALL=C sed -E 's/^ [0-9]+ Bytes free/ N Bytes free/; s/at address [0-9A-F]{4}:[0-9A-F]{4}/at address XXXX:XXXX/' "$1"
}

# A filled-in copy of the case's FILE in RUN, or the given default text when there is none.
expected_copy() {  # FILE DEFAULT
  if [ -e "$CASE/$1" ]; then cp "$CASE/$1" "$RUN/expected.$1"; else printf '%s' "$2" >"$RUN/expected.$1"; fi
  fill_in "$RUN/expected.$1"
}

# set_up_case DIR: a fresh working folder WORK built from the case's tree, and RUN beside it
# for what the run writes.
set_up_case() {
  CASE=$(cd "$1" && pwd)
  NAME=$(basename "$CASE")
  WORK=$(mktemp -d /tmp/vornprog.XXXXXX)
  RUN=$(mktemp -d /tmp/vorncase.XXXXXX)
  remove_at_exit "$WORK" "$RUN"
  if [ -d "$CASE/tree" ]; then
    cp -R "$CASE/tree/." "$WORK/"
    find "$WORK" -name .keep -type f -delete
    local files folder
    mapfile -d '' files < <(find "$WORK" -type f -print0)
    [ "${#files[@]}" -eq 0 ] || fill_in "${files[@]}"
    find "$WORK" -depth -type d -name '*.zip' -print0 | while IFS= read -r -d '' folder; do
      (cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | zip -q -X "$RUN/archive.zip" -@)
      rm -rf "$folder"
      mv "$RUN/archive.zip" "$folder"
    done
  fi
}
# run_case_binary: runs vorn in WORK on the case's keys and env; sets STATUS.
run_case_binary() {
  local settings=()
  if [ -e "$CASE/env" ]; then
    cp "$CASE/env" "$RUN/env"
    fill_in "$RUN/env"
    mapfile -t settings <"$RUN/env"
  fi
  (cd "$WORK" && env "${settings[@]}" timeout 20 "${VORN_RUN[@]}" <"$CASE/keys" >"$RUN/stdout" 2>"$RUN/stderr")
  STATUS=$?
}

# check_case: compares what the run left with what the case expects.
check_case() {
  expected_copy status 0
  expect_equal "$NAME: exit status" "$(tr -d '\n' <"$RUN/expected.status")" "$STATUS"
  expected_copy transcript ''
  mask_output "$RUN/stdout" >"$RUN/stdout.masked"
  expect_bytes "$NAME: transcript" "$RUN/expected.transcript" "$RUN/stdout.masked"
  expected_copy stderr ''
  mask_output "$RUN/stderr" >"$RUN/stderr.masked"
  expect_bytes "$NAME: standard error" "$RUN/expected.stderr" "$RUN/stderr.masked"
  if [ -d "$CASE/files" ]; then
    local file
    while IFS= read -r -d '' file; do
      file=${file#"$CASE/files/"}
      mkdir -p "$(dirname "$RUN/expected.files/$file")"
      cp "$CASE/files/$file" "$RUN/expected.files/$file"
      fill_in "$RUN/expected.files/$file"
      if [ -e "$WORK/$file" ]; then
        expect_bytes "$NAME: file $file" "$RUN/expected.files/$file" "$WORK/$file"
      else
        expect_equal "$NAME: file $file" "present" "absent"
      fi
    done < <(find "$CASE/files" -type f -print0 | LC_ALL=C sort -z)
  fi
  if [ -e "$CASE/absent" ]; then
    local path
    while IFS= read -r path; do
      [ -n "$path" ] || continue
      expect_equal "$NAME: no $path" "absent" "$([ -e "$WORK/$path" ] && echo present || echo absent)"
    done <"$CASE/absent"
  fi
}

run_case() {  # DIR
  if [ -n "${VORN_EMULATOR:-}" ] && [ -e "$1/emulated" ]; then
    echo "SKIPPED: under $VORN_EMULATOR: $(head -n1 "$1/emulated")"
    exit 77
  fi
  set_up_case "$1"
  [ -e "$CASE/about" ] && echo "# $NAME: $(head -n1 "$CASE/about")"
  run_case_binary
  check_case
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  : "${1:?usage: program_case.bash CASEFOLDER}"
  run_case "$1"
  finish
fi
