#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The paths in the command lines reach the commands as the files they name: source, output
# and extract names holding a space, ', $, &, ` and ( unpack and show the right files and run
# nothing of themselves; a name typed in another case shows and cuts back the file it was
# appended to; an empty extract name answered n deletes the .txt it made.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

# A viewer that notes, for each run, how many arguments it got, then each one and whether
# that file exists.
write_viewer() {
  cat >"$WORK/viewer" <<'SH'
#!/bin/sh
log=${0%/*}/viewed
printf '%s\n' "$#" >>"$log"
for argument in "$@"; do
  if [ -f "$argument" ]; then state=exists; else state=missing; fi
  printf '[%s] %s\n' "$argument" "$state" >>"$log"
done
SH
  chmod +x "$WORK/viewer"
}

# A command named id that says it ran: no name may make the shell run it.
write_id_trap() {
  mkdir -p "$WORK/bin"
  printf '#!/bin/sh\necho ran >>"%s"\n' "$WORK/id-ran" >"$WORK/bin/id"
  chmod +x "$WORK/bin/id"
}

run_with_trap() {
  (cd "$WORK" && PATH="$WORK/bin:$PATH" HOME=/nowhere timeout 20 "$VORN_BINARY" <"$1" \
    >"$WORK/transcript" 2>"$WORK/stderr")
  STATUS=$?
}

banner=$'********************** FIN del TXT ***********************\r\n \r\n'

# --- Folders and names that are shell syntax.
new_workspace
write_viewer
write_id_trap
# shellcheck disable=SC2016
source_folder="$WORK/My 'src'"
# shellcheck disable=SC2016
output_folder="$WORK/\$o&(\`x\`)"
mkdir -p "$source_folder" "$output_folder"
# shellcheck disable=SC2016
names=("A B" "it's" '$HOME' 'A&B' '(1)' '`id`')
: >"$WORK/fwd"
for name in "${names[@]}"; do message "Sobre $name" >>"$WORK/fwd"; done
(cd "$WORK" && zip -q -j "$source_folder/a'b c.zip" fwd)
rm "$WORK/fwd"
write_settings "$source_folder/" "$output_folder/" "$WORK/viewer" "$PKUNZIP_FOLDER"
{
  printf "a'b c.zip\r"
  for name in "${names[@]}"; do printf 's%s\rs\r' "$name"; done
} >"$WORK/keys"
run_with_trap "$WORK/keys"

expect_equal "shell syntax in names: exit status" 0 "$STATUS"
expect_equal "shell syntax in names: no stray file beside the work folder" "" \
  "$(cd "$WORK" && ls -A | grep -v -x -e bin -e keys -e stderr -e transcript -e viewer \
    -e viewed -e vorn.ini -e src -e out -e "My 'src'" -e "\$o&(\`x\`)")"
expect_equal "shell syntax in names: nothing on standard error" "" "$(cat "$WORK/stderr")"
expect_equal "shell syntax in names: the archive was unpacked into its folder" yes \
  "$([ -f "$source_folder/fwd" ] && echo yes || echo no)"
{
  for name in "${names[@]}"; do
    printf '1\n[%s] exists\n' "$output_folder/$name.txt"
  done
} >"$WORK/expected.viewed"
expect_bytes "shell syntax in names: the viewer got each extract file as one argument" \
  "$WORK/expected.viewed" "$WORK/viewed"
for name in "${names[@]}"; do
  printf 'Sobre %s\r\nHola\r\n/EX\r\n%s' "$name" "$banner" >"$WORK/expected.extract"
  expect_bytes "shell syntax in names: $name.txt" "$WORK/expected.extract" \
    "$output_folder/$name.txt"
done
expect_equal "shell syntax in names: nothing in a name ran" absent \
  "$([ -e "$WORK/id-ran" ] && echo present || echo absent)"
# --- The same in plain folders, where nothing else breaks the line first.
new_workspace
write_viewer
write_id_trap
message Primero >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" "$WORK/viewer" "$PKUNZIP_FOLDER"
printf 'arch.zips`id`s' >"$WORK/keys"
run_with_trap "$WORK/keys"

expect_equal "backquoted extract name: exit status" 0 "$STATUS"
printf '1\n[%s] exists\n' "$WORK/out/\`id\`.txt" >"$WORK/expected.viewed"
expect_bytes "backquoted extract name: the viewer got the file" "$WORK/expected.viewed" \
  "$WORK/viewed"
expect_equal "backquoted extract name: id did not run" absent \
  "$([ -e "$WORK/id-ran" ] && echo present || echo absent)"

# --- A name typed in another case: the file it was appended to is shown and cut back.
new_workspace
write_viewer
{ message Primero; message Segundo; } >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" "$WORK/viewer" "$PKUNZIP_FOLDER"
printf 'arch.zip\rsventa\rs\rsVENTA\rn\r' >"$WORK/keys"
run_batch "$WORK/keys"

expect_equal "venta then VENTA: exit status" 0 "$STATUS"
printf '1\n[%s] exists\n1\n[%s] exists\n' "$WORK/out/venta.txt" "$WORK/out/venta.txt" \
  >"$WORK/expected.viewed"
expect_bytes "venta then VENTA: the viewer was shown venta.txt both times" \
  "$WORK/expected.viewed" "$WORK/viewed"
expect_equal "venta then VENTA: n left venta.txt alone in out, and made no VENTA.txt" venta.txt \
  "$(ls -A "$WORK/out" | grep -v -x fwd.id)"
printf 'Primero\r\nHola\r\n/EX\r\n%s' "$banner" >"$WORK/expected.extract"
expect_bytes "venta then VENTA: n took the second block off venta.txt" "$WORK/expected.extract" \
  "$WORK/out/venta.txt"
printf 'Primero\r\r\nSegundo <-- Eliminado\r\n' >"$WORK/expected.log"
expect_bytes "venta then VENTA: title log" "$WORK/expected.log" "$WORK/out/fwd.id"

# --- An empty extract name makes .txt, and n deletes it.
new_workspace
write_viewer
message Primero >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" "$WORK/viewer" "$PKUNZIP_FOLDER"
printf 'arch.zip\rs\rn\r' >"$WORK/keys"
run_batch "$WORK/keys"

expect_equal "empty extract name: exit status" 0 "$STATUS"
expect_equal "empty extract name: nothing on standard error" "" "$(cat "$WORK/stderr")"
printf '1\n[%s] exists\n' "$WORK/out/.txt" >"$WORK/expected.viewed"
expect_bytes "empty extract name: the viewer was shown .txt" "$WORK/expected.viewed" \
  "$WORK/viewed"
expect_equal "empty extract name: n deleted .txt" absent \
  "$([ -e "$WORK/out/.txt" ] && echo present || echo absent)"
printf 'Primero <-- Eliminado\r\n' >"$WORK/expected.log"
expect_bytes "empty extract name: title log" "$WORK/expected.log" "$WORK/out/fwd.id"
finish
