#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a real 80x25 terminal: SIGHUP from outside while the program waits, with the title
# log's first line still in its buffer: the line reaches the disk, the terminal gets its
# normal modes and its cursor back, and the process dies of the signal. Once while the
# message question waits with the cursor hidden, once while the name prompt waits; then
# SIGTERM while the viewer runs.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
require_tools less
start_terminal

forward_archive arch.zip "$FIRST_MESSAGE" "$SECOND_MESSAGE"
standard_settings true
printf 'Primer mensaje\r\r\n' >"$WORK/expected.log"

# One message extracted and kept; the second one on the screen.
to_second_message() {
  start_vorn
  open_archive arch.zip
  extract_as carta
  press Enter
  wait_for_text "N1CALL"
}

hang_up() {
  expect_equal "$1: the title log line is still buffered" 0 "$(stat -c %s "$WORK/out/fwd.id")"
  local pid
  pid=$(vorn_pid) || fatal "no vorn process in the pane"
  kill -HUP "$pid"
  wait_for_end
  expect_equal "$1: died of SIGHUP" 129 "$(cat "$WORK/rc")"
  expect_bytes "$1: buffered title log line on disk" "$WORK/expected.log" "$WORK/out/fwd.id"
  expect_equal "$1: first extract complete" 1 "$(grep -c 'FIN del TXT' "$WORK/out/carta.txt")"
  expect_terminal_restored "$1"
}

to_second_message
expect_equal "cursor hidden at the question" 0 "$(cursor_shown)"
hang_up "at the question"

rm -f "$WORK/rc" "$WORK/stty.after" "$WORK/out/"*
type_text clear
press Enter
poll row_is 1 "${SHELL_PROMPT% }" || fatal "the pane was not cleared"
to_second_message
press s
wait_for_text "Nombre para el Archivo Destino"
type_text otra
wait_for_row 15 "Nombre para el Archivo Destino otra"
hang_up "at the name prompt"
expect_equal "no second extract" "absent" "$([ -e "$WORK/out/otra.txt" ] && echo present || echo absent)"

# SIGTERM while the viewer shows an extract: the viewer is ended along with the run instead
# of being left on the terminal.
rm -f "$WORK/rc" "$WORK/stty.after" "$WORK/out/"*
standard_settings less
type_text clear
press Enter
poll row_is 1 "${SHELL_PROMPT% }" || fatal "the pane was not cleared"
start_vorn
open_archive arch.zip
press s
wait_for_text "Nombre para el Archivo Destino"
type_text visto
press Enter
wait_for_text "(END)"
viewer=$(pgrep -f "^less $WORK/out/visto.txt") || fatal "no less running"
kill -TERM "$(vorn_pid)"
wait_for_end
expect_equal "viewer: died of SIGTERM" 143 "$(cat "$WORK/rc")"
# Gone, or a zombie that nobody reaps: it no longer runs.
viewer_gone() { case $(ps -o stat= -p "$viewer") in '' | Z*) return 0 ;; *) return 1 ;; esac; }
expect_equal "viewer: ended with the run" "gone" "$(poll viewer_gone && echo gone || echo running)"
expect_equal "viewer: extract complete" 1 "$(grep -c 'FIN del TXT' "$WORK/out/visto.txt")"
expect_terminal_restored "viewer"
finish
