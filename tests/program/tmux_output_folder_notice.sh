#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a real 80x25 terminal: an output folder value that names a folder but lacks its closing
# / is told on standard error only once the terminal is handed back, under the last screen,
# which stays as it was; the files go beside the folder.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
start_terminal

# The pane with each wrapped line joined again, trailing blanks dropped.
joined_screen() { tx capture-pane -p -J -t "$PANE" | sed 's/ *$//'; }

forward_archive arch.zip "$FIRST_MESSAGE"
mkdir -p "$WORK/out"
write_settings "$WORK/src/" "$WORK/out" true "$PKUNZIP_FOLDER"
notice="vorn: the output folder \"$WORK/out\" (value 2 in vorn.ini) is the folder $WORK/out without a / at its end, and the file names are joined to it as they are: the files go beside that folder, as ${WORK}/outNAME.txt and ${WORK}/outfwd.id; a folder ends with /, as in $WORK/out/"

start_vorn
open_archive arch.zip
expect_equal "nothing on the screen of it while the run goes on" 0 \
  "$(joined_screen | grep -c 'vorn: ')"
press Escape
wait_for_end
expect_equal "exit code" 0 "$(cat "$WORK/rc")"
{
  printf '\n\n\n\n\n\n\n\n\n'
  echo '                   SB ALL @ WW < N0CALL $1001_N0CALL'
  echo
  echo 'Titulo: Primer mensaje'
  echo
  echo 'Extraigo ? {s/n/Esc=Fin}'
  printf '%s\n' "$notice"
  echo "${SHELL_PROMPT% }"
} >"$WORK/expected"
expect_equal "the last screen, the line under it, then the shell prompt" "$(cat "$WORK/expected")" \
  "$(joined_screen)"
expect_terminal_restored "after Esc"
expect_equal "the title log beside the folder" present \
  "$([ -e "$WORK/outfwd.id" ] && echo present || echo absent)"
finish
