#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A run started with SIGHUP and SIGINT ignored (nohup, a job a script started in the background)
# leaves them ignored: both reach it at the question and it goes on to its normal end. Its
# commands get them ignored too.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
require_tools zip unzip

new_workspace
forward_file "$FIRST_MESSAGE" >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
rm "$WORK/fwd"
# The viewer notes which signals it was started with ignored.
printf '#!/bin/sh\ngrep SigIgn /proc/self/status >"%s/viewer.ignored"\n' "$WORK" >"$WORK/viewer"
chmod +x "$WORK/viewer"
write_settings "$WORK/src/" "$WORK/out/" "$WORK/viewer" "$PKUNZIP_FOLDER"

mkfifo "$WORK/keys"
(cd "$WORK" && trap '' HUP INT && exec "$VORN_BINARY" <"$WORK/keys" >"$WORK/transcript" 2>"$WORK/stderr") &
VPID=$!
exec 3>"$WORK/keys"
printf 'arch.zip\r' >&3
at_question() { grep -qaF 'Extraigo ? {s/n/Esc=Fin}' "$WORK/transcript"; }
poll at_question || echo "FAIL no question"
kill -HUP "$VPID"
kill -INT "$VPID"
sleep 0.3
expect_equal "still running after SIGHUP and SIGINT" yes "$(runs "$VPID" && echo yes || echo no)"
printf 'scarta\rs\r' >&3
exec 3>&-
poll ended "$VPID" || kill -KILL "$VPID"
wait "$VPID"
expect_equal "a normal end" 0 "$?"
expect_equal "nothing on standard error" "" "$(cat "$WORK/stderr")"
expect_equal "the title log" "$(printf 'Primer mensaje\r\r\n')" "$(cat "$WORK/out/fwd.id")"
# SigIgn is a hexadecimal mask: bit 0 is SIGHUP, bit 1 SIGINT.
mask=$(awk '{print $2}' "$WORK/viewer.ignored")
expect_equal "the viewer started with SIGHUP and SIGINT ignored" 3 "$((0x$mask & 3))"
finish
