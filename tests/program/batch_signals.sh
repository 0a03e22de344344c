#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Batch runs ended from outside: SIGHUP, SIGTERM and SIGINT at each prompt, while the unpacker
# and the viewer run, while a full pipe holds the output, while the forward file is a FIFO
# nobody writes and while a skip or a copy reads one that never ends; SIGPIPE when the reader of the output goes; a file-size limit. Keys come from
# a FIFO the test writes to, so each signal comes at a known moment. Every byte written before
# the signal is on disk, nothing the run started is left, and the run dies of the signal.
# Also a forward file that another program changes while a question waits for its key.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

question=$'Extraigo ? {s/n/Esc=Fin}\r\n'
name_prompt='Nombre para el Archivo Destino'
keep_question='Conserva este archivo. (s/n)?'

new_workspace
forward_file "$FIRST_MESSAGE" "$SECOND_MESSAGE" >"$WORK/fwd"
make_archive arch.zip "$WORK/fwd"
cp "$WORK/fwd" "$WORK/fwd.plain"
rm "$WORK/fwd"
mkdir -p "$WORK/tools"
printf 'Primer mensaje\r\r\n' >"$WORK/expected.log"

# Leaves a subshell with the standard handles only, as vorn's own descriptors are what counts.
close_extra_descriptors() {
  local fd
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null
  done
  return 0
}

# start_run: vorn in WORK, its keys from the FIFO WORK/keys (held open on descriptor 3), its
# output to WORK/transcript unless OUTPUT names another file.
start_run() {
  rm -f "$WORK/keys" "$WORK/transcript" "$WORK/"*.pids "$WORK/"*.fds "$WORK/out/"*
  mkfifo "$WORK/keys"
  if [ -n "${OUTPUT:-}" ]; then
    (cd "$WORK" && close_extra_descriptors && exec "$VORN_BINARY" <"$WORK/keys" >"$OUTPUT" 2>"$WORK/stderr") &
  else
    # Through a pipe, so that no limit on vorn's files cuts its output short.
    rm -f "$WORK/transcript.pipe"
    mkfifo "$WORK/transcript.pipe"
    cat "$WORK/transcript.pipe" >"$WORK/transcript" &
    (cd "$WORK" && close_extra_descriptors && exec "$VORN_BINARY" <"$WORK/keys" >"$WORK/transcript.pipe" 2>"$WORK/stderr") &
  fi
  VPID=$!
  exec 3>"$WORK/keys"
}

keys() { printf "$1" >&3; }

transcript_has() { grep -qaF -- "$1" "$WORK/transcript"; }
# The run's output ends with TEXT: the run waits right after it.
transcript_ends_with() { tail -c "${#1}" "$WORK/transcript" 2>/dev/null | cmp -s - <(printf '%s' "$1"); }
wait_for_prompt() { poll transcript_ends_with "$1" || { echo "FAIL no \"$1\" at the end"; cat -A "$WORK/transcript" | tail -5; exit 1; }; }
file_exists() { [ -s "$1" ]; }
# Whether the process runs vorn and is blocked in the kernel at a wait matching PATTERN.
blocked_in() {
  [ "$(readlink "/proc/$1/exe")" = "$(readlink -f "$VORN_BINARY")" ] &&
    grep -qE "$2" "/proc/$1/wchan" 2>/dev/null
}

# end_by SIGNAL WHAT: sends SIGNAL and checks that the run dies of it within a few seconds.
end_by() {
  kill -s "$1" "$VPID"
  if ! poll ended "$VPID"; then
    echo "FAIL $2: still running after SIG$1, in $(cat "/proc/$VPID/wchan")"
    failures=$((failures + 1))
    kill -KILL "$VPID"
  fi
  wait "$VPID"
  STATUS=$?
  exec 3>&-
  expect_equal "$2: died of SIG$1" "$((128 + $(kill -l "$1")))" "$STATUS"
}

# To the second message's question with the first message extracted and kept: the title
# log's line is in its buffer.
to_second_question() {
  keys 'arch.zip\r'
  wait_for_prompt "$question"
  keys 'scarta\r'
  wait_for_prompt "$keep_question "
  keys 's\r'
  wait_for_prompt "Titulo: Segundo"$'\r\n\r\n'"$question"
}

