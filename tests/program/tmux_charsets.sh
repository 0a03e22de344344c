#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a real 80x25 terminal with a UTF-8 locale: a title in UTF-8 drawn as its letters (wide
# ones in two columns) with the question two rows below; the same letters and box drawing in
# code page 437 drawn as before; a Latin-1 title drawn as its letters with VORN_CHARSET naming
# ISO-8859-1 and as code page 437 glyphs without it; a 72-byte title of two-byte letters on the
# label's row and one of 74 bytes on the next, the rows below where the bytes put them; a
# header split by the row end; an unknown name in VORN_CHARSET refused before anything is
# drawn or written; in a locale whose character set is ASCII the title's letters it has not
# shown as "?".
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
locale -a 2>/dev/null | grep -qix 'C.utf-\?8' || { echo "SKIPPED: no C.UTF-8 locale"; exit 77; }
start_terminal LANG=C.UTF-8

n72=$(printf '\303\261%.0s' $(seq 36))
n74=$(printf '\303\261%.0s' $(seq 37))
split_header=$(printf 'x%.0s' $(seq 79))'\303\261ab'
forward_archive arch.zip \
  'SB ALL @ WW < N1CALL $1001\r\nBolet\303\255n n\303\272mero 5, a\303\261o 2026\r\nuno\r\n/EX\r\n' \
  'SB ALL @ WW < N2CALL $1002\r\nCanci\242n en espa\244ol\r\ndos\r\n/EX\r\n' \
  'SB ALL @ WW < N3CALL $1003\r\n\311\315\273 caja \310\315\274\r\ntres\r\n/EX\r\n' \
  'SB ALL @ WW < N4CALL $1004\r\nBolet\355n n\372mero 5, a\361o\r\ncuatro\r\n/EX\r\n' \
  'SB ALL @ WW < N5CALL $1005\r\n'"$n72"'\r\ncinco\r\n/EX\r\n' \
  'SB ALL @ WW < N6CALL $1006\r\n'"$n74"'\r\nseis\r\n/EX\r\n' \
  "$split_header"'\r\nNoticias \346\227\245\346\234\254 y m\303\241s\r\nsiete\r\n/EX\r\n'
standard_settings true
expect_equal "the 72-byte title" 72 "$(printf %s "$n72" | wc -c)"

question='Extraigo ? {s/n/Esc=Fin}'
header_row() { echo "                   SB ALL @ WW < N$1CALL \$100$1"; }

start_vorn
open_archive arch.zip
{
  printf '\n\n\n\n\n\n\n\n\n'
  header_row 1
  echo
  echo 'Titulo: Boletín número 5, año 2026'
  echo
  echo "$question"
} >"$WORK/expected"
expect_screen "UTF-8 title as its letters" "$WORK/expected"

press n
wait_for_text N2CALL
expect_row "code page 437 letters as before" 12 'Titulo: Canción en español'
expect_row "question two rows below" 14 "$question"
press n
wait_for_text N3CALL
expect_row "code page 437 box drawing as before" 12 'Titulo: ╔═╗ caja ╚═╝'
press n
wait_for_text N4CALL
expect_row "Latin-1 without VORN_CHARSET: code page 437 glyphs" 12 'Titulo: Boletφn n·mero 5, a±o'
press n
wait_for_text N5CALL
expect_row "72 bytes of two-byte letters after the label" 12 "Titulo: $(printf 'ñ%.0s' $(seq 36))"
expect_row "rows below in place" 14 "$question"
press n
wait_for_text N6CALL
expect_row "74 bytes: the label alone" 12 'Titulo:'
expect_row "74 bytes: the title on the next row" 13 "$(printf 'ñ%.0s' $(seq 37))"
expect_row "74 bytes: the question where the bytes put it" 15 "$question"
press n
wait_for_text Noticias
expect_row "a header split by the row end: the letter on its first row" 11 \
  "$(printf 'x%.0s' $(seq 79))ñ"
expect_row "the rest from the next row's first column" 12 'ab'
expect_row "wide letters in two columns each" 14 'Titulo: Noticias 日本 y más'
expect_row "question below" 16 "$question"
press Escape
wait_for_end
expect_equal "exit code" 0 "$(cat "$WORK/rc")"

# With ISO-8859-1 listed after UTF-8, the Latin-1 title is its letters; UTF-8 still comes first.
type_text 'clear; export VORN_CHARSET=UTF-8,ISO-8859-1'
press Enter
wait_for_row 1 "${SHELL_PROMPT% }"
rm -f "$WORK/rc"
start_vorn
open_archive arch.zip
expect_row "UTF-8 still first" 12 'Titulo: Boletín número 5, año 2026'
press n
wait_for_text N2CALL
press n
wait_for_text N3CALL
press n
wait_for_text N4CALL
expect_row "Latin-1 with VORN_CHARSET=UTF-8,ISO-8859-1" 12 'Titulo: Boletín número 5, año'
expect_row "question two rows below" 14 "$question"
press Escape
wait_for_end

# An unknown name: refused at once, nothing drawn, nothing written.
type_text 'clear; export VORN_CHARSET=UTF-8,LATIN-99'
press Enter
wait_for_row 1 "${SHELL_PROMPT% }"
rm -rf "$WORK/out" "$WORK/rc"
mkdir "$WORK/out"
type_text '"$V" 2>err; echo "status $?"'
press Enter
# The typed line holds "status" too: the row under it is the one to wait for.
expect_soon "unknown name: status" "status 2" row 2
expect_equal "unknown name: says which" \
  "vorn: VORN_CHARSET: 'LATIN-99' is not a character set that iconv knows (iconv -l lists them)" \
  "$(cat "$WORK/err")"
expect_equal "unknown name: nothing written" "" "$(ls -A "$WORK/out")"
expect_equal "unknown name: nothing drawn" "${SHELL_PROMPT}\"\$V\" 2>err; echo \"status \$?\"" "$(row 1)"

type_text 'clear; unset VORN_CHARSET; export LANG=C'
press Enter
wait_for_row 1 "${SHELL_PROMPT% }"
rm -f "$WORK/rc"
start_vorn
open_archive arch.zip
expect_row "ASCII locale: what it has not as ?" 12 'Titulo: Bolet?n n?mero 5, a?o 2026'
expect_row "ASCII locale: the question in place" 14 "$question"
press Escape
wait_for_end
finish
