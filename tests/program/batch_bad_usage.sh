#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An argument the program does not take: exit status 2, a complaint on standard error, no run.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
new_workspace
(cd "$WORK" && timeout 20 "$VORN_BINARY" --bogus </dev/null >"$WORK/transcript" 2>"$WORK/stderr")
expect_equal "bad usage: exit status" 2 $?
expect_equal "bad usage: nothing on standard output" "" "$(cat "$WORK/transcript")"
expect_equal "bad usage: the complaint" "vorn: unexpected argument '--bogus'" "$(head -n 1 "$WORK/stderr")"
finish
