#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real AMSAT bulletin, stored as bulletins are with an empty line after its /EX, in its LF
# form and as CR LF: skipped or extracted, its one message is offered and the run ends normally.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
sample="$VORN_SOURCE_DIR/tests/program/samples/amsat-keps.fwd"
SAMPLES=$(mktemp -d /tmp/vornsm.XXXXXX)
remove_at_exit "$SAMPLES"
sed 's/$/\r/' "$sample" >"$SAMPLES/crlf.fwd"

# The body as the extract file holds it: the lines after the title up to /EX, in CR LF lines.
sed -n '3,/^\/EX$/p' "$sample" | sed 's/$/\r/' >"$SAMPLES/body"
body_lines=$(grep -c '' "$SAMPLES/body")

# expected_transcript KEYS-KIND: what a run on WORK shows, from the opening screen to its end.
expected_transcript() {
  printf '***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***\r\n\r\n\r\n'
  printf '%s\r\n' "$(dos_heading "$WORK")"
  printf 'keps    .zip      \r\n N Bytes free\r\n\r\n'
  printf 'Se crear\240n los archivos %s/out/FDW.TXT; con la Salida\r\n' "$WORK"
  printf 'y el %s/out/FWD.ID con los t\241tulos elegidos.\r\n' "$WORK"
  printf 'Archivo a descomprimir: keps.zip\r\n'
  printf 'SB KEPS @ AMSAT  $ORB26280.1\r\n\r\n'
  printf 'Titulo: 2Line Orbital Elements 26280.AMSAT\r\n\r\n'
  printf 'Extraigo ? {s/n/Esc=Fin}\r\n'
  if [ "$1" = extract ]; then
    printf 'Nombre para el Archivo Destino keps\r\n'
    # One dot a line copied, 80 to a row.
    { head -c "$body_lines" /dev/zero | tr '\0' '.' | fold -w 80; echo; } | sed 's/$/\r/'
    printf 'Conserva este archivo. (s/n)? s\r\n'
  fi
}

# run_sample FWDFILE FORM KIND KEYS: one run on an archive holding FWDFILE as fwd.
run_sample() {
  local what="$2 bulletin, $3"
  new_workspace
  cp "$1" "$WORK/fwd"
  make_archive keps.zip "$WORK/fwd"
  rm "$WORK/fwd"
  write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
  printf '%b' "$4" >"$WORK/keys"
  run_batch "$WORK/keys"
  expect_equal "$what: exit status" 0 "$STATUS"
  expect_equal "$what: nothing on standard error" "" "$(cat "$WORK/stderr")"
  expected_transcript "$3" >"$WORK/expected"
  sed -E 's/^ [0-9]+ Bytes free/ N Bytes free/' "$WORK/transcript" >"$WORK/masked"
  expect_bytes "$what: transcript" "$WORK/expected" "$WORK/masked"
  if [ "$3" = extract ]; then
    { printf '2Line Orbital Elements 26280.AMSAT\r\n'
      cat "$SAMPLES/body"
      printf '********************** FIN del TXT ***********************\r\n \r\n'; } >"$WORK/expected.keps"
    expect_bytes "$what: extract file" "$WORK/expected.keps" "$WORK/out/keps.txt"
    printf '2Line Orbital Elements 26280.AMSAT\r\r\n' >"$WORK/expected.log"
  else
    : >"$WORK/expected.log"
  fi
  expect_bytes "$what: title log" "$WORK/expected.log" "$WORK/out/fwd.id"
}

run_sample "$sample" LF skip 'keps.zip\rn'
run_sample "$sample" LF extract 'keps.zip\rskeps\rs\r'
run_sample "$SAMPLES/crlf.fwd" "CR LF" skip 'keps.zip\rn'
run_sample "$SAMPLES/crlf.fwd" "CR LF" extract 'keps.zip\rskeps\rs\r'

finish
