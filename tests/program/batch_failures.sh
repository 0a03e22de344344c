#!/usr/bin/env bash
# Every way a batch run fails: the report on standard output, exit status 1, and nothing
# lost that was written before the failure.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

title=$'***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***\r\n\r\n\r\n'
question='Extraigo ? {s/n/Esc=Fin}'

masked() {
  sed -E 's/^ [0-9]+ Bytes free/ N Bytes free/; s/at address [0-9A-F]{4}:[0-9A-F]{4}/at address XXXX:XXXX/' "$1"
}

# report MESSAGE: the report of a run-time error as the transcript holds it.
report() { printf '\r\n%s in module VORN14   at address XXXX:XXXX\r\n' "$1"; }

# The opening screen up to the typed archive name, for a workspace with one archive.
opening() {
  printf '%s' "$title"
  printf '%s\r\narch    .zip      \r\n N Bytes free\r\n\r\n' "$(dos_heading "$WORK")"
  printf 'Se crear\240n los archivos %sFDW.TXT; con la Salida\r\n' "$WORK/out/"
  printf 'y el %sFWD.ID con los t\241tulos elegidos.\r\n' "$WORK/out/"
  printf 'Archivo a descomprimir: %s\r\n' "$1"
}

message_screen() { printf '%s\r\n\r\nTitulo: %s\r\n\r\n%s\r\n' "$1" "$2" "$question"; }

# A workspace whose archive holds two messages.
standard_workspace() {
  new_workspace
  printf 'SB ALL @ WW < N0CALL $1\r\nUno\r\nhola\r\n/EX\r\nSB ALL @ WW < N1CALL $2\r\nDos\r\nadios\r\n/EX\r\n' >"$WORK/fwd"
  make_archive arch.zip "$WORK/fwd"
  rm "$WORK/fwd"
  write_settings "$WORK/src/" "$WORK/out/" "${1:-true}" "$PKUNZIP_FOLDER"
}

check_run() {  # NAME EXPECTEDFILE [STATUS]
  expect_equal "$1: exit status" "${3:-1}" "$STATUS"
  masked "$WORK/transcript" >"$WORK/transcript.masked"
  expect_bytes "$1: transcript" "$2" "$WORK/transcript.masked"
}

# --- settings file missing: nothing but the report
new_workspace
printf '' >"$WORK/keys"
run_batch "$WORK/keys"
report 'File not found' >"$WORK/expected"
check_run "settings missing" "$WORK/expected"
first_address=$(grep -ao 'at address [0-9A-F:]*' "$WORK/transcript")
run_batch "$WORK/keys"
expect_equal "same place, same address" "$first_address" "$(grep -ao 'at address [0-9A-F:]*' "$WORK/transcript")"
rm -rf "$WORK"; trap - EXIT

# --- three settings only
new_workspace
printf '%s\r\n%s\r\n%s\r\n' "$WORK/src/" "$WORK/out/" "true" >"$WORK/vorn.ini"
printf '' >"$WORK/keys"
run_batch "$WORK/keys"
report 'Input past end of file' >"$WORK/expected"
check_run "three settings" "$WORK/expected"
rm -rf "$WORK"; trap - EXIT

# --- no archive in the source folder: the heading stays, then the report
new_workspace
write_settings "$WORK/src/" "$WORK/out/" "true" "$PKUNZIP_FOLDER"
printf '' >"$WORK/keys"
run_batch "$WORK/keys"
{ printf '%s%s\r\n' "$title" "$(dos_heading "$WORK")"; report 'File not found'; } >"$WORK/expected"
check_run "no archive" "$WORK/expected"
rm -rf "$WORK"; trap - EXIT

# --- the archive holds no forward file; and a different place gives a different address
new_workspace
printf 'nada\r\n' >"$WORK/other"
make_archive arch.zip "$WORK/other"
write_settings "$WORK/src/" "$WORK/out/" "true" "$PKUNZIP_FOLDER"
printf 'arch.zip\r' >"$WORK/keys"
run_batch "$WORK/keys"
{ opening arch.zip; report 'File not found'; } >"$WORK/expected"
check_run "no forward file after unpacking" "$WORK/expected"
second_address=$(grep -ao 'at address [0-9A-F:]*' "$WORK/transcript")
if [ "$first_address" != "$second_address" ]; then echo "ok   other place, other address"; else
  echo "FAIL other place gave the same address $first_address"; failures=$((failures + 1)); fi
rm -rf "$WORK"; trap - EXIT

# --- the output folder does not exist
standard_workspace
rmdir "$WORK/out"
printf 'arch.zip\r' >"$WORK/keys"
run_batch "$WORK/keys"
{ opening arch.zip; report 'Path not found'; } >"$WORK/expected"
check_run "output folder missing" "$WORK/expected"
rm -rf "$WORK"; trap - EXIT

