#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a real 80x25 terminal, the line editor with real keys: Escape, Home, BSpace at the start
# and after the cursor, End, Left, Right at the end, Del, C-End, Ins and the keys that switch
# insert mode off, C-Left, C-Right, Tab, Up (a beep) and C-t (the function-key line on the
# bottom row, kept over the next screens, gone at the end), each seen on the screen (row and cursor) and in what the edited answers
# did: the unpacking and viewing command lines as the interpreter got them, the extract
# file's name, the keep answer.
source "$VORN_SOURCE_DIR/tests/support/tmux_lib.bash"
new_workspace
# The interpreter notes every command line it is given, then runs it.
cat >"$WORK/interpreter" <<SH
#!/bin/sh
printf '%s\n' "\$2" >>"$WORK/commands"
exec /bin/sh "\$@"
SH
chmod +x "$WORK/interpreter"
start_terminal COMSPEC="$WORK/interpreter"

forward_archive arch.zip "$FIRST_MESSAGE"
standard_settings true

start_vorn
wait_for_text "Archivo a descomprimir:"
p='Archivo a descomprimir:'
expect_line "archive prompt" 10 "$p" 25
keyline=$(printf '%-8s' 1 2 3 4 5 6 7 8 9; printf 10)
press C-t
expect_soon "C-t shows the function-key line" "$keyline" row 25
expect_cursor "C-t leaves the cursor" 10 25

type_text xyz
expect_line "typed xyz" 10 "$p xyz" 28
press Escape
expect_line "Escape erases the text" 10 "$p" 25
type_text qrch.zp
expect_line "typed qrch.zp" 10 "$p qrch.zp" 32
press Home
expect_line "Home" 10 "$p qrch.zp" 25
press BSpace
expect_line "BSpace at the start deletes the byte under the cursor" 10 "$p rch.zp" 25
press End
expect_line "End" 10 "$p rch.zp" 31
press Left
expect_line "Left" 10 "$p rch.zp" 30
press Insert
type_text i
expect_line "Ins, then typing inserts" 10 "$p rch.zip" 31
press Home
expect_line "Home again" 10 "$p rch.zip" 25
press Insert
type_text a
expect_line "Ins after Home (which ended insert mode) inserts" 10 "$p arch.zip" 26
press Left
expect_line "Left" 10 "$p arch.zip" 25
type_text a
expect_line "after Left typing overwrites" 10 "$p arch.zip" 26
press End
expect_line "End" 10 "$p arch.zip" 33
type_text x
expect_line "typing at the end extends" 10 "$p arch.zipx" 34
press BSpace
expect_line "BSpace deletes the byte before the cursor" 10 "$p arch.zip" 33
press Right
expect_line "Right at the end types a space" 10 "$p arch.zip" 34
press C-Left
expect_line "C-Left over the space and zip" 10 "$p arch.zip" 30
press C-End
expect_line "C-End cuts the rest" 10 "$p arch." 30
type_text zip
expect_line "typed zip again" 10 "$p arch.zip" 33
press Home
press DC
expect_line "Del deletes the byte under the cursor" 10 "$p rch.zip" 25
press Insert
type_text a
expect_line "Ins and a" 10 "$p arch.zip" 26
bell() { tx display -p -t "$PANE" '#{window_bell_flag}'; }
expect_equal "no beep so far" 0 "$(bell)"
press Up
expect_soon "Up beeps" 1 bell
press End
expect_line "End; Up changed nothing" 10 "$p arch.zip" 33
press C-Left
expect_line "C-Left to the start of zip" 10 "$p arch.zip" 30
press C-Left
expect_line "C-Left over the dot to the start of arch" 10 "$p arch.zip" 25
press C-Right
expect_line "C-Right to the start of zip" 10 "$p arch.zip" 30
press C-Right
expect_line "C-Right to the end" 10 "$p arch.zip" 33
press Tab
expect_line "Tab at 8 types 8 spaces" 10 "$p arch.zip" 41
press Enter
wait_for_text "Extraigo ? {s/n/Esc=Fin}"

expect_soon "function-key line drawn again after the screen is cleared" "$keyline" row 25
press s
n='Nombre para el Archivo Destino'
expect_line "name prompt" 15 "$n" 32
type_text nota
expect_line "typed nota" 15 "$n nota" 36
press Tab
expect_line "Tab at 4 types 4 spaces" 15 "$n nota" 40
type_text 1
expect_line "typed 1 after the spaces" 15 "$n nota    1" 41
press Home
expect_line "Home" 15 "$n nota    1" 32
press C-Right
expect_line "C-Right over the word and the spaces" 15 "$n nota    1" 40
press BSpace BSpace BSpace BSpace
expect_line "four BSpace close the gap" 15 "$n nota1" 36
press Enter

k='    Conserva este archivo. (s/n)?'
expect_line "keep question" 10 "$k" 35
type_text abc
expect_line "typed abc" 10 "$k abc" 38
press Tab
expect_line "Tab at 3 types 5 spaces" 10 "$k abc" 43
press Escape
expect_line "Escape erases the text" 10 "$k" 35
type_text n
expect_line "typed n" 10 "$k n" 36
press Enter
wait_for_end

expect_equal "exit code" 0 "$(cat "$WORK/rc")"
expect_row "bottom row blanked at the end" 25 ""
expect_row "shell prompt under the keep answer" 11 "${SHELL_PROMPT% }"
{
  printf "%spkunzip '%s' '%s'\n" "$PKUNZIP_FOLDER" "$WORK/src/arch.zip" "$WORK/src/"
  printf "true '%s'\n" "$WORK/out/nota1.txt"
} >"$WORK/expected.commands"
expect_bytes "command lines: the archive and the extract as edited" \
  "$WORK/expected.commands" "$WORK/commands"
expect_equal "the answer n deleted the extract" "absent" \
  "$([ -e "$WORK/out/nota1.txt" ] && echo present || echo absent)"
printf 'Primer mensaje <-- Eliminado\r\n' >"$WORK/expected.log"
expect_bytes "title log" "$WORK/expected.log" "$WORK/out/fwd.id"
finish
