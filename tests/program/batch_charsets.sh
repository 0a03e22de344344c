#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A batch run keeps the bytes of headers and titles in every character set: with VORN_CHARSET
# unset, set to other lists or set to the empty text, the transcript, the extract files and
# the title log are the same byte for byte, and hold the forward file's bytes. An unknown name
# in VORN_CHARSET ends the run before it starts: status 2, one line on standard error, nothing
# written.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
free_masked='s/^ [0-9]+ Bytes free/ N Bytes free/'
new_workspace
mkdir -p "$WORK/staging"
utf8_title=$'Bolet\303\255n n\303\272mero 5, a\303\261o 2026'
latin1_title=$'Bolet\355n n\372mero 5, a\361o'
cp437_title=$'Canci\242n \311\315\273'
{
  printf 'SB ALL @ WW < EA4\303\221 $1001\r\n%s\r\nuno\r\n/EX\r\n' "$utf8_title"
  printf 'SB ALL @ WW < EA4\321 $1002\r\n%s\r\ndos\r\n/EX\r\n' "$latin1_title"
  printf 'SB ALL @ WW < EA4\245 $1003\r\n%s\r\ntres\r\n/EX\r\n' "$cp437_title"
} >"$WORK/staging/fwd"
make_archive arch.zip "$WORK/staging/fwd"
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
printf 'arch.zip\rsuno\rs\rsdos\rs\rstres\rs\r' >"$WORK/keys"

# run_with NAME [VARIABLE=VALUE]: one run in the same folder; its files kept in $WORK/NAME/.
run_with() {
  local name=$1
  shift
  rm -rf "$WORK/out" "$WORK/src/fwd"
  mkdir "$WORK/out"
  (cd "$WORK" && env "$@" timeout 20 "${VORN_RUN[@]}" <"$WORK/keys" >"$WORK/transcript" 2>"$WORK/stderr")
  echo $? >"$WORK/status"
  mkdir "$WORK/$name"
  sed -E "$free_masked" "$WORK/transcript" >"$WORK/$name/transcript"
  cp "$WORK/stderr" "$WORK/status" "$WORK/$name/"
  cp -r "$WORK/out" "$WORK/$name/out"
}

run_with unset -u VORN_CHARSET
expect_equal "unset: status" 0 "$(cat "$WORK/unset/status")"
for setting in UTF-8,ISO-8859-1 UTF-8,CP1252 CP437 CP850 ""; do
  run_with "set-$setting" VORN_CHARSET="$setting"
  for file in transcript stderr status out/uno.txt out/dos.txt out/tres.txt out/fwd.id; do
    expect_bytes "VORN_CHARSET='$setting': $file as unset" "$WORK/unset/$file" "$WORK/set-$setting/$file"
  done
done

printf '%s\r\r\n' "$utf8_title" "$latin1_title" "$cp437_title" >"$WORK/expected.log"
expect_bytes "title log: the titles' bytes" "$WORK/expected.log" "$WORK/unset/out/fwd.id"
for title in "$utf8_title" "$latin1_title" "$cp437_title"; do
  grep -aqF "Titulo: $title"$'\r' "$WORK/unset/transcript"
  expect_equal "transcript: the title's bytes" 0 $?
done
grep -aqF $'SB ALL @ WW < EA4\321 $1002\r' "$WORK/unset/transcript"
expect_equal "transcript: the header's bytes" 0 $?
head -c "$(printf %s "$utf8_title" | wc -c)" "$WORK/unset/out/uno.txt" >"$WORK/uno.head"
printf '%s' "$utf8_title" >"$WORK/uno.expected"
expect_bytes "extract: the title's bytes" "$WORK/uno.expected" "$WORK/uno.head"

run_with unknown VORN_CHARSET=UTF-8,LATIN-99
expect_equal "unknown name: status" 2 "$(cat "$WORK/unknown/status")"
expect_equal "unknown name: one line on standard error" \
  "vorn: VORN_CHARSET: 'LATIN-99' is not a character set that iconv knows (iconv -l lists them)" \
  "$(cat "$WORK/unknown/stderr")"
expect_equal "unknown name: no transcript" 0 "$(stat -c %s "$WORK/unknown/transcript")"
expect_equal "unknown name: nothing written" "" "$(ls -A "$WORK/unknown/out")"
expect_equal "unknown name: nothing unpacked" "" "$(find "$WORK/src" -mindepth 1 ! -name arch.zip)"
run_with empty VORN_CHARSET=UTF-8,,CP437
expect_equal "an empty name: status" 2 "$(cat "$WORK/empty/status")"
expect_equal "an empty name: says so" "vorn: VORN_CHARSET: 'UTF-8,,CP437' holds an empty name" \
  "$(cat "$WORK/empty/stderr")"
finish
