#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a real 80x25 terminal: SIGHUP, SIGTERM and SIGINT at the archive prompt and at the keep
# question, and SIGHUP and SIGTERM while an unpacker and a viewer that ignore them run. Each
# time the run dies of the signal, the title log and the extract written before it are on
# disk, the terminal has its modes and its cursor back, and nothing the run started is left.
# Also a forward file that another program changes while a question waits for its key.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
start_terminal

forward_archive arch.zip "$FIRST_MESSAGE" "$SECOND_MESSAGE"
printf 'Primer mensaje\r\r\n' >"$WORK/expected.log"
mkdir -p "$WORK/tools"

fresh_run() {
  rm -f "$WORK/rc" "$WORK/stty.after" "$WORK/out/"* "$WORK/"*.pids
  type_text clear
  press Enter
  poll row_is 1 "${SHELL_PROMPT% }" || fatal "the pane was not cleared"
  start_vorn
}

# end_by SIGNAL WHAT
end_by() {
  local pid
  pid=$(vorn_pid) || fatal "$2: no vorn process in the pane"
  kill -s "$1" "$pid"
  wait_for_end
  expect_equal "$2: died of SIG$1" "$((128 + $(kill -l "$1")))" "$(cat "$WORK/rc")"
  expect_terminal_restored "$2"
}


standard_settings true
for signal in HUP TERM INT; do
  fresh_run
  wait_for_text "Archivo a descomprimir:"
  end_by "$signal" "$signal at the archive prompt"

  fresh_run
  open_archive arch.zip
  extract_as carta
  press Enter
  wait_for_text "N1CALL"
  extract_as otra
  end_by "$signal" "$signal at the keep question"
  expect_bytes "$signal at the keep question: the title log on disk" "$WORK/expected.log" "$WORK/out/fwd.id"
  expect_equal "$signal at the keep question: both extracts complete" "1 1" \
    "$(grep -c 'FIN del TXT' "$WORK/out/carta.txt") $(grep -c 'FIN del TXT' "$WORK/out/otra.txt")"
done

for signal in HUP TERM; do
  waiting_command "$WORK/tools/pkunzip" unpacker stubborn
  write_settings "$WORK/src/" "$WORK/out/" true "$WORK/tools/"
  fresh_run
  wait_for_text "Archivo a descomprimir:"
  type_text arch.zip
  press Enter
  poll command_started unpacker || fatal "the unpacker did not start"
  end_by "$signal" "$signal while a stubborn unpacker runs"
  expect_gone unpacker "$signal while a stubborn unpacker runs"

  waiting_command "$WORK/tools/viewer" viewer stubborn
  write_settings "$WORK/src/" "$WORK/out/" "$WORK/tools/viewer" "$PKUNZIP_FOLDER"
  fresh_run
  open_archive arch.zip
  press s
  wait_for_text "Nombre para el Archivo Destino"
  type_text visto
  press Enter
  poll command_started viewer || fatal "the viewer did not start"
  end_by "$signal" "$signal while a stubborn viewer runs"
  expect_gone viewer "$signal while a stubborn viewer runs"
  expect_equal "$signal while a stubborn viewer runs: the extract complete" 1 \
    "$(grep -c 'FIN del TXT' "$WORK/out/visto.txt")"
done

# --- the forward file changed by another program while the first question waits for its
# key: the walk goes on with the file as it is then
mkdir -p "$WORK/staging"
long_messages 30 "$WORK/staging/fwd"
make_archive long.zip "$WORK/staging/fwd"
rm -rf "$WORK/staging"
standard_settings true
# normal_end WHAT: the run ended by itself with status 0.
normal_end() {
  wait_for_end
  expect_equal "$1: a normal end" 0 "$(cat "$WORK/rc")"
  expect_terminal_restored "$1"
}

fresh_run
open_archive long.zip
: >"$WORK/src/fwd"
press n
normal_end "truncated at the question"

fresh_run
open_archive long.zip
long_messages 1 "$WORK/src/fwd"
extract_as carta
type_text s
press Enter
normal_end "rewritten with its first message alone"
expect_equal "rewritten with its first message alone: the extract whole" "1 1 0" \
  "$(grep -c 'linea 48 del mensaje 01' "$WORK/out/carta.txt") $(grep -c 'FIN del TXT' \
    "$WORK/out/carta.txt") $(grep -c 'mensaje 02' "$WORK/out/carta.txt")"

fresh_run
open_archive long.zip
printf 'SB ALL @ WW < N0CALL\r\nNuevo\r\nfinal\r\n/EX\r\n' >>"$WORK/src/fwd"
press n
wait_for_text "Titulo: Mensaje 2"
type_text "$(printf 'n%.0s' $(seq 29))"
wait_for_text "Titulo: Nuevo"
press n
normal_end "grown at the question"
finish
