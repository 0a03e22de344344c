#!/usr/bin/env bash
# The main road in batch mode: one message kept, one skipped, one name used twice, one
# deleted; the transcript, the extract file and the title log byte for byte.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
new_workspace

printf 'SB ALL @ WW < N0CALL $1001_N0CALL\r\nPrimer mensaje\r\nHola\r\n/EX\r\n' >"$WORK/fwd"
printf 'SB ALL @ WW < N1CALL $1002_N1CALL\r\nSegundo\r\nlinea\r\n/EX\r\n' >>"$WORK/fwd"
printf 'SB TEST @ WW < N2CALL $1003\r\nTercero\r\ncuerpo\r\n/EX\r\n' >>"$WORK/fwd"
printf 'SB X @ WW < N3CALL $1004\r\nCuarto\r\nfin\r\n/EX\r\n' >>"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" "cat" "$PKUNZIP_FOLDER"

printf 'arch.zip\rscarta\rs\rnscarta\r\rsborra\rn\r' >"$WORK/keys"
run_batch "$WORK/keys"
expect_equal "exit code" 0 "$STATUS"

out="$WORK/out/"
banner='********************** FIN del TXT ***********************'
# Command substitution drops trailing line ends, so each block ends in a marker first.
block() { printf '%s\r\n%s\r\n \r\n.' "$1" "$banner"; }
block1=$(block $'Primer mensaje\r\nHola\r\n/EX') block1=${block1%.}
block3=$(block $'Tercero\r\ncuerpo\r\n/EX') block3=${block3%.}
block4=$(block $'Cuarto\r\nfin\r\n/EX') block4=${block4%.}
question='Extraigo ? {s/n/Esc=Fin}'
{
  printf '***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***\r\n\r\n\r\n'
  printf '%s\r\n' "$(dos_heading "$WORK")"
  printf 'arch    .zip      \r\n'
  printf ' N Bytes free\r\n\r\n'
  printf 'Se crear\240n los archivos %sFDW.TXT; con la Salida\r\n' "$out"
  printf 'y el %sFWD.ID con los t\241tulos elegidos.\r\n' "$out"
  printf 'Archivo a descomprimir: arch.zip\r\n'
  printf 'SB ALL @ WW < N0CALL $1001_N0CALL\r\n\r\nTitulo: Primer mensaje\r\n\r\n%s\r\n' "$question"
  printf 'Nombre para el Archivo Destino carta\r\n..\r\n%s' "$block1"
  printf 'Conserva este archivo. (s/n)? s\r\n'
  printf 'SB ALL @ WW < N1CALL $1002_N1CALL\r\n\r\nTitulo: Segundo\r\n\r\n%s\r\n' "$question"
  printf 'SB TEST @ WW < N2CALL $1003\r\n\r\nTitulo: Tercero\r\n\r\n%s\r\n' "$question"
  printf 'Nombre para el Archivo Destino carta\r\n..\r\n%s%s' "$block1" "$block3"
  printf 'Conserva este archivo. (s/n)? \r\n'
  printf 'SB X @ WW < N3CALL $1004\r\n\r\nTitulo: Cuarto\r\n\r\n%s\r\n' "$question"
  printf 'Nombre para el Archivo Destino borra\r\n..\r\n%s' "$block4"
  printf 'Conserva este archivo. (s/n)? n\r\n'
} >"$WORK/expected"
sed -E 's/^ [0-9]+ Bytes free/ N Bytes free/' "$WORK/transcript" >"$WORK/transcript.masked"
expect_bytes "transcript" "$WORK/expected" "$WORK/transcript.masked"

printf '%s%s' "$block1" "$block3" >"$WORK/expected.carta"
expect_bytes "extract file carta.txt" "$WORK/expected.carta" "$WORK/out/carta.txt"
expect_equal "deleted extract file" "absent" "$([ -e "$WORK/out/borra.txt" ] && echo present || echo absent)"
printf 'Primer mensaje\r\r\nTercero\r\r\nCuarto <-- Eliminado\r\n' >"$WORK/expected.log"
expect_bytes "title log" "$WORK/expected.log" "$WORK/out/fwd.id"
expect_equal "unpacked forward file stays" "present" "$([ -e "$WORK/src/fwd" ] && echo present || echo absent)"
expect_equal "nothing on standard error" "" "$(cat "$WORK/stderr")"
finish