# --- a name refused by the file-name rules, after one good extraction
standard_workspace
printf 'arch.zip\rsbien\rs\rscarta12345\r' >"$WORK/keys"
run_batch "$WORK/keys"
{
  opening arch.zip
  message_screen 'SB ALL @ WW < N0CALL $1' Uno
  printf 'Nombre para el Archivo Destino bien\r\n..\r\nConserva este archivo. (s/n)? s\r\n'
  message_screen 'SB ALL @ WW < N1CALL $2' Dos
  printf 'Nombre para el Archivo Destino carta12345\r\n'
  report 'Bad file name'
} >"$WORK/expected"
check_run "name refused" "$WORK/expected"
printf 'Uno\r\r\n' >"$WORK/expected.log"
expect_bytes "name refused: earlier title log line kept" "$WORK/expected.log" "$WORK/out/fwd.id"
rm -rf "$WORK"; trap - EXIT

# --- a viewer line over 124 bytes: the extract file is complete before the stop
long_viewer="true $(printf 'x%.0s' $(seq 1 100))"
standard_workspace "$long_viewer"
printf 'arch.zip\rscarta\r' >"$WORK/keys"
run_batch "$WORK/keys"
{
  opening arch.zip
  message_screen 'SB ALL @ WW < N0CALL $1' Uno
  printf 'Nombre para el Archivo Destino carta\r\n..\r\n'
  report 'Illegal function call'
} >"$WORK/expected"
check_run "viewer line too long" "$WORK/expected"
printf 'Uno\r\nhola\r\n/EX\r\n********************** FIN del TXT ***********************\r\n \r\n' >"$WORK/expected.carta"
expect_bytes "viewer line too long: extract file complete" "$WORK/expected.carta" "$WORK/out/carta.txt"
rm -rf "$WORK"; trap - EXIT

# --- an interpreter that cannot be started
standard_workspace
printf 'arch.zip\r' >"$WORK/keys"
(cd "$WORK" && COMSPEC=/nonexistent/sh timeout 20 "$VORN_BINARY" <"$WORK/keys" >"$WORK/transcript" 2>"$WORK/stderr")
STATUS=$?
{ opening arch.zip; report 'Illegal function call'; } >"$WORK/expected"
check_run "interpreter cannot start" "$WORK/expected"
rm -rf "$WORK"; trap - EXIT

# --- the viewer removes the extract file, then the answer is n
standard_workspace rm
printf 'arch.zip\rsuna\rs\rsdos\rn\r' >"$WORK/keys"
run_batch "$WORK/keys"
{
  opening arch.zip
  message_screen 'SB ALL @ WW < N0CALL $1' Uno
  printf 'Nombre para el Archivo Destino una\r\n..\r\nConserva este archivo. (s/n)? s\r\n'
  message_screen 'SB ALL @ WW < N1CALL $2' Dos
  printf 'Nombre para el Archivo Destino dos\r\n..\r\nConserva este archivo. (s/n)? n\r\n'
  report 'File not found'
} >"$WORK/expected"
check_run "extract file gone before the delete" "$WORK/expected"
printf 'Uno\r\r\n' >"$WORK/expected.log"
expect_bytes "extract file gone: earlier title log line kept" "$WORK/expected.log" "$WORK/out/fwd.id"
rm -rf "$WORK"; trap - EXIT

# --- input ends while a line is typed
standard_workspace
printf 'arch.zip\rsbien\rs\rscar' >"$WORK/keys"
run_batch "$WORK/keys"
{
  opening arch.zip
  message_screen 'SB ALL @ WW < N0CALL $1' Uno
  printf 'Nombre para el Archivo Destino bien\r\n..\r\nConserva este archivo. (s/n)? s\r\n'
  message_screen 'SB ALL @ WW < N1CALL $2' Dos
  printf 'Nombre para el Archivo Destino '
  report 'Input past end of file'
} >"$WORK/expected"
check_run "input ends in a prompt" "$WORK/expected"
printf 'Uno\r\r\n' >"$WORK/expected.log"
expect_bytes "input ends in a prompt: title log kept" "$WORK/expected.log" "$WORK/out/fwd.id"
rm -rf "$WORK"; trap - EXIT

# --- input ends at the question: a normal end, no report
standard_workspace
printf 'arch.zip\rsbien\rs\r' >"$WORK/keys"
run_batch "$WORK/keys"
{
  opening arch.zip
  message_screen 'SB ALL @ WW < N0CALL $1' Uno
  printf 'Nombre para el Archivo Destino bien\r\n..\r\nConserva este archivo. (s/n)? s\r\n'
  message_screen 'SB ALL @ WW < N1CALL $2' Dos
} >"$WORK/expected"
check_run "input ends at the question" "$WORK/expected" 0
printf 'Uno\r\r\n' >"$WORK/expected.log"
expect_bytes "input ends at the question: title log kept" "$WORK/expected.log" "$WORK/out/fwd.id"
rm -rf "$WORK"; trap - EXIT

# --- an argument the program does not take: bad usage, and no run
new_workspace
(cd "$WORK" && timeout 20 "$VORN_BINARY" --bogus </dev/null >"$WORK/transcript" 2>"$WORK/stderr")
expect_equal "bad usage: exit status" 2 $?
expect_equal "bad usage: nothing on standard output" "" "$(cat "$WORK/transcript")"
expect_equal "bad usage: the complaint" "vorn: unexpected argument '--bogus'" "$(head -n 1 "$WORK/stderr")"
rm -rf "$WORK"; trap - EXIT

finish
