#!/usr/bin/env bash
# A signal that comes after the last wait, while the normal end closes the title log, still
# ends the run by that signal; everything written before it is on disk and in the transcript.
source "$VORN_SOURCE_DIR/tests/support/program_case.bash"
require_tools zip unzip

set_up_case "$VORN_SOURCE_DIR/tests/program/cases/main_road"
cp -R "$CASE" "$RUN/case"
CASE=$RUN/case
echo $((128 + $(kill -l TERM))) >"$CASE/status"
{
  echo "LD_PRELOAD=$VORN_SIGNAL_AT_CLOSE_LIBRARY"
  echo "VORN_SIGNAL_AT_CLOSE=/out/fwd.id"
  # The first close is the look at the title log when the run starts; the second, the end's.
  echo "VORN_SIGNAL_AT_CLOSE_NTH=2"
  # The sanitized program wants its runtime first; the preloaded close comes before it.
  echo "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
} >"$CASE/env"
run_case_binary
check_case
finish
