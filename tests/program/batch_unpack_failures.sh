#!/usr/bin/env bash
# An unpacking that fails leaves no forward file behind, not even one from an earlier run: the
# run ends with "File not found" at the open of the forward file, and the unpacker's one-line
# complaint is on standard error.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

tail_masked() {
  sed -E 's/at address [0-9A-F]{4}:[0-9A-F]{4}/at address XXXX:XXXX/' "$1" | tail -c "$2"
}

# check_failed_unpack NAME TYPEDNAME COMPLAINT
check_failed_unpack() {
  printf 'SB ALL @ WW < N9OLD $9\r\nViejo\r\nstale\r\n/EX\r\n' >"$WORK/src/fwd"
  printf '%s\r' "$2" >"$WORK/keys"
  run_batch "$WORK/keys"
  printf 'Archivo a descomprimir: %s\r\n\r\nFile not found in module VORN14   at address XXXX:XXXX\r\n' \
    "$2" >"$WORK/expected"
  tail_masked "$WORK/transcript" "$(stat -c %s "$WORK/expected")" >"$WORK/actual"
  expect_bytes "$1: the run ends at the open of the forward file" "$WORK/expected" "$WORK/actual"
  if grep -aq 'N9OLD' "$WORK/transcript"; then
    echo "FAIL $1: the stale forward file was read"
    failures=$((failures + 1))
  fi
  expect_equal "$1: the unpacker's complaint" "$3" "$(grep -a '^pkunzip: ' "$WORK/stderr")"
  expect_equal "$1: no forward file left" "" "$(cd "$WORK/src" && ls | grep -i '^fwd$')"
}

new_workspace
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
printf 'nada\r\n' >"$WORK/other"
make_archive nofwd.zip "$WORK/other"
printf 'not a zip' >"$WORK/src/broken.zip"

check_failed_unpack "missing archive" missing.zip "pkunzip: $WORK/src/missing.zip: no such archive"
check_failed_unpack "not a zip" broken.zip "pkunzip: $WORK/src/broken.zip: not a zip archive"
check_failed_unpack "archive without fwd" nofwd.zip ""

finish
