#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vorn-view as the viewer in a real terminal with a UTF-8 locale: an extract with accented
# letters shows them as themselves, with no ^M; a quoted viewer value holding a comma reaches
# the pager whole (less with tab stops at 4 and 8); the extract stays code page 437, CR LF.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
require_tools less iconv
start_terminal LANG=C.UTF-8

# Reunión del comité / información para mañana / "	Habrá café" with a tab first.
forward_archive arch.zip \
  'SB ALL @ WW < N6CALL $1207_N6CALL\r\nReuni\242n del comit\202\r\ninformaci\242n para ma\244ana\r\n\tHabr\240 caf\202\r\n/EX\r\n'
viewer="\"PAGER='less -S -x4,8' $VORN_SOURCE_DIR/tools/vorn-view\""
write_settings "$WORK/src/" "$WORK/out/" "$viewer" "$PKUNZIP_FOLDER"

start_vorn
open_archive arch.zip
press s
wait_for_text "Nombre para el Archivo Destino"
type_text acta
press Enter

wait_for_text "(END)"
banner='********************** FIN del TXT ***********************'
expect_equal "accented letters shown as themselves, lines without ^M" \
  "$(printf 'Reunión del comité\ninformación para mañana\n    Habrá café\n/EX\n%s' "$banner")" \
  "$(screen | grep -x -A4 'Reunión del comité')"
press q

wait_for_text "Conserva este archivo. (s/n)?"
press Enter
wait_for_end
expect_equal "exit code" 0 "$(cat "$WORK/rc")"
printf 'Reuni\242n del comit\202\r\ninformaci\242n para ma\244ana\r\n\tHabr\240 caf\202\r\n/EX\r\n%s\r\n \r\n' \
  "$banner" >"$WORK/expected.acta"
expect_bytes "extract file still code page 437 with CR LF" "$WORK/expected.acta" "$WORK/out/acta.txt"
finish
