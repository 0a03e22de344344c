#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A batch run started from an interactive shell: with standard input and output redirected it
# writes nothing to the terminal it was started from, and its transcript is the one it gives
# without a terminal.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
require_tools script

new_workspace
printf 'SB ALL @ WW < N0CALL $1\r\nUno\r\nhola\r\n/EX\r\n' >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
printf 'arch.zip\rscarta\rs\r' >"$WORK/keys"

run_batch "$WORK/keys"
sed -E 's/^ [0-9]+ Bytes free/ N Bytes free/' "$WORK/transcript" >"$WORK/without-terminal"
rm -f "$WORK/out/"*

# script(1) gives the run a pseudo-terminal as its controlling terminal and copies what
# reaches that terminal to its own standard output.
(cd "$WORK" && timeout 20 script -q -e -c "'$VORN_BINARY' <keys >transcript 2>stderr" /dev/null \
  </dev/null >"$WORK/terminal")
expect_equal "under a terminal: status" 0 $?
expect_equal "under a terminal: nothing written to it" "" "$(od -An -c "$WORK/terminal")"
sed -E 's/^ [0-9]+ Bytes free/ N Bytes free/' "$WORK/transcript" >"$WORK/with-terminal"
expect_bytes "under a terminal: the transcript" "$WORK/without-terminal" "$WORK/with-terminal"
expect_equal "under a terminal: the extract" present "$([ -s "$WORK/out/carta.txt" ] && echo present)"

finish