expect_first_extract_kept() {
  expect_equal "$1: the title log line on disk" "$(cat "$WORK/expected.log")" "$(cat "$WORK/out/fwd.id")"
  expect_equal "$1: the extract complete" 1 "$(grep -c 'FIN del TXT' "$WORK/out/carta.txt")"
}

write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"

# --- at each prompt, by each signal
for signal in HUP TERM INT; do
  start_run
  wait_for_prompt "Archivo a descomprimir: "
  end_by "$signal" "$signal at the archive prompt"
  expect_equal "$signal at the archive prompt: the opening screen on disk" 1 \
    "$(grep -c 'Archivo a descomprimir: $' "$WORK/transcript")"

  start_run
  to_second_question
  end_by "$signal" "$signal at the question"
  expect_first_extract_kept "$signal at the question"

  start_run
  to_second_question
  keys 's'
  wait_for_prompt "$name_prompt "
  keys 'ot'
  end_by "$signal" "$signal at the name prompt"
  expect_first_extract_kept "$signal at the name prompt"
  expect_equal "$signal at the name prompt: no second extract" absent \
    "$([ -e "$WORK/out/ot.txt" ] && echo present || echo absent)"

  start_run
  to_second_question
  keys 'sotra\r'
  wait_for_prompt "$keep_question "
  end_by "$signal" "$signal at the keep question"
  expect_first_extract_kept "$signal at the keep question"
  expect_equal "$signal at the keep question: second extract complete" 1 \
    "$(grep -c 'FIN del TXT' "$WORK/out/otra.txt")"
done

# --- the viewer and the unpacker inherit only the standard handles, and none is left a
# zombie after it ran
waiting_command "$WORK/tools/viewer" viewer
printf '#!/bin/sh\nls -l /proc/self/fd >"%s/unpacker.fds"\nexec "%spkunzip" "$@"\n' \
  "$WORK" "$PKUNZIP_FOLDER" >"$WORK/tools/pkunzip"
chmod +x "$WORK/tools/pkunzip"
write_settings "$WORK/src/" "$WORK/out/" "$WORK/tools/viewer" "$WORK/tools/"
start_run
keys 'arch.zip\r'
wait_for_prompt "$question"
expect_equal "no zombie after the unpacker" "" "$(cat /proc/$VPID/task/*/children)"
keys 'scarta\r'
poll command_started viewer || echo "FAIL the viewer did not start"
kill $(cat "$WORK/viewer.pids")
wait_for_prompt "$keep_question "
expect_equal "no zombie after the viewer" "" "$(cat /proc/$VPID/task/*/children)"
own_descriptors() { grep -- '->' "$1" | grep -v ' -> /proc/' | awk '{print $(NF-2)}' | sort -n | tr '\n' ' '; }
expect_equal "the unpacker's descriptors" "0 1 2 " "$(own_descriptors "$WORK/unpacker.fds")"
expect_equal "the viewer's descriptors" "0 1 2 " "$(own_descriptors "$WORK/viewer.fds")"
end_by TERM "after the commands"
expect_gone viewer "after the commands"

# --- while the unpacker and the viewer run: each is given the signal and its moment, and
# one that ignores it is ended all the same
for kind in plain stubborn; do
  for signal in HUP TERM; do
    waiting_command "$WORK/tools/pkunzip" unpacker "$kind"
    write_settings "$WORK/src/" "$WORK/out/" true "$WORK/tools/"
    start_run
    keys 'arch.zip\r'
    poll command_started unpacker || echo "FAIL the unpacker did not start"
    end_by "$signal" "$signal while a $kind unpacker runs"
    expect_gone unpacker "$signal while a $kind unpacker runs"

    cp "$PKUNZIP_FOLDER/pkunzip" "$WORK/tools/pkunzip"
    waiting_command "$WORK/tools/viewer" viewer "$kind"
    write_settings "$WORK/src/" "$WORK/out/" "$WORK/tools/viewer" "$WORK/tools/"
    start_run
    keys 'arch.zip\r'
    wait_for_prompt "$question"
    keys 'scarta\r'
    poll command_started viewer || echo "FAIL the viewer did not start"
    end_by "$signal" "$signal while a $kind viewer runs"
    expect_gone viewer "$signal while a $kind viewer runs"
    expect_equal "$signal while a $kind viewer runs: the extract complete" 1 \
      "$(grep -c 'FIN del TXT' "$WORK/out/carta.txt")"
  done
done

