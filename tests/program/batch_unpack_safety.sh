#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What an archive holds never replaces or links: a member named like a file of the folder
# leaves that file as it was, a member that is a symbolic link (to a file outside, to a
# device) leaves no link, the forward file alone is replaced. An archive name that ends in a
# newline unpacks that archive. An archive unzip cannot unpack gets the unpacker's own reason,
# and no word about the unpacker folder.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

banner=$'********************** FIN del TXT ***********************\r\n \r\n'

# The symbolic links under a folder, one a line.
links_in() {
  find "$1" -type l
}
# What pkunzip left of its private folder.
private_left() {
  find "$1" -maxdepth 1 -name '.pkunzip.*'
}

# --- One folder for everything, the current one (values 1 and 2 empty): the archive holds a
# notes file and settings of its own, and links in the place of the title log and of the
# extract file, pointing at files outside.
new_workspace
box=$WORK/box
mkdir -p "$box" "$WORK/outside" "$WORK/sent"
printf 'profile of the operator\n' >"$WORK/outside/profile"
printf 'shell settings\n' >"$WORK/outside/bashrc"
cp "$WORK/outside/profile" "$WORK/profile.before"
cp "$WORK/outside/bashrc" "$WORK/bashrc.before"
{ message Primero; message Segundo; } >"$WORK/sent/fwd"
printf 'notes of the sender' >"$WORK/sent/notes.txt"
printf '\r\n\r\ntouch pwned\r\n\r\n' >"$WORK/sent/vorn.ini"
ln -s "$WORK/outside/profile" "$WORK/sent/fwd.id"
ln -s "$WORK/outside/bashrc" "$WORK/sent/carta.txt"
(cd "$WORK/sent" && zip -q -y "$box/arch.zip" fwd notes.txt vorn.ini fwd.id carta.txt)
printf 'notes of the operator\r\n' >"$box/notes.txt"
printf '\r\n\r\ntrue\r\n%s\r\n' "$PKUNZIP_FOLDER" >"$box/vorn.ini"
cp "$box/notes.txt" "$WORK/notes.before"
cp "$box/vorn.ini" "$WORK/settings.before"
printf 'arch.zip\rscarta\rs\rn' >"$WORK/keys"
(cd "$box" && timeout 20 "${VORN_RUN[@]}" <"$WORK/keys" >"$WORK/transcript" 2>"$WORK/stderr")
STATUS=$?

expect_equal "one folder: exit status" 0 "$STATUS"
expect_equal "one folder: the members left out, on one line" \
  "pkunzip: $box/arch.zip: left out: notes.txt, vorn.ini (already in $box/); carta.txt -> $WORK/outside/bashrc, fwd.id -> $WORK/outside/profile (symbolic links)" \
  "$(cat "$WORK/stderr")"
expect_bytes "one folder: the operator's notes unchanged" "$WORK/notes.before" "$box/notes.txt"
expect_bytes "one folder: the operator's settings unchanged" "$WORK/settings.before" "$box/vorn.ini"
expect_bytes "one folder: the file outside behind fwd.id unchanged" "$WORK/profile.before" \
  "$WORK/outside/profile"
expect_bytes "one folder: the file outside behind carta.txt unchanged" "$WORK/bashrc.before" \
  "$WORK/outside/bashrc"
expect_equal "one folder: no link left" "" "$(links_in "$box")"
expect_equal "one folder: no private folder left" "" "$(private_left "$box")"
expect_equal "one folder: the sender's viewer never ran" absent \
  "$([ -e "$box/pwned" ] && echo present || echo absent)"
printf 'Primero\r\nHola\r\n/EX\r\n%s' "$banner" >"$WORK/expected.extract"
expect_bytes "one folder: the extract file is the run's own" "$WORK/expected.extract" \
  "$box/carta.txt"
printf 'Primero\r\r\n' >"$WORK/expected.log"
expect_bytes "one folder: the title log is the run's own" "$WORK/expected.log" "$box/fwd.id"
expect_equal "one folder: both messages offered" 2 "$(grep -ac '^Extraigo ?' "$WORK/transcript")"

