#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The listing in byte order of the host names, with the aliases of dated long names numbered
# by date; every listed name, and every listed archive's host name with or without ".zip",
# typed at the archive prompt, unpacks that archive; names with a blank at an edge listed
# under their aliases; an archive removed while the prompt waits is not found, and no other
# archive answers to its alias.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

# archive NAME TITLE: an archive in src/ whose one message is titled TITLE.
archive() {
  message "$2" >"$WORK/fwd"
  (cd "$WORK" && zip -q -j "$WORK/src/$1" fwd)
  rm "$WORK/fwd"
}
# typed_reaches TEXT TITLE: TEXT typed at the archive prompt unpacks the archive titled TITLE.
typed_reaches() {
  rm -f "$WORK/src/fwd"
  printf '%s\r\033' "$1" >"$WORK/keys"
  run_batch "$WORK/keys"
  expect_equal "typed [$1]: exit status" 0 "$STATUS"
  expect_equal "typed [$1]: the message of its archive" 1 \
    "$(grep -ac "^Titulo: $2"$'\r$' "$WORK/transcript")"
}
# The cells of the listing, one a line, in the order shown.
listed_cells() {
  LC_ALL=C sed -n '5,/Bytes free/p' "$WORK/transcript" | sed '$d' | tr -d '\r' |
    LC_ALL=C fold -w 18 | sed 's/ *$//' | grep -v '^$'
}

new_workspace
# Made out of date order, as files arrive.
for month in 07 02 09 05 01 08 03 06 04; do archive "bulletin 2026-$month.zip" "Boletin $month"; done
archive "Zulu.zip" "Zulu"
archive " lead.zip" "Con blanco delante"
archive "trail .zip" "Con blanco detras"
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"

typed_reaches "BULLET~1.ZIP" "Boletin 01"
printf '%s\n' "LEAD~1  .ZIP" "Zulu    .zip" BULLET~{1,2,3,4,5,6,7,8,9}.ZIP "TRAIL~1 .ZIP" \
  >"$WORK/expected.cells"
listed_cells >"$WORK/cells"
expect_bytes "listing: the cells in byte order of the host names" "$WORK/expected.cells" \
  "$WORK/cells"
for month in 2 3 4 5 6 7 8 9; do typed_reaches "bullet~$month" "Boletin 0$month"; done

# A listed archive's own name, with its ".zip" or without, blanks inside it kept.
typed_reaches "bulletin 2026-05.zip" "Boletin 05"
typed_reaches "bulletin 2026-06" "Boletin 06"
typed_reaches "trail .zip" "Con blanco detras"
typed_reaches "LEAD~1.ZIP" "Con blanco delante"
typed_reaches "trail~1" "Con blanco detras"
# Quoted, the blank in front is kept too.
typed_reaches '" lead.zip"' "Con blanco delante"

# An archive removed while the prompt waits: its alias, and its host name, find nothing; the
# aliases of the archives after it, which have moved, still mean them.
for typed in "BULLET~2.ZIP" "bulletin 2026-02" "BULLET~3.ZIP" "BULLET~9.ZIP"; do
  [ -e "$WORK/src/bulletin 2026-02.zip" ] || archive "bulletin 2026-02.zip" "Boletin 02"
  rm -f "$WORK/src/fwd" "$WORK/out/"*
  start_waiting_run waiting "$WORK"
  wait_for_output waiting "Archivo a descomprimir: "
  rm "$WORK/src/bulletin 2026-02.zip"
  send_keys waiting "$typed\r\033"
  end_run waiting
  case $typed in
    *~2.ZIP | *-02)
      expect_equal "[$typed] gone: exit status" 1 "$STATUS"
      expect_equal "[$typed] gone: the report" 1 \
        "$(grep -ac '^File not found in module VORN14 ' "$WORK/waiting.transcript")"
      expect_equal "[$typed] gone: the line on standard error" \
        "vorn: $typed, as listed, is the archive $WORK/src/bulletin 2026-02.zip, which has gone from the source folder since the listing; nothing was unpacked" \
        "$(cat "$WORK/waiting.stderr")"
      expect_equal "[$typed] gone: nothing unpacked" "" "$(ls "$WORK/src" | grep -x fwd)"
      expect_equal "[$typed] gone: no title log" "" "$(ls "$WORK/out")"
      ;;
    *)
      month=${typed:7:1}
      expect_equal "[$typed] after the removal: exit status" 0 "$STATUS"
      expect_equal "[$typed] after the removal: the message of its archive" 1 \
        "$(grep -ac "^Titulo: Boletin 0$month"$'\r$' "$WORK/waiting.transcript")"
      ;;
  esac
done
finish