# --- the forward file a FIFO: its open, then its read, block until the signal
printf '#!/bin/sh\nrm -f "%s/src/fwd"; mkfifo "%s/src/fwd"\n' "$WORK" "$WORK" >"$WORK/tools/pkunzip"
chmod +x "$WORK/tools/pkunzip"
write_settings "$WORK/src/" "$WORK/out/" true "$WORK/tools/"
for signal in HUP TERM INT; do
  start_run
  wait_for_prompt "Archivo a descomprimir: "
  keys 'arch.zip\r'
  poll blocked_in "$VPID" 'fifo|partner' || echo "FAIL not blocked opening the FIFO: $(cat /proc/$VPID/wchan)"
  end_by "$signal" "$signal while the forward file's open waits"

  start_run
  wait_for_prompt "Archivo a descomprimir: "
  keys 'arch.zip\r'
  poll blocked_in "$VPID" 'fifo|partner' || echo "FAIL not blocked opening the FIFO"
  exec 4>"$WORK/src/fwd"
  printf 'SB ALL @ WW < N0' >&4
  poll blocked_in "$VPID" 'pipe_read' || echo "FAIL not blocked reading the FIFO: $(cat /proc/$VPID/wchan)"
  end_by "$signal" "$signal while the forward file's read waits"
  exec 4>&-
done

# --- reads that never block: a forward file whose second message has a body without end (a
# hole of a TiB, read as NULs), and one that is a link to /dev/urandom. The skip or the copy
# that reads it goes on until the signal, which ends it with every file closed.
{
  echo '#!/bin/sh'
  echo "rm -f \"$WORK/src/fwd\""
  echo "cp \"$WORK/fwd.plain\" \"$WORK/src/fwd\""
  echo "printf 'SB ALL @ WW < N2CALL \$1003_N2CALL\\r\\nSin fin\\r\\n' >>\"$WORK/src/fwd\""
  echo "truncate -s 1T \"$WORK/src/fwd\""
} >"$WORK/tools/pkunzip"
chmod +x "$WORK/tools/pkunzip"
write_settings "$WORK/src/" "$WORK/out/" true "$WORK/tools/"
# What the run has read so far, in bytes.
bytes_read() { awk '$1 == "rchar:" { print $2 }' "/proc/$VPID/io"; }
# The run has read MORE bytes since BEFORE.
reads_on() { [ "$(bytes_read)" -gt $(($1 + $2)) ]; }
expect_reading_on() { # BEFORE MORE WHAT
  poll reads_on "$1" "$2" || { echo "FAIL $3: not reading on"; failures=$((failures + 1)); }
}
endless_read() { # SIGNAL WHAT KEYS: the third message's question answered with KEYS
  local before
  start_run
  to_second_question
  keys 'n'
  wait_for_prompt "Titulo: Sin fin"$'\r\n\r\n'"$question"
  before=$(bytes_read)
  keys "$3"
  expect_reading_on "$before" $((64 << 20)) "$2"
  end_by "$1" "$2"
  expect_first_extract_kept "$2"
}
for signal in HUP TERM INT; do
  endless_read "$signal" "$signal while a skip reads a body without end" n
done
endless_read TERM "TERM while a copy reads a body without end" 'sfin\r'
expect_equal "TERM while a copy reads a body without end: the title in the extract" \
  "Sin fin" "$(head -n 1 "$WORK/out/fin.txt" | tr -d '\r')"

printf '#!/bin/sh\nrm -f "%s/src/fwd"; ln -s /dev/urandom "%s/src/fwd"\n' "$WORK" "$WORK" >"$WORK/tools/pkunzip"
start_run
keys 'arch.zip\r'
wait_for_prompt "$question"
before=$(bytes_read)
# Keys to spare, should the bytes ever hold a terminator and a next question.
keys "$(printf 'n%.0s' $(seq 100))"
# A character device is read a byte at a time.
expect_reading_on "$before" $((1 << 20)) "TERM while a skip reads /dev/urandom"
end_by TERM "TERM while a skip reads /dev/urandom"

# --- the output a full pipe: the listing's writes block until the signal
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
(cd "$WORK/src" && touch $(seq -f 'a%04g.zip' 1 4000))
for signal in HUP TERM INT; do
  rm -f "$WORK/output"
  mkfifo "$WORK/output"
  exec 5<>"$WORK/output" # a reader that never reads
  OUTPUT="$WORK/output" start_run
  poll blocked_in "$VPID" 'pipe_write|poll' || echo "FAIL not blocked writing: $(cat /proc/$VPID/wchan)"
  end_by "$signal" "$signal while the listing waits for the output"
  exec 5>&-
