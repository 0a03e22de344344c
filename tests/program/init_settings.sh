#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `vorn --init` in an empty folder: the settings file naming ./in/, ./out/, vorn-view and the
# installed unpacker's folder, both folders made, and a run started there reaches the archive
# prompt with the archive put in ./in/ listed; a second --init leaves the file alone.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
: "${VORN_UNPACKER_FOLDER:?VORN_UNPACKER_FOLDER must name the installed unpacker folder}"
WORK=$(mktemp -d /tmp/vornprog.XXXXXX)
remove_at_exit "$WORK"

(cd "$WORK" && "$VORN_BINARY" --init >"$WORK/said" 2>"$WORK/stderr")
expect_equal "exit code" 0 "$?"
printf '%s\r\n' ./in/ ./out/ vorn-view "$VORN_UNPACKER_FOLDER" >"$WORK/expected.ini"
head -4 "$WORK/vorn.ini" >"$WORK/values.ini"
expect_bytes "the four values first, one a line" "$WORK/expected.ini" "$WORK/values.ini"
expect_equal "every line ends with CR LF" 0 "$(grep -vc $'\r$' "$WORK/vorn.ini")"
expect_equal "folders made" "in out" "$(cd "$WORK" && find . -mindepth 1 -type d -printf '%P\n' | sort | xargs)"
expect_equal "tells what it wrote" "Wrote vorn.ini and made the folders in/ and out/:" "$(head -1 "$WORK/said")"
expect_equal "nothing on standard error" "" "$(cat "$WORK/stderr")"

printf 'SB ALL @ WW < N0CALL $1\r\nAqui\r\nlinea\r\n/EX\r\n' >"$WORK/fwd"
(cd "$WORK" && zip -q -j in/arch.zip fwd && rm fwd)
: >"$WORK/keys"
run_batch "$WORK/keys"
{
  printf '***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***\r\n\r\n\r\n'
  printf '%s\r\n' "$(dos_heading "$WORK")"
  printf 'arch    .zip      \r\n'
  printf ' N Bytes free\r\n\r\n'
  printf 'Se crear\240n los archivos ./out/FDW.TXT; con la Salida\r\n'
  printf 'y el ./out/FWD.ID con los t\241tulos elegidos.\r\n'
  printf 'Archivo a descomprimir: '
} >"$WORK/expected"
sed -E 's/^ [0-9]+ Bytes free/ N Bytes free/' "$WORK/transcript" |
  head -c "$(wc -c <"$WORK/expected")" >"$WORK/transcript.start"
expect_bytes "a run reads the settings and reaches the archive prompt" "$WORK/expected" \
  "$WORK/transcript.start"

cp "$WORK/vorn.ini" "$WORK/before.ini"
(cd "$WORK" && "$VORN_BINARY" --init >"$WORK/said" 2>"$WORK/stderr")
expect_equal "second --init: exit code" 1 "$?"
expect_equal "second --init: why, on standard error" \
  "vorn: vorn.ini is there already in this folder and is left as it is; move it away to start from a new one" \
  "$(cat "$WORK/stderr")"
expect_equal "second --init: nothing on standard output" "" "$(cat "$WORK/said")"
expect_bytes "second --init: settings untouched" "$WORK/before.ini" "$WORK/vorn.ini"

expect_equal "--help names --init" 1 "$("$VORN_BINARY" --help | grep -c '^  --init ')"
"$VORN_BINARY" --help >"$WORK/help.long"
"$VORN_BINARY" -h >"$WORK/help.short"
expect_equal "-h: exit status" 0 "$?"
expect_bytes "-h shows the help of --help" "$WORK/help.long" "$WORK/help.short"
finish
