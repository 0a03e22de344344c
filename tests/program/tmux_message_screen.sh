#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a real 80x25 terminal: the message screen with its header at row 10 column 20, the
# title row and the question, the cursor hidden while the key is awaited; a header too long
# for its row starting on the next one and wrapping, accented titles as their glyphs, escape
# bytes of a title shown as glyphs and not obeyed while the bell byte rings the bell, a title
# too long for its row; F1, C-c and Up skipping a message each, nothing of their sequences
# left for the next question; and the
# shell prompt back under the last question after Esc.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
start_terminal

long_header='SB ALL @ WW.EU.ESP.MAD.CENTRO.NORTE.SUR.ESTE < N1CALL.RUTA.MUY.LARGA $1002_N1CALL_EXTRA'
long_title='Un titulo de setenta y cinco caracteres que no cabe detras de la palabra T'
expect_equal "the long header passes the row" 1 "$(( ${#long_header} > 80 ))"
expect_equal "the long title passes 72" 1 "$(( ${#long_title} > 72 ))"
forward_archive arch.zip \
  "$FIRST_MESSAGE" \
  "$long_header"'\r\nCanci\242n en espa\244ol\r\ncuerpo\r\n/EX\r\n' \
  'SB X @ WW < N2CALL $1003\r\n\033[2J\033[31mrojo\a\r\nnada\r\n/EX\r\n' \
  'SB Y @ WW < N3CALL $1004\r\n'"$long_title"'\r\nfin\r\n/EX\r\n'
standard_settings true

start_vorn
open_archive arch.zip

question='Extraigo ? {s/n/Esc=Fin}'
{
  printf '\n\n\n\n\n\n\n\n\n'
  echo '                   SB ALL @ WW < N0CALL $1001_N0CALL'
  echo
  echo 'Titulo: Primer mensaje'
  echo
  echo "$question"
} >"$WORK/expected"
expect_screen "message screen" "$WORK/expected"
expect_equal "cursor hidden while the key is awaited" 0 "$(cursor_shown)"

press F1
wait_for_text "N1CALL"
{
  printf '\n\n\n\n\n\n\n\n\n\n'
  echo "${long_header:0:80}"
  echo "${long_header:80}"
  echo
  echo 'Titulo: Canción en español'
  echo
  echo "$question"
} >"$WORK/expected"
expect_screen "long header from row 11, wrapped" "$WORK/expected"

bell() { tx display -p -t "$PANE" '#{window_bell_flag}'; }
bell_rung() { [ "$(bell)" = 1 ]; }
expect_equal "no bell yet" 0 "$(bell)"
press C-c
wait_for_text "N2CALL"
expect_row "escape bytes as glyphs" 12 'Titulo: ←[2J←[31mrojo'
poll bell_rung
expect_equal "the bell byte rings the bell" 1 "$(bell)"
expect_row "header still there" 10 '                   SB X @ WW < N2CALL $1003'
expect_equal "nothing coloured" "$(screen)" \
  "$(tx capture-pane -p -e -t "$PANE" | sed 's/\x1b\[0m//g; s/\x1b\[39m//g; s/\x1b\[49m//g')"

press Up
wait_for_text "N3CALL"
{
  printf '\n\n\n\n\n\n\n\n\n'
  echo '                   SB Y @ WW < N3CALL $1004'
  echo
  echo 'Titulo:'
  echo "$long_title"
  echo
  echo "$question"
} >"$WORK/expected"
expect_screen "long title on the row after Titulo" "$WORK/expected"

press Escape
wait_for_end
expect_equal "exit code" 0 "$(cat "$WORK/rc")"
expect_row "last question still shown" 15 "$question"
expect_row "shell prompt under it" 16 "${SHELL_PROMPT% }"
expect_equal "nothing logged" 0 "$(stat -c %s "$WORK/out/fwd.id")"
finish
