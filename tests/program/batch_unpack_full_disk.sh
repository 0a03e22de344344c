#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A source folder on a small file system: when the archive does not fit, the unpacker never
# waits for an answer (its question would read the program's own input, here a pipe that
# stays open) and says that no space is left; on one mounted read-only it says so. Neither
# points at the unpacker folder, and nothing of the archive is left.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: mounting a small file system needs root"
  exit 77
fi
new_workspace
if ! mount -t tmpfs -o size=256k tmpfs "$WORK/src" 2>"$WORK/mount.err"; then
  echo "SKIPPED: no tmpfs can be mounted here: $(cat "$WORK/mount.err")"
  exit 77
fi
AT_EXIT='umount "$WORK/src"'

# A stored member of random bytes takes as much room unpacked as in the archive.
mkdir "$WORK/sent"
message Lleno >"$WORK/sent/fwd"
head -c 160000 /dev/urandom >"$WORK/sent/picture.bin"
(cd "$WORK/sent" && zip -q -0 "$WORK/src/big.zip" picture.bin fwd)
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"

# run_on_open_input KEYS: a batch run whose input is a pipe the test keeps open after KEYS, so
# that anything that reads it past them waits until the run's time is up.
run_on_open_input() {
  rm -f "$WORK/input"
  mkfifo "$WORK/input"
  (cd "$WORK" && timeout 20 "${VORN_RUN[@]}" <"$WORK/input" >"$WORK/transcript" 2>"$WORK/stderr") &
  local run=$!
  exec 3>"$WORK/input"
  printf '%s' "$1" >&3
  wait "$run"
  STATUS=$?
  exec 3>&-
}

unpacker_line() {  # ARCHIVE STATUS
  printf 'vorn: unpacking %s failed: the command line "%spkunzip %s %s" ended with status %s; no forward file is read; the unpacker ran, and its own message says why it failed' \
    "$1" "$PKUNZIP_FOLDER" "$WORK/src/$1" "$WORK/src/" "$2"
}

run_on_open_input $'big.zip\rs'
expect_equal "full disk: exit status, no wait" 1 "$STATUS"
expect_equal "full disk: File not found" 1 \
  "$(grep -ac '^File not found in module VORN14   at address ' "$WORK/transcript")"
expect_equal "full disk: the unpacker's reason, and the program's line" \
  "pkunzip: $WORK/src/big.zip: no space left in $WORK/src/
$(unpacker_line big.zip 50)" "$(cat "$WORK/stderr")"
expect_equal "full disk: the source folder holds the archive alone" big.zip "$(ls -A "$WORK/src")"

mount -o remount,ro "$WORK/src"
run_on_open_input $'big.zip\rs'
expect_equal "read-only folder: exit status" 1 "$STATUS"
expect_equal "read-only folder: the unpacker's reason, and the program's line" \
  "pkunzip: $WORK/src/: nothing can be unpacked there (Read-only file system)
$(unpacker_line big.zip 1)" "$(cat "$WORK/stderr")"
finish
