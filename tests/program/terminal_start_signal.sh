#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SIGHUP, SIGTERM and SIGINT while the program asks a terminal that never answers where its
# cursor is, at start-up: the run dies of the signal, the terminal's modes are put back and
# the cursor is not left hidden.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
: "${VORN_BUILD_DIR:?VORN_BUILD_DIR must name the build folder}"

new_workspace
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
for signal in HUP TERM INT; do
  number=$(kill -l "$signal")
  outcome=$(cd "$WORK" && "$VORN_BUILD_DIR/silent_terminal" "$number" "$VORN_BINARY")
  expect_equal "$signal while the cursor is asked: status" "status: signal $number" "$(sed -n 1p <<<"$outcome")"
  expect_equal "$signal while the cursor is asked: modes" "modes: kept" "$(sed -n 2p <<<"$outcome")"
  expect_equal "$signal while the cursor is asked: cursor" "cursor: shown" "$(sed -n 3p <<<"$outcome")"
done
finish
