#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make demo from a tree and into a folder whose paths hold a space and a quote: the demo's
# vorn.ini names the shipped tools so that the shell reads their folder back as it is, and
# the sample archive is unpacked, walked and extracted.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
for tool in zip unzip less iconv; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

new_workspace
tree="$WORK/it's my tree"
mkdir -p "$tree"
cp -R "$VORN_SOURCE_DIR/demo" "$VORN_SOURCE_DIR/tools" "$tree/"
run="$WORK/demo run"
printf 'demo.zip\rnsCARTA\r\r\033' >"$WORK/keys"
(VORN_BINARY=$VORN_BINARY VORN_DEMO_DIR=$run sh "$tree/demo/run-demo.sh" <"$WORK/keys" \
  >"$WORK/transcript" 2>"$WORK/stderr")
STATUS=$?

expect_equal "demo in folders with a space and a quote: exit status" 0 "$STATUS"
expect_equal "demo: nothing on standard error" "" "$(cat "$WORK/stderr")"
expect_equal "demo: the second message extracted" 1 \
  "$(grep -ac $'^Nombre para el Archivo Destino CARTA\r$' "$WORK/transcript")"
expect_equal "demo: the extract file kept" present \
  "$([ -s "$run/out/CARTA.txt" ] && echo present || echo absent)"
expect_equal "demo: its title in the title log" 1 "$(grep -ac . "$run/out/fwd.id")"
finish
