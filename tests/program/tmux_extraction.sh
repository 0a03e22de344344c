#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a real 80x25 terminal: one extraction typed with real keys and shown with less, the
# keep question at row 10 column 5 with the answer typed after it, then Esc ending the run
# with its last screen left standing and the shell prompt under it; the extract file and
# the title log byte for byte.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
require_tools less
start_terminal

forward_archive arch.zip "$FIRST_MESSAGE" "$SECOND_MESSAGE"
standard_settings less

start_vorn
open_archive arch.zip
press s
wait_for_text "Nombre para el Archivo Destino"
expect_row "name prompt under the question" 15 "Nombre para el Archivo Destino"
expect_cursor "name prompt" 15 32
type_text carta
wait_for_row 15 "Nombre para el Archivo Destino carta"
press Enter

wait_for_text "(END)"
banner='********************** FIN del TXT ***********************'
expect_equal "less shows the extract" "$(printf 'Primer mensaje\nHola\n/EX\n%s' "$banner")" \
  "$(screen | grep -x -A3 'Primer mensaje')"
expect_equal "less given the extract's path" 1 "$(screen | grep -cxF "$WORK/out/carta.txt (END)")"
press q

wait_for_text "Conserva este archivo. (s/n)?"
expect_row "keep question" 10 "    Conserva este archivo. (s/n)?"
expect_cursor "typing starts after the question mark and space" 10 35
expect_soon "cursor shown for the answer" 1 cursor_shown
expect_equal "screen cleared after the viewer" 1 "$(screen | grep -c .)"
type_text s
wait_for_row 10 "    Conserva este archivo. (s/n)? s"
expect_cursor "after the answer" 10 36
press Enter

wait_for_text "N1CALL"
expect_row "next header" 10 '                   SB ALL @ WW < N1CALL $1002_N1CALL'
press Escape
wait_for_end
expect_equal "exit code" 0 "$(cat "$WORK/rc")"
{
  printf '\n\n\n\n\n\n\n\n\n'
  echo '                   SB ALL @ WW < N1CALL $1002_N1CALL'
  echo
  echo 'Titulo: Segundo'
  echo
  echo 'Extraigo ? {s/n/Esc=Fin}'
  echo "${SHELL_PROMPT% }"
} >"$WORK/expected"
expect_screen "last screen left standing, shell prompt under it" "$WORK/expected"
expect_terminal_restored "after Esc"

printf 'Primer mensaje\r\nHola\r\n/EX\r\n%s\r\n \r\n' "$banner" >"$WORK/expected.carta"
expect_bytes "extract file" "$WORK/expected.carta" "$WORK/out/carta.txt"
printf 'Primer mensaje\r\r\n' >"$WORK/expected.log"
expect_bytes "title log" "$WORK/expected.log" "$WORK/out/fwd.id"
finish
