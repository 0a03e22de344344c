#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The output folder as the operator meant it, in batch runs whose keys come through a FIFO:
# a value without its closing / that names a folder is told on standard error at once, before
# any key, and the files go beside the folder as they always have; a folder that a clean-up
# job removes and makes again while a question waits ends the run at the title log's next
# write, through the error stop, with a line naming the folder, instead of writing into the
# removed file.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
require_tools zip unzip

banner=$'********************** FIN del TXT ***********************\r\n \r\n'

# start_run: vorn in WORK, its keys from the FIFO WORK/keys, held open on descriptor 3.
start_run() {
  rm -f "$WORK/keys" "$WORK/transcript" "$WORK/stderr"
  mkfifo "$WORK/keys"
  (cd "$WORK" && exec "${VORN_RUN[@]}" <"$WORK/keys" >"$WORK/transcript" 2>"$WORK/stderr") &
  VPID=$!
  exec 3>"$WORK/keys"
}
keys() { printf "$1" >&3; }
end_run() {
  exec 3>&-
  wait "$VPID"
  STATUS=$?
}
stderr_has() { grep -qF -- "$1" "$WORK/stderr"; }
# The transcript holds COUNT message questions; the run waits at the last of them.
questions_shown() { [ "$(grep -caF 'Extraigo ? {s/n/Esc=Fin}' "$WORK/transcript")" -ge "$1" ]; }
archive_prompt_shown() { grep -qaF 'Archivo a descomprimir: ' "$WORK/transcript"; }

new_workspace
mkdir -p "$WORK/src" "$WORK/out"
printf 'SB ALL @ WW < N0CALL $5001_N0CALL\r\nPrimero\r\nHola\r\n/EX\r\n' >"$WORK/fwd"
printf 'SB ALL @ WW < N1CALL $5002_N1CALL\r\nSegundo\r\nlinea\r\n/EX\r\n' >>"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"

# --- out without its /: the line at once, the files beside the folder.
write_settings "$WORK/src/" "$WORK/out" cat "$PKUNZIP_FOLDER"
start_run
poll archive_prompt_shown || echo "FAIL no archive prompt"
notice="vorn: the output folder \"$WORK/out\" (value 2 in vorn.ini) is the folder $WORK/out without a / at its end, and the file names are joined to it as they are: the files go beside that folder, as ${WORK}/outNAME.txt and ${WORK}/outfwd.id; a folder ends with /, as in $WORK/out/"
if poll stderr_has "$notice"; then
  echo "ok   out without /: the line is on standard error while the archive prompt waits"
else
  echo "FAIL out without /: no line while the archive prompt waits: [$(cat "$WORK/stderr")]"
  failures=$((failures + 1))
fi
keys 'arch.zip\rscarta\r\r\033'
end_run
expect_equal "out without /: exit status" 0 "$STATUS"
expect_equal "out without /: standard error, the one line" "$notice" "$(cat "$WORK/stderr")"
printf 'Primero\r\nHola\r\n/EX\r\n%s' "$banner" >"$WORK/expected.extract"
expect_bytes "out without /: outcarta.txt beside the folder" "$WORK/expected.extract" \
  "$WORK/outcarta.txt"
printf 'Primero\r\r\n' >"$WORK/expected.log"
expect_bytes "out without /: outfwd.id beside the folder" "$WORK/expected.log" "$WORK/outfwd.id"
expect_equal "out without /: nothing in the folder" "" "$(ls -A "$WORK/out")"
rm -f "$WORK/outcarta.txt" "$WORK/outfwd.id"

# --- out/ removed and made again while the second question waits.
write_settings "$WORK/src/" "$WORK/out/" cat "$PKUNZIP_FOLDER"
start_run
keys 'arch.zip\rscarta\r\r'
poll questions_shown 2 || echo "FAIL no second question"
rm -rf "$WORK/out"
mkdir "$WORK/out"
keys 'snueva\r\r'
end_run
expect_equal "out/ replaced: exit status" 1 "$STATUS"
expect_equal "out/ replaced: the line naming the folder" \
  "vorn: the output folder $WORK/out/ (value 2 in vorn.ini) changed under the run, and nothing more is written into the file: $WORK/out/fwd.id: its folder was removed or replaced while vorn waited" \
  "$(cat "$WORK/stderr")"
expect_equal "out/ replaced: the report ends the transcript" \
  "Path not found in module VORN14   at address XXXX:XXXX" \
  "$(tail -n 1 "$WORK/transcript" | tr -d '\r' | sed -E 's/[0-9A-F]{4}:[0-9A-F]{4}$/XXXX:XXXX/')"
printf 'Segundo\r\nlinea\r\n/EX\r\n%s' "$banner" >"$WORK/expected.extract"
expect_bytes "out/ replaced: the extraction after the change is in the new folder" \
  "$WORK/expected.extract" "$WORK/out/nueva.txt"
expect_equal "out/ replaced: no title log in the new folder" "nueva.txt" "$(ls -A "$WORK/out")"
finish