done
rm -f "$WORK/src/"a[0-9]*.zip

# --- the reader of the output goes: the run ends by SIGPIPE, the buffered title log on disk
rm -f "$WORK/output"
mkfifo "$WORK/output"
exec 5<>"$WORK/output"
OUTPUT="$WORK/output" start_run
drained_to() { timeout 0.2 cat <&5 >>"$WORK/transcript"; transcript_ends_with "$1"; }
keys 'arch.zip\rscarta\rs\r'
poll drained_to "Titulo: Segundo"$'\r\n\r\n'"$question" || echo "FAIL no second question"
exec 5<&-
keys 's'
end_by_itself() { # WHAT: the run ends without a signal from outside
  poll ended "$VPID" || { echo "FAIL $1: still running"; failures=$((failures + 1)); kill -KILL "$VPID"; }
  wait "$VPID"
  STATUS=$?
  exec 3>&-
}
end_by_itself "reader gone"
expect_equal "reader gone: died of SIGPIPE" 141 "$STATUS"
expect_first_extract_kept "reader gone"

# --- a file-size limit: the extract's write fails as a full disk does, and the run reports it
start_run
keys 'arch.zip\r'
wait_for_prompt "$question"
prlimit --pid "$VPID" --fsize=40
keys 'scarta\r'
end_by_itself "file-size limit"
expect_equal "file-size limit: not killed by it" exited "$([ "$STATUS" -lt 128 ] && echo exited || echo "killed by $((STATUS - 128))")"
expect_equal "file-size limit: the report" 1 "$(grep -ac 'Disk full in module VORN14' "$WORK/transcript")"

# --- the forward file changed by another program while the first question waits for its key
# (truncated, rewritten in place, grown): the walk goes on with the file as it is then, and
# nothing read ahead of the question is used
mkdir -p "$WORK/staging"
long_messages 30 "$WORK/staging/fwd"
make_archive long.zip "$WORK/staging/fwd"
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
questions() { grep -ac 'Extraigo ? {s/n/Esc=Fin}' "$WORK/transcript"; }
# at_first_question WHAT CHANGE KEYS: the run on long.zip, CHANGE made to the forward file at
# the first question, then KEYS given and the input ended.
at_first_question() {
  start_run
  keys 'long.zip\r'
  wait_for_prompt "$question"
  eval "$2"
  keys "$3"
  exec 3>&-
  end_by_itself "$1"
  expect_equal "$1: a normal end" 0 "$STATUS"
  expect_equal "$1: nothing on standard error" "" "$(cat "$WORK/stderr")"
}

at_first_question "truncated at the question" ': >"$WORK/src/fwd"' 'nnn'
expect_equal "truncated at the question: one message, then the end" 1 "$(questions)"

at_first_question "rewritten with its first message alone" \
  'long_messages 1 "$WORK/src/fwd"' 'scarta\rs\rnnn'
expect_equal "rewritten with its first message alone: one message, then the end" 1 "$(questions)"
expect_equal "rewritten with its first message alone: the extract whole" "1 1 0" \
  "$(grep -c 'linea 48 del mensaje 01' "$WORK/out/carta.txt") $(grep -c 'FIN del TXT' \
    "$WORK/out/carta.txt") $(grep -c 'mensaje 02' "$WORK/out/carta.txt")"

at_first_question "rewritten with other messages" \
  'long_messages 3 "$WORK/src/fwd.new"; sed "s/del mensaje/del otro/" "$WORK/src/fwd.new" >"$WORK/src/fwd"' \
  'nsotro\rs\rnnn'
expect_equal "rewritten with other messages: the walk of the new file" 3 "$(questions)"
expect_equal "rewritten with other messages: the extract holds the new bytes only" "48 0" \
  "$(grep -c 'del otro 02' "$WORK/out/otro.txt") $(grep -c 'del mensaje' "$WORK/out/otro.txt")"

at_first_question "grown at the question" \
  'printf "SB ALL @ WW < N0CALL\r\nNuevo\r\nfinal\r\n/EX\r\n" >>"$WORK/src/fwd"' \
  "$(printf 'n%.0s' $(seq 40))"
expect_equal "grown at the question: every message and the new one" "31 1" \
  "$(questions) $(grep -ac 'Titulo: Nuevo' "$WORK/transcript")"
finish
