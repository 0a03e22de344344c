#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vorn-view without a terminal: a file taken as the first set of VORN_CHARSET (default UTF-8
# then code page 437) in which it is valid, shown in the locale's character set with the CRs
# of the line ends dropped, through the pager PAGER names (options and all); standard input
# for "-"; the file itself unchanged; plain complaints and exit status for a missing file, an
# unknown character set or a wrong call.
set -u
viewer=${VORN_SOURCE_DIR:?}/tools/vorn-view
command -v iconv >/dev/null 2>&1 || { echo "SKIPPED: iconv is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0

check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then
    echo "ok   $1"
  else
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

# Reunión / mañana \r\n, a CR inside a line kept, box-drawing and a block glyph.
printf 'Reuni\242n\r\nma\244ana a\rb\r\n\311\315\273 \333\r\n' >acta.txt
before=$(od -An -tx1 acta.txt)

check "UTF-8 locale: every letter as itself, no CR before a line end" \
  "$(printf 'Reunión\nmañana a\rb\n╔═╗ █')" "$(LC_ALL=C.UTF-8 PAGER=cat "$viewer" acta.txt)"
check "PAGER with options, through the shell" "$(printf '     1\tReunión')" \
  "$(LC_ALL=C.UTF-8 PAGER='cat -n' "$viewer" acta.txt | head -1)"
check "C locale: plain letters only" "Reuni?n" "$(LC_ALL=C PAGER=cat "$viewer" acta.txt | head -1)"
check "the file is unchanged" "$before" "$(od -An -tx1 acta.txt)"

# The same letters in UTF-8, and in Windows-1252 with curly quotes and the euro sign.
printf 'Reuni\303\263n\r\nma\303\261ana \342\225\224\r\n' >utf8.txt
check "UTF-8 file: as itself" "$(printf 'Reunión\nmañana ╔')" \
  "$(LC_ALL=C.UTF-8 PAGER=cat "$viewer" utf8.txt)"
printf '\223Reuni\363n\224 \200 5\r\n' >cp1252.txt
check "CP1252 file with VORN_CHARSET=UTF-8,CP1252" '“Reunión” € 5' \
  "$(LC_ALL=C.UTF-8 VORN_CHARSET=UTF-8,CP1252 PAGER=cat "$viewer" cp1252.txt)"
check "CP1252 file without it: code page 437" "ôReuni≤nö Ç 5" \
  "$(LC_ALL=C.UTF-8 PAGER=cat "$viewer" cp1252.txt)"
printf 'x\201y\r\n' >cp437.txt  # 0x81 is no letter of CP1252
check "valid in no listed set: code page 437" "xüy" \
  "$(LC_ALL=C.UTF-8 VORN_CHARSET=UTF-8,CP1252 PAGER=cat "$viewer" cp437.txt)"
check "VORN_CHARSET=CP437: UTF-8 bytes as their glyphs" "Reuni├│n" \
  "$(LC_ALL=C.UTF-8 VORN_CHARSET=CP437 PAGER=cat "$viewer" utf8.txt | head -1)"
check "standard input, given -" "$(printf 'Reunión\nmañana a\rb\n╔═╗ █')" \
  "$(LC_ALL=C.UTF-8 PAGER=cat "$viewer" - <acta.txt)"
check "a pipe of UTF-8, given -" "mañana ╔" \
  "$(printf 'ma\303\261ana \342\225\224\r\n' | LC_ALL=C.UTF-8 PAGER=cat "$viewer" -)"
out=$(LC_ALL=C.UTF-8 VORN_CHARSET=UTF-8,LATIN-99 PAGER=cat "$viewer" utf8.txt 2>&1)
check "unknown character set: status" 2 "$?"
check "unknown character set: says which" \
  "vorn-view: VORN_CHARSET: 'LATIN-99' is not a character set that iconv knows (iconv -l lists them)" \
  "$out"

out=$(PAGER=cat "$viewer" missing.txt 2>&1)
check "missing file: status" 1 "$?"
check "missing file: says so" "vorn-view: missing.txt: no such file" "$out"
mkdir folder
out=$(PAGER=cat "$viewer" folder 2>&1)
check "a folder: status" 1 "$?"
check "a folder: says so" "vorn-view: folder: not a regular file" "$out"
PAGER=cat "$viewer" >/dev/null 2>&1
check "no file named: status" 2 "$?"
PAGER=cat "$viewer" acta.txt acta.txt >/dev/null 2>&1
check "two files named: status" 2 "$?"
check "--help: usage" "usage: vorn-view FILE" "$("$viewer" --help | head -1)"
check "--help: standard input" 1 "$("$viewer" --help | grep -c '"-" reads standard')"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
