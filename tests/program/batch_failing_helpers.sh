#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A helper that fails is a failure: an unpacker that is missing or cannot run ends the run
# with File not found before a forward file an earlier archive left is walked; a viewer the
# shell cannot run ends it with Illegal function call once the extract file is complete; any
# other status of the viewer is its own business.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

banner=$'********************** FIN del TXT ***********************\r\n \r\n'

# The last line the run left on standard error.
last_stderr_line() {
  tail -n 1 "$WORK/stderr"
}

# --- The unpacker folder holds no pkunzip (127) or one that cannot be run (126); a stale
# fwd of an earlier archive is in the source folder.
for kind in missing unrunnable; do
  new_workspace
  message Nuevo >"$WORK/fwd"
  make_archive arch.zip "$WORK/fwd"
  message Viejo >"$WORK/src/fwd"
  cp "$WORK/src/fwd" "$WORK/stale"
  mkdir "$WORK/tools"
  if [ "$kind" = unrunnable ]; then
    printf '#!/bin/sh\nexit 0\n' >"$WORK/tools/pkunzip"
    chmod 644 "$WORK/tools/pkunzip"
    status=126
    meaning="the shell found the command but could not run it"
  else
    status=127
    meaning="the shell found no such command"
  fi
  write_settings "$WORK/src/" "$WORK/out/" true "$WORK/tools/"
  printf 'arch.zip\rs' >"$WORK/keys"
  run_batch "$WORK/keys"

  expect_equal "$kind unpacker: exit status" 1 "$STATUS"
  expect_equal "$kind unpacker: the run ends with File not found" 1 \
    "$(grep -ac '^File not found in module VORN14   at address ' "$WORK/transcript")"
  expect_equal "$kind unpacker: the stale fwd was not walked" 0 \
    "$(grep -ac 'Viejo' "$WORK/transcript")"
  expect_bytes "$kind unpacker: the stale fwd is left as it was" "$WORK/stale" "$WORK/src/fwd"
  expect_equal "$kind unpacker: no title log" absent \
    "$([ -e "$WORK/out/fwd.id" ] && echo present || echo absent)"
  expect_equal "$kind unpacker: the line on standard error" \
    "vorn: unpacking arch.zip failed: the command line \"$WORK/tools/pkunzip $WORK/src/arch.zip $WORK/src/\" ended with status $status ($meaning); no forward file is read; check the unpacker folder (value 4 in vorn.ini)" \
    "$(last_stderr_line)"
done

# --- The shipped pkunzip in a folder with a space: as shell text the folder splits the
# command, and the line says to quote it; quoted in vorn.ini, it unpacks.
new_workspace
message Nuevo >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"
mkdir "$WORK/My Tools"
cp "$PKUNZIP_FOLDER/pkunzip" "$WORK/My Tools/"
write_settings "$WORK/src/" "$WORK/out/" true "$WORK/My Tools/"
printf 'arch.zip\r\033' >"$WORK/keys"
run_batch "$WORK/keys"
expect_equal "unpacker folder with a space: exit status" 1 "$STATUS"
expect_equal "unpacker folder with a space: the line on standard error" \
  "vorn: unpacking arch.zip failed: the command line \"$WORK/My Tools/pkunzip $WORK/src/arch.zip $WORK/src/\" ended with status 127 (the shell found no such command); no forward file is read; check the unpacker folder (value 4 in vorn.ini); the unpacker folder is shell text, so a folder with a space in it needs quotes of its own in vorn.ini, as in '$WORK/My Tools/'" \
  "$(last_stderr_line)"
write_settings "$WORK/src/" "$WORK/out/" true "'$WORK/My Tools/'"
run_batch "$WORK/keys"
expect_equal "unpacker folder quoted: exit status" 0 "$STATUS"
expect_equal "unpacker folder quoted: the message offered" 1 \
  "$(grep -ac $'^Titulo: Nuevo\r$' "$WORK/transcript")"

# --- A viewer that does not exist.
new_workspace
{ message Primero; message Segundo; } >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" "$WORK/no-such-viewer" "$PKUNZIP_FOLDER"
printf 'arch.zip\rscarta\rs\rs' >"$WORK/keys"
run_batch "$WORK/keys"

expect_equal "missing viewer: exit status" 1 "$STATUS"
expect_equal "missing viewer: the run ends with Illegal function call" 1 \
  "$(grep -ac '^Illegal function call in module VORN14   at address ' "$WORK/transcript")"
expect_equal "missing viewer: no keep question" 0 \
  "$(grep -ac 'Conserva este archivo' "$WORK/transcript")"
expect_equal "missing viewer: the next message is not offered" 0 \
  "$(grep -ac 'Segundo' "$WORK/transcript")"
printf 'Primero\r\nHola\r\n/EX\r\n%s' "$banner" >"$WORK/expected.extract"
expect_bytes "missing viewer: the extract file is complete" "$WORK/expected.extract" \
  "$WORK/out/carta.txt"
expect_equal "missing viewer: no title log line" 0 "$(wc -c <"$WORK/out/fwd.id")"
expect_equal "missing viewer: the line on standard error" \
  "vorn: the viewer could not be run: the command line \"$WORK/no-such-viewer $WORK/out/carta.txt\" ended with status 127 (the shell found no such command); check the viewer command (value 3 in vorn.ini), \"$WORK/no-such-viewer\"; the extract file $WORK/out/carta.txt is complete" \
  "$(last_stderr_line)"

# --- A viewer that runs and exits non-zero, as pagers do: the run goes on.
new_workspace
message Primero >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" false "$PKUNZIP_FOLDER"
printf 'arch.zip\rscarta\rs\r' >"$WORK/keys"
run_batch "$WORK/keys"

expect_equal "viewer exiting 1: exit status" 0 "$STATUS"
expect_equal "viewer exiting 1: nothing on standard error" "" "$(cat "$WORK/stderr")"
printf 'Primero\r\r\n' >"$WORK/expected.log"
expect_bytes "viewer exiting 1: the keep question was asked" "$WORK/expected.log" \
  "$WORK/out/fwd.id"
finish
