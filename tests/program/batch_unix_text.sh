#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Files written on a Unix host: a forward file and a vorn.ini with LF-only line ends read
# exactly as their CR LF twins.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
sample="$VORN_SOURCE_DIR/tests/program/samples/amsat-keps.fwd"
free_masked='s/^ [0-9]+ Bytes free/ N Bytes free/'

# run_twin FWDFILE SETTINGSFILE: one run on an archive holding FWDFILE as fwd; leaves the
# transcript, extract file, title log and exit status in $WORK/result/.
# Both twins run in the same folder, so the listing heading is the same.
run_twin() {
  WORK="$TWINS/run"
  mkdir -p "$WORK/src" "$WORK/out"
  cp "$1" "$WORK/fwd"
  make_archive keps.zip "$WORK/fwd"
  rm "$WORK/fwd"
  sed "s|@WORK@|$WORK|g" "$2" >"$WORK/vorn.ini"
  printf 'keps.zip\rskeps\rs\r' >"$WORK/keys"
  run_batch "$WORK/keys"
  mkdir -p "$RESULT"
  sed -E "$free_masked" "$WORK/transcript" >"$RESULT/transcript"
  cp "$WORK/out/keps.txt" "$WORK/out/fwd.id" "$RESULT/"
  echo "$STATUS" >"$RESULT/status"
  rm -rf "$WORK"
}

# Folder names within eight characters, as the DOS names of the paths ask.
TWINS=$(mktemp -d /tmp/vorntw.XXXXXX)
remove_at_exit "$TWINS"
sed 's/$/\r/' "$sample" >"$TWINS/crlf.fwd"
printf '%s\n' @WORK@/src/ @WORK@/out/ true "$PKUNZIP_FOLDER" >"$TWINS/lf.ini"
sed 's/$/\r/' "$TWINS/lf.ini" >"$TWINS/crlf.ini"

RESULT="$TWINS/lf" run_twin "$sample" "$TWINS/lf.ini"
RESULT="$TWINS/crlf" run_twin "$TWINS/crlf.fwd" "$TWINS/crlf.ini"

for file in transcript keps.txt fwd.id status; do
  expect_bytes "LF files and CR LF twins: $file" "$TWINS/crlf/$file" "$TWINS/lf/$file"
done
# The twins read the bulletin as one message, its lines apart.
grep -aq $'^SB KEPS @ AMSAT  \$ORB26280.1\r$' "$TWINS/lf/transcript" &&
  grep -aq $'^Titulo: 2Line Orbital Elements 26280.AMSAT\r$' "$TWINS/lf/transcript"
expect_equal "LF forward file: header and title on their rows" 0 $?
printf '2Line Orbital Elements 26280.AMSAT\r\r\n' >"$TWINS/expected.log"
expect_bytes "LF forward file: title log" "$TWINS/expected.log" "$TWINS/lf/fwd.id"
{ sed -n '2,/^\/EX$/p' "$sample" | sed 's/$/\r/'
  printf '********************** FIN del TXT ***********************\r\n \r\n'; } >"$TWINS/expected.keps"
expect_bytes "LF forward file: extract in CR LF lines" "$TWINS/expected.keps" "$TWINS/lf/keps.txt"

# Settings on LF lines, then settings on one line: the same run.
new_workspace
printf 'SB ALL @ WW < N0CALL $1\nUno\nhola\n/EX\n' >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"
printf 'arch.zip\rn' >"$WORK/keys"
printf '%s\n' "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER" >"$WORK/vorn.ini"
run_batch "$WORK/keys"
sed -E "$free_masked" "$WORK/transcript" >"$WORK/lf.transcript"
printf '%s,%s,%s,%s\r\n' "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER" >"$WORK/vorn.ini"
run_batch "$WORK/keys"
sed -E "$free_masked" "$WORK/transcript" >"$WORK/crlf.transcript"
expect_bytes "LF vorn.ini: the run of its one-line twin" "$WORK/crlf.transcript" "$WORK/lf.transcript"
grep -aq $'^Titulo: Uno\r$' "$WORK/lf.transcript"
expect_equal "LF vorn.ini: the message reached" 0 $?

finish
