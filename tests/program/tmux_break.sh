#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a real 80x25 terminal: C-c while a name is typed ends the run with "*Break*" right
# after the typed text and the return prompt on the next row; keys typed along with the
# break do not end the wait, the next key does; the terminal is back in its normal modes
# with the cursor shown, and the typed name made no file.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
start_terminal

forward_archive arch.zip "$FIRST_MESSAGE"
standard_settings true

start_vorn
open_archive arch.zip
press s
wait_for_text "Nombre para el Archivo Destino"
type_text carta
wait_for_row 15 "Nombre para el Archivo Destino carta"
press C-c
type_text zz
wait_for_text "Hit any key to return to system"
expect_row "break after the typed text" 15 "Nombre para el Archivo Destino carta*Break*"
expect_row "return prompt on the next row" 16 "Hit any key to return to system"
sleep 0.6
expect_equal "keys typed with the break do not end the wait" "running" \
  "$(run_ended && echo ended || echo running)"

press_to_return q
wait_for_end
expect_equal "exit status after a break" 130 "$(cat "$WORK/rc")"
{
  printf '\n\n\n\n\n\n\n\n\n'
  echo '                   SB ALL @ WW < N0CALL $1001_N0CALL'
  echo
  echo 'Titulo: Primer mensaje'
  echo
  echo 'Extraigo ? {s/n/Esc=Fin}'
  echo 'Nombre para el Archivo Destino carta*Break*'
  echo 'Hit any key to return to system'
  echo "${SHELL_PROMPT% }"
} >"$WORK/expected"
expect_screen "screen after the key: the key not shown, the prompt on the next row" "$WORK/expected"
expect_terminal_restored "after the break"
expect_equal "no extract file" "" "$(ls "$WORK/out" | grep -v '^fwd\.id$')"
expect_equal "empty title log" 0 "$(stat -c %s "$WORK/out/fwd.id")"
finish