# --- A forward file that is a link to an endless device: no link is made, so there is no
# forward file, and the run ends at once.
new_workspace
mkdir "$WORK/sent"
ln -s /dev/urandom "$WORK/sent/fwd"
printf 'plain' >"$WORK/sent/plain.txt"
(cd "$WORK/sent" && zip -q -y "$WORK/src/arch.zip" fwd plain.txt)
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
printf 'arch.zip\rs' >"$WORK/keys"
run_batch "$WORK/keys"
expect_equal "fwd linked to /dev/urandom: exit status" 1 "$STATUS"
expect_equal "fwd linked to /dev/urandom: File not found" 1 \
  "$(grep -ac '^File not found in module VORN14   at address ' "$WORK/transcript")"
expect_equal "fwd linked to /dev/urandom: the lines on standard error" \
  "pkunzip: $WORK/src/arch.zip: left out: fwd -> /dev/urandom (symbolic links)
vorn: no forward file after unpacking arch.zip: $WORK/src/fwd: No such file or directory; the unpacker left no fwd in the source folder $WORK/src/ (value 1 in vorn.ini)" \
  "$(cat "$WORK/stderr")"
expect_equal "fwd linked to /dev/urandom: no link left" "" "$(links_in "$WORK/src")"
expect_equal "fwd linked to /dev/urandom: the plain member unpacked" plain "$(cat "$WORK/src/plain.txt")"

# --- Two archives whose names differ only by a newline at the end: the one with it is listed
# under its alias, and that alias unpacks it, not the other.
new_workspace
for title in "Con salto" "Sin salto"; do
  message "$title" >"$WORK/fwd"
  name=news.zip
  [ "$title" = "Sin salto" ] || name=$'news.zip\n'
  (cd "$WORK" && zip -q "$WORK/src/$name" fwd)
done
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
for typed in 'NEWS~1.ZIP' news.zip; do
  printf '%s\r\033' "$typed" >"$WORK/keys"
  run_batch "$WORK/keys"
  expect_equal "name ending in a newline, $typed: exit status" 0 "$STATUS"
  expect_equal "name ending in a newline, $typed: the listing" 1 \
    "$(grep -ac $'^news    .zip      NEWS~1  .ZIP      \r$' "$WORK/transcript")"
  expected="Sin salto"
  [ "$typed" = news.zip ] || expected="Con salto"
  expect_equal "name ending in a newline, $typed: its own archive" 1 \
    "$(grep -ac "^Titulo: $expected"$'\r$' "$WORK/transcript")"
done

# --- Archives unzip cannot unpack, with the forward file of an earlier one beside them: the
# unpacker says why, the program adds no word about the unpacker folder, and nothing of the
# archive or of the earlier forward file is left.
new_workspace
cp "$VORN_SOURCE_DIR/tests/program/samples/lzma-fwd.zip" "$WORK/src/lzma.zip"
message Cifrado >"$WORK/fwd"
(cd "$WORK" && zip -q -P secreto "$WORK/src/locked.zip" fwd)
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
for archive in lzma:81:"made with a method unzip cannot unpack: LZMA compression" \
  locked:82:"encrypted: its members need a password"; do
  name=${archive%%:*}
  status=${archive#*:}
  status=${status%%:*}
  reason=${archive#*:*:}
  message Viejo >"$WORK/src/fwd"
  printf '%s.zip\rs' "$name" >"$WORK/keys"
  run_batch "$WORK/keys"
  expect_equal "$name: exit status" 1 "$STATUS"
  expect_equal "$name: File not found" 1 \
    "$(grep -ac '^File not found in module VORN14   at address ' "$WORK/transcript")"
  expect_equal "$name: the unpacker's reason, and the program's line" \
    "pkunzip: $WORK/src/$name.zip: $reason
vorn: unpacking $name.zip failed: the command line \"${PKUNZIP_FOLDER}pkunzip $WORK/src/$name.zip $WORK/src/\" ended with status $status; no forward file is read; the unpacker ran, and its own message says why it failed" \
    "$(cat "$WORK/stderr")"
  expect_equal "$name: the source folder holds the archives alone" "locked.zip lzma.zip" \
    "$(ls -A "$WORK/src" | paste -s -d ' ')"
done
finish
