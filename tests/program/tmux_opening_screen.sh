#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a real 80x25 terminal: the opening screen row by row over a screen that held text
# before, the listing of five archives in name order, the glyphs of the accented letters,
# plain attributes, and the cursor waiting after the archive prompt; then a listing of ninety
# archives that scrolls rows 1 to 24 while row 25 stays.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
require_tools less
start_terminal

forward_archive arch01.zip 'SB ALL @ WW < N0CALL $1\r\nUno\r\n/EX\r\n'
for name in arch02 notas viejo extra; do cp "$WORK/src/arch01.zip" "$WORK/src/$name.zip"; done
standard_settings less

type_text 'printf "texto previo %s\n" 1 2 3'
press Enter
wait_for_text "texto previo 3"
start_vorn
wait_for_text "Archivo a descomprimir:"

field() { printf '%-8s%-4s      ' "${1%%.*}" ".${1#*.}"; }
# The listing is in byte order of the names, as ls sorts them in the C locale.
list_archives() { mapfile -t listed < <(LC_ALL=C ls "$WORK/src" | grep '\.zip$'); }
list_archives
expect_equal "archives in the folder" 5 "${#listed[@]}"
out="$WORK/out/"
{
  echo '***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***'
  echo
  echo
  dos_heading "$WORK"
  echo
  echo "$(field "${listed[0]}")$(field "${listed[1]}")$(field "${listed[2]}")$(field "${listed[3]}")" |
    sed 's/ *$//'
  field "${listed[4]}" | sed 's/ *$//'
  echo
  echo ' N Bytes free'
  echo
  echo "Se crearán los archivos ${out}FDW.TXT; con la Salida"
  echo "y el ${out}FWD.ID con los títulos elegidos."
  echo 'Archivo a descomprimir:'
} >"$WORK/expected"
expect_screen "opening screen" "$WORK/expected"
expect_equal "text shown before the run is cleared" "" "$(screen | grep -F 'texto previo')"
expect_cursor "after the archive prompt" 11 25
expect_soon "cursor shown while a line is typed" 1 cursor_shown
expect_equal "no attribute but the plain one" "$(screen)" \
  "$(tx capture-pane -p -e -t "$PANE" | sed 's/\x1b\[0m//g; s/\x1b\[39m//g; s/\x1b\[49m//g')"
expect_equal "free space is a number" 1 "$(row 7 | grep -cE '^ [0-9]+ Bytes free$')"

# Ends the run the one way the archive prompt offers.
press C-c
press_to_return q
wait_for_end
expect_equal "exit status after a break" 130 "$(cat "$WORK/rc")"
expect_terminal_restored "after the break"

rm -f "$WORK/rc" "$WORK/stty.after"
for i in $(seq 10 94); do cp "$WORK/src/arch01.zip" "$WORK/src/a$i.zip"; done
type_text clear
press Enter
poll row_is 1 "${SHELL_PROMPT% }" || fatal "the pane was not cleared"
start_vorn
wait_for_text "Archivo a descomprimir:"
list_archives
expect_equal "archives in the folder" 90 "${#listed[@]}"
{
  echo '***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***'
  echo
  echo
  dos_heading "$WORK"
  echo
  for ((i = 0; i < 90; i += 4)); do
    line=
    for ((j = i; j < i + 4 && j < 90; j++)); do line+=$(field "${listed[$j]}"); done
    echo "$line" | sed 's/ *$//'
  done
  echo ' N Bytes free'
  echo
  echo "Se crearán los archivos ${out}FDW.TXT; con la Salida"
  echo "y el ${out}FWD.ID con los títulos elegidos."
  echo 'Archivo a descomprimir:'
} | tail -n 24 >"$WORK/expected"
expect_equal "the output passes the text area" 1 "$(($(wc -l <"$WORK/expected") == 24))"
expect_screen "listing scrolled in rows 1 to 24, row 25 left empty" "$WORK/expected"
expect_cursor "prompt on row 24" 24 25
press C-c
press_to_return q
wait_for_end
expect_equal "exit status after a break" 130 "$(cat "$WORK/rc")"
finish
