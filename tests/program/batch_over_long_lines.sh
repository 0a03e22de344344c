#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A 40,000-byte line where a header stands and in a body being skipped: the run ends with
# "Illegal function call", and the line on standard error names the forward file, the message
# and the limit.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

# run_long WHAT FORWARD-BYTES EXPECTED-PLACE: one run skipping every message it is offered.
run_long() {
  new_workspace
  printf '%b' "$2" | perl -pe 's/LONG/"x" x 40000/e' >"$WORK/fwd"
  make_archive arch.zip "$WORK/fwd"
  rm "$WORK/fwd"
  write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
  printf 'arch.zip\rnn' >"$WORK/keys"
  run_batch "$WORK/keys"
  expect_equal "$1: exit status" 1 "$STATUS"
  expect_equal "$1: the report" 1 \
    "$(grep -ac $'^Illegal function call in module VORN14   at address [0-9A-F]\\{4\\}:[0-9A-F]\\{4\\}\r$' "$WORK/transcript")"
  expect_equal "$1: the line on standard error" \
    "vorn: the forward file $WORK/src/fwd holds a line or item longer than the 32,766 bytes a read can take, in $3" \
    "$(cat "$WORK/stderr")"
}

run_long "a long line where the second header stands" \
  'SB ALL @ WW < N0CALL $1\r\nPrimero\r\nuno\r\n/EX\r\n\r\nLONG\r\nSegundo\r\n/EX\r\n' \
  "the header of message 2"
run_long "a long line in a body being skipped" \
  'SB ALL @ WW < N0CALL $1\r\nPrimero\r\nuno\r\nLONG\r\n/EX\r\n' \
  "the body of message 1"
run_long "a long line in a body of a unix file" \
  'SB ALL @ WW < N0CALL $1\nPrimero\n/EX\nSB ALL @ WW < N0CALL $2\nSegundo\nLONG\n/EX\n' \
  "the body of message 2"

finish
