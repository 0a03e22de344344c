#!/usr/bin/env bash
# In a real 80x25 terminal: SIGHUP from outside while the name prompt waits, with the title
# log's first line still in its buffer: the line reaches the disk, the terminal gets its
# normal modes and cursor back, and the process dies of the signal.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
start_terminal

forward_archive arch.zip \
  'SB ALL @ WW < N0CALL $1001_N0CALL\r\nPrimer mensaje\r\nHola\r\n/EX\r\n' \
  'SB ALL @ WW < N1CALL $1002_N1CALL\r\nSegundo\r\nlinea\r\n/EX\r\n'
standard_settings true

start_vorn
wait_for_text "Archivo a descomprimir:"
type_text arch.zip
press Enter
wait_for_text "Extraigo ? {s/n/Esc=Fin}"
press s
wait_for_text "Nombre para el Archivo Destino"
type_text carta
press Enter
wait_for_text "Conserva este archivo. (s/n)?"
press Enter
wait_for_text "N1CALL"
press s
wait_for_text "Nombre para el Archivo Destino"
type_text otra
wait_for_row 15 "Nombre para el Archivo Destino otra"
expect_equal "the title log line is still buffered" 0 "$(stat -c %s "$WORK/out/fwd.id")"

pid=$(vorn_pid) || fatal "no vorn process under the pane's shell"
kill -HUP "$pid"
wait_for_end
expect_equal "died of SIGHUP" 129 "$(cat "$WORK/rc")"
printf 'Primer mensaje\r\r\n' >"$WORK/expected.log"
expect_bytes "buffered title log line on disk" "$WORK/expected.log" "$WORK/out/fwd.id"
expect_equal "first extract complete" 1 "$(grep -c 'FIN del TXT' "$WORK/out/carta.txt")"
expect_equal "no second extract" "absent" "$([ -e "$WORK/out/otra.txt" ] && echo present || echo absent)"
expect_terminal_restored "after SIGHUP"
finish
