#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vorn-view without a terminal: code page 437 to the locale's character set with the CRs of
# the line ends dropped, through the pager PAGER names (options and all); the file itself
# unchanged; plain complaints and exit status for a missing file or a wrong call.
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

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
