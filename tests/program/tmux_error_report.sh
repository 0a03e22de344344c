#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a real 80x25 terminal: the error report on the row after the cursor's, one empty row,
# the return prompt, and a key ending the run with the terminal restored. Twice: an output
# folder that does not exist (the title log's open, after the unpacking) and a source
# folder without archives (the listing, under its heading). Then another run working in the
# folders: the report alone on the cleared screen, as for a missing vorn.ini.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
start_terminal

# expect_diagnostic_then_prompt WHAT ROW START: once the terminal is handed back, the line on
# standard error from ROW on (wrapped at column 80), then the shell prompt.
expect_diagnostic_then_prompt() {
  local prompt=$(($2 + 1))
  while [ "$prompt" -lt 25 ] && [ "$(row "$prompt")" != "${SHELL_PROMPT% }" ]; do
    prompt=$((prompt + 1))
  done
  expect_equal "$1: the line on standard error on row $2" 1 "$(row "$2" | grep -cF -- "$3")"
  expect_equal "$1: shell prompt right after it" "${SHELL_PROMPT% }" "$(row "$prompt")"
  expect_equal "$1: no row left empty between" "" \
    "$(for ((r = $2; r < prompt; r++)); do [ -n "$(row "$r")" ] || echo "row $r"; done)"
}

report_pattern() { printf '^%s in module VORN14   at address [0-9A-F]{4}:[0-9A-F]{4}$' "$1"; }

forward_archive arch.zip "$FIRST_MESSAGE"
write_settings "$WORK/src/" "$WORK/nowhere/" true "$PKUNZIP_FOLDER"
start_vorn
wait_for_text "Archivo a descomprimir:"
type_text arch.zip
press Enter
wait_for_text "Hit any key to return to system"
expect_row "the prompt's row" 10 "Archivo a descomprimir: arch.zip"
expect_row "the cursor's row stays empty" 11 ""
expect_equal "report on its row" 1 "$(row 12 | grep -cE "$(report_pattern 'Path not found')")"
expect_row "one empty row" 13 ""
expect_row "return prompt" 14 "Hit any key to return to system"
press_to_return x
wait_for_end
expect_equal "exit status after an error stop" 1 "$(cat "$WORK/rc")"
expect_row "the key not shown" 14 "Hit any key to return to system"
expect_diagnostic_then_prompt "after Path not found" 15 "vorn: the output folder $WORK/nowhere/ "
expect_terminal_restored "after Path not found"
expect_equal "the forward file was unpacked" present "$([ -e "$WORK/src/fwd" ] && echo present || echo absent)"

rm -f "$WORK/rc" "$WORK/stty.after" "$WORK/src/"*
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
type_text clear
press Enter
poll row_is 1 "${SHELL_PROMPT% }" || fatal "the pane was not cleared"
start_vorn
wait_for_text "Hit any key to return to system"
{
  echo '***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***'
  echo
  echo
  dos_heading "$WORK"
  echo
  echo
  row 6
  echo
  echo 'Hit any key to return to system'
} >"$WORK/expected"
expect_screen "no archive: report under the heading and an empty row" "$WORK/expected"
expect_equal "report on its row" 1 "$(row 6 | grep -cE "$(report_pattern 'File not found')")"
press_to_return Enter
wait_for_end
expect_equal "exit status after an error stop" 1 "$(cat "$WORK/rc")"
expect_diagnostic_then_prompt "after File not found" 9 "vorn: no archive (*.zip) in the source folder: "
expect_terminal_restored "after File not found"

# A report after the screen has filled: the return prompt on the bottom row, and the line
# end after the key scrolls, so that what follows (the line on standard error, the shell's
# prompt) starts on a row of its own.
rm -f "$WORK/rc" "$WORK/stty.after" "$WORK/src/"*
(cd "$WORK/src" && touch $(seq -f 'a%03g.zip' 1 120))
printf 'nada\r\n' >"$WORK/other"
make_archive arch.zip "$WORK/other"
type_text clear
press Enter
poll row_is 1 "${SHELL_PROMPT% }" || fatal "the pane was not cleared"
start_vorn
wait_for_text "Archivo a descomprimir:"
type_text arch.zip
press Enter
wait_for_text "Hit any key to return to system"
expect_row "full screen: return prompt on the bottom row" 25 "Hit any key to return to system"
press_to_return Enter
wait_for_end
kept=$(screen | grep -nxF "Hit any key to return to system" | tail -1 | cut -d: -f1)
expect_equal "full screen: return prompt kept whole" 1 "$([ -n "$kept" ] && echo 1)"
expect_diagnostic_then_prompt "full screen" "$((${kept:-24} + 1))" "vorn: "
expect_terminal_restored "after a report on the bottom row"

rm -f "$WORK/rc" "$WORK/stty.after" "$WORK/src/"*
forward_archive arch.zip "$FIRST_MESSAGE"
type_text clear
press Enter
poll row_is 1 "${SHELL_PROMPT% }" || fatal "the pane was not cleared"
start_waiting_run other "$WORK"
wait_for_output other "Archivo a descomprimir: "
start_vorn
wait_for_text "Hit any key to return to system"
expect_row "folders in use: the cleared screen's first row" 1 ""
expect_equal "folders in use: report on row 2" 1 "$(row 2 | grep -cE "$(report_pattern 'Permission denied')")"
expect_row "folders in use: one empty row" 3 ""
expect_row "folders in use: return prompt" 4 "Hit any key to return to system"
press_to_return Enter
wait_for_end
expect_equal "folders in use: exit status" 1 "$(cat "$WORK/rc")"
expect_diagnostic_then_prompt "folders in use" 5 \
  "vorn: another vorn run (process ${RUN_PID[other]}) is working in the source folder"
expect_terminal_restored "after folders in use"
send_keys other 'arch.zip\r\033'
end_run other
expect_equal "folders in use: the other run's exit status" 0 "$STATUS"
finish
