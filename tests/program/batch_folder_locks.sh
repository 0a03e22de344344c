#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One run per folder: while a run waits at a prompt, a second run on its output folder, on its
# source folder, or on the one folder that is both, ends at once with status 1, the report and
# a line naming the folder and the first run, and writes and unpacks nothing; the first run
# goes on as if alone. The locks go with a run that dies of SIGTERM, and neither the unpacker
# nor the viewer a run starts holds a descriptor of a locked folder.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

report=$'\r\nPermission denied in module VORN14   at address XXXX:XXXX\r\n'

new_workspace
message "Primer mensaje" >"$WORK/fwd"
(cd "$WORK" && zip -q -j "$WORK/arch.zip" fwd)
rm "$WORK/fwd"

# folders NAME SOURCE OUTPUT: a working folder WORK/NAME whose vorn.ini names WORK/SOURCE and
# WORK/OUTPUT, the archive in the source folder.
folders() {
  mkdir -p "$WORK/$1" "$WORK/$2" "$WORK/$3"
  cp "$WORK/arch.zip" "$WORK/$2/"
  printf '%s\r\n%s\r\n%s\r\n%s\r\n' "$WORK/$2/" "$WORK/$3/" "${VIEWER:-true}" \
    "${UNPACKER:-$PKUNZIP_FOLDER}" >"$WORK/$1/vorn.ini"
}
# refused WHAT NAME FOLDER SETTING: the run in WORK/NAME, with an earlier title log in its
# output folder, ends at once: the report, the line naming FOLDER (value SETTING) and the
# waiting run, its files as they were.
refused() {
  local output source before
  source=$(sed -n 1p "$WORK/$2/vorn.ini" | tr -d '\r')
  output=$(sed -n 2p "$WORK/$2/vorn.ini" | tr -d '\r')
  printf 'earlier\r\n' >"${output}fwd.id"
  before=$(ls -A "$source" "$output")
  (cd "$WORK/$2" && printf 'arch.zip\r\033' | timeout 20 "${VORN_RUN[@]}" >"$WORK/$2.transcript" 2>"$WORK/$2.stderr")
  expect_equal "$1: exit status" 1 "$?"
  expect_equal "$1: the report alone" "${report}x" \
    "$(LC_ALL=C sed -E 's/[0-9A-F]{4}:[0-9A-F]{4}/XXXX:XXXX/' "$WORK/$2.transcript"; printf x)"
  local folder="the source folder $3 (value 1" pid=${RUN_PID[first]}
  [ "$4" = 2 ] && folder="the output folder $3 (value 2"
  expect_equal "$1: the line" "vorn: another vorn run (process $pid) is working in $folder in vorn.ini); one run at a time works in a folder, and this one stopped before unpacking or writing anything" \
    "$(cat "$WORK/$2.stderr")"
  expect_equal "$1: the earlier title log kept" "earlier" "$(tr -d '\r' <"${output}fwd.id")"
  expect_equal "$1: nothing unpacked or written" "$before" "$(ls -A "$source" "$output")"
  rm "${output}fwd.id"
}
# The first run, waiting at its archive prompt, then led through one extraction to its end.
start_first() { # NAME
  start_waiting_run first "$WORK/$1"
  wait_for_output first "Archivo a descomprimir: "
}
finish_first() { # WHAT OUTPUT
  send_keys first 'arch.zip\r'
  wait_for_output first $'Extraigo ? {s/n/Esc=Fin}\r\n'
  send_keys first 'scarta\rs\r'
  end_run first
  expect_equal "$1: the first run's exit status" 0 "$STATUS"
  expect_equal "$1: the first run's title log" "Primer mensaje" "$(tr -d '\r' <"$WORK/$2/fwd.id")"
  expect_equal "$1: the first run's extract" 1 "$(grep -c 'FIN del TXT' "$WORK/$2/carta.txt")"
}

# --- two runs, one output folder
folders one src1 out
folders two src2 out
start_first one
refused "second run on the output folder" two "$WORK/out/" 2
finish_first "second run on the output folder" out
rm -f "$WORK/out/"* "$WORK/src1/fwd"

# --- two runs, one source folder, where the unpacker would replace the forward file
folders three src1 out3
start_first one
refused "second run on the source folder" three "$WORK/src1/" 1
finish_first "second run on the source folder" out
rm -f "$WORK/out/"* "$WORK/src1/fwd"

# --- one folder for source and output: one lock for both, and a second run refused
folders both shared shared
start_first both
refused "second run on the shared folder" both "$WORK/shared/" 1
finish_first "one folder for both" shared
rm -f "$WORK/shared/"{fwd,fwd.id,carta.txt}

# --- the first run dies of a signal at its prompt, one it acts on or SIGKILL: its locks go
# with it
for signal in TERM KILL; do
  start_first one
  kill -s "$signal" "${RUN_PID[first]}"
  end_run first
  expect_equal "SIG$signal at the prompt: died of it" "$((128 + $(kill -l "$signal")))" "$STATUS"
  (cd "$WORK/two" && printf 'arch.zip\r\033' | timeout 20 "${VORN_RUN[@]}" >"$WORK/two.transcript" 2>"$WORK/two.stderr")
  expect_equal "after SIG$signal: a run on the same output folder works" 0 "$?"
  expect_equal "after SIG$signal: nothing on standard error" "" "$(cat "$WORK/two.stderr")"
  rm -f "$WORK/out/"* "$WORK/src2/fwd"
done

# --- the commands a run starts: the unpacker (through a pkunzip that lists its descriptors)
# and the viewer hold none on the run's folders
mkdir -p "$WORK/tools"
printf '#!/bin/sh\nls -l /proc/$$/fd >"%s/unpacker.fds"\nexec "%s/pkunzip" "$@"\n' \
  "$WORK" "$PKUNZIP_FOLDER" >"$WORK/tools/pkunzip"
printf '#!/bin/sh\nls -l /proc/$$/fd >"%s/viewer.fds"\n' "$WORK" >"$WORK/tools/viewer"
chmod +x "$WORK/tools/pkunzip" "$WORK/tools/viewer"
VIEWER="$WORK/tools/viewer" UNPACKER="$WORK/tools/" folders four src4 out4
(cd "$WORK/four" && printf 'arch.zip\rscarta\rs\r' | timeout 20 "${VORN_RUN[@]}" >"$WORK/four.transcript" 2>"$WORK/four.stderr")
expect_equal "commands: exit status" 0 "$?"
for command in unpacker viewer; do
  expect_equal "commands: the $command ran" 1 "$([ -s "$WORK/$command.fds" ] && echo 1)"
  expect_equal "commands: the $command holds no descriptor of a locked folder" "" \
    "$(grep -E -- "-> $WORK/(src4|out4)/?\$" "$WORK/$command.fds")"
done
finish
