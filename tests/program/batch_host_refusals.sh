#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Batch runs whose host refuses something: standard output that cannot be written (a full
# device, a file-size limit, a pipe whose reader left while SIGPIPE is ignored), no free file
# descriptor, standard input that cannot be read. Each ends as an error stop, status 1, with
# one line naming what failed and the host's own reason, and what the run wrote before it is
# on disk whole.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

new_workspace
# A thousand short messages: the transcript grows well past the forward file.
awk 'BEGIN { for (i = 1; i <= 1000; i++) printf "SB ALL @ WW < N0CALL\r\nT%d\r\nlinea\r\n/EX\r\n", i }' >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
# Five thousand of them for a reader that leaves: what is left to write after its first read is
# then more than a pipe holds, however the two are scheduled.
mkdir "$WORK/big"
awk 'BEGIN { for (i = 1; i <= 5000; i++) printf "SB ALL @ WW < N0CALL\r\nT%d\r\nlinea\r\n/EX\r\n", i }' >"$WORK/big/fwd"
make_archive big.zip "$WORK/big/fwd"
rm -r "$WORK/fwd" "$WORK/big"
write_settings "$WORK/src/" "$WORK/out/" cat "$PKUNZIP_FOLDER"
# The first message extracted and kept, every other one skipped.
{
  printf 'arch.zip\rscarta\rs\r'
  awk 'BEGIN { for (i = 0; i < 999; i++) printf "n" }'
} >"$WORK/keys"

# The run with a transcript that takes everything: what the others are held to.
run_batch "$WORK/keys"
expect_equal "clean run: status" 0 "$STATUS"
mkdir "$WORK/clean"
cp "$WORK/transcript" "$WORK/out/carta.txt" "$WORK/out/fwd.id" "$WORK/clean/"

reset_run() { rm -rf "$WORK/out/"* "$WORK/src/fwd" "$WORK/transcript" "$WORK/stderr"; }
# expect_complete WHAT: the extract and the title log are those of the clean run.
expect_complete() {
  expect_bytes "$1: the extract complete" "$WORK/clean/carta.txt" "$WORK/out/carta.txt"
  expect_bytes "$1: the title log complete" "$WORK/clean/fwd.id" "$WORK/out/fwd.id"
}

# --- a full device: the first write of the transcript, made before the unpacker runs
reset_run
(cd "$WORK" && timeout 20 "$VORN_BINARY" <"$WORK/keys" >/dev/full 2>"$WORK/stderr")
expect_equal "/dev/full: status" 1 "$?"
expect_equal "/dev/full: the line" "vorn: cannot write standard output: No space left on device" \
  "$(cat "$WORK/stderr")"
expect_equal "/dev/full: nothing unpacked or written" "" "$(ls "$WORK/out")$(ls "$WORK/src" | grep -v "\.zip$")"

# --- a file-size limit: the transcript is cut at it and the run ends there
reset_run
(ulimit -f 40 && cd "$WORK" && timeout 20 "$VORN_BINARY" <"$WORK/keys" >"$WORK/transcript" 2>"$WORK/stderr")
expect_equal "ulimit -f: status" 1 "$?"
expect_equal "ulimit -f: the line" "vorn: cannot write standard output: File too large" "$(cat "$WORK/stderr")"
expect_equal "ulimit -f: the transcript cut at the limit" 40960 "$(wc -c <"$WORK/transcript")"
# The free space shown may differ between the runs; the rest is the clean run's start.
free_masked() { LC_ALL=C sed -E 's/^ [0-9]+ Bytes free/ N Bytes free/' "$1"; }
free_masked "$WORK/transcript" >"$WORK/cut.masked"
free_masked "$WORK/clean/transcript" | head -c "$(wc -c <"$WORK/cut.masked")" >"$WORK/clean.masked"
expect_bytes "ulimit -f: the transcript up to the limit" "$WORK/clean.masked" "$WORK/cut.masked"
expect_complete "ulimit -f"

# --- SIGPIPE ignored by the invoker and a reader that leaves: the write fails, no signal
reset_run
{
  printf 'big.zip\rscarta\rs\r'
  awk 'BEGIN { for (i = 0; i < 4999; i++) printf "n" }'
} >"$WORK/big.keys"
(trap '' PIPE && cd "$WORK" && timeout 20 "$VORN_BINARY" <"$WORK/big.keys" 2>"$WORK/stderr" |
  grep -a -m1 -c 'Titulo: T2' >"$WORK/reader"
  echo "${PIPESTATUS[0]}" >"$WORK/status")
expect_equal "reader gone, SIGPIPE ignored: status" 1 "$(cat "$WORK/status")"
expect_equal "reader gone, SIGPIPE ignored: the reader saw its line" 1 "$(cat "$WORK/reader")"
expect_equal "reader gone, SIGPIPE ignored: the line" "vorn: cannot write standard output: Broken pipe" \
  "$(cat "$WORK/stderr")"
expect_complete "reader gone, SIGPIPE ignored"

# --- no descriptor left: for the output folder's lock (the source folder's took the one
# left), and, with two more, for reading the output folder while the title log is created (the
# folders' locks and the forward file hold the others); the forward file is in place and the
# interpreter does nothing, as no shell starts with so few. The sanitizers' runtime needs
# descriptors of its own to check memory, so a sanitized build cannot run with so few.
if ldd "$VORN_BINARY" 2>/dev/null | grep -q 'lib[at]san'; then
  echo "skipped prlimit --nofile: a sanitized build"
else
  for limit in 4 6; do
    reset_run
    unzip -q "$WORK/src/arch.zip" -d "$WORK/src"
    # Only the standard handles go with it, so that the limit leaves descriptors free.
    (
      cd "$WORK" || exit 1
      for fd in /proc/$BASHPID/fd/*; do
        fd=${fd##*/}
        [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null
      done
      COMSPEC=/bin/true exec prlimit --nofile=$limit "$VORN_BINARY" <"$WORK/keys" >"$WORK/transcript" 2>"$WORK/stderr"
    )
    expect_equal "prlimit --nofile=$limit: status" 1 "$?"
    expect_equal "prlimit --nofile=$limit: the report" 1 "$(grep -ac '^Too many files in module VORN14' "$WORK/transcript")"
    if [ "$limit" = 4 ]; then
      expect_equal "prlimit --nofile=4: the line" \
        "vorn: cannot lock the output folder (value 2 in vorn.ini): Too many files: $WORK/out/: Too many open files" \
        "$(cat "$WORK/stderr")"
      expect_equal "prlimit --nofile=4: nothing written" "" "$(ls "$WORK/out")"
    else
      expect_equal "prlimit --nofile=6: the line" \
        "vorn: cannot create the title log: Too many files: $WORK/out/fwd.id: Too many open files" \
        "$(cat "$WORK/stderr")"
    fi
  done
fi

# --- standard input that cannot be read (a folder): reported as its end on the screen,
# named for what it is on standard error
reset_run
(cd "$WORK" && timeout 20 "$VORN_BINARY" </ >"$WORK/transcript" 2>"$WORK/stderr")
expect_equal "unreadable input: status" 1 "$?"
expect_equal "unreadable input: the report" 1 "$(grep -ac '^Input past end of file in module VORN14' "$WORK/transcript")"
expect_equal "unreadable input: the line" \
  "vorn: Input past end of file: standard input could not be read: Is a directory" "$(cat "$WORK/stderr")"
finish
