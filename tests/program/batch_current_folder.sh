#!/usr/bin/env bash
# Empty folder settings stand for the current folder: the archive is listed and unpacked
# there, and the extract file and the title log are written there.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
new_workspace

printf 'SB ALL @ WW < N0CALL $1\r\nAqui\r\nlinea\r\n/EX\r\n' >"$WORK/src/fwd"
(cd "$WORK/src" && zip -q "$WORK/here.zip" fwd)
rm "$WORK/src/fwd"
printf ',,true,%s\r\n' "$PKUNZIP_FOLDER" >"$WORK/vorn.ini"

printf 'here.zip\rsnota\rs\r' >"$WORK/keys"
run_batch "$WORK/keys"
expect_equal "exit code" 0 "$STATUS"
expect_equal "forward file unpacked in the current folder" "present" \
  "$([ -e "$WORK/fwd" ] && echo present || echo absent)"
printf 'Aqui\r\nlinea\r\n/EX\r\n%s\r\n \r\n' '********************** FIN del TXT ***********************' \
  >"$WORK/expected.nota"
expect_bytes "extract file in the current folder" "$WORK/expected.nota" "$WORK/nota.txt"
printf 'Aqui\r\r\n' >"$WORK/expected.log"
expect_bytes "title log in the current folder" "$WORK/expected.log" "$WORK/fwd.id"
expect_equal "nothing on standard error" "" "$(cat "$WORK/stderr")"
finish
