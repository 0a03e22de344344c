# SPDX-License-Identifier: MIT
# Shared helpers for the whole-program tests: real binary, real files, real unzip.
set -u

: "${VORN_BINARY:?VORN_BINARY must name the vorn binary}"
: "${VORN_SOURCE_DIR:?VORN_SOURCE_DIR must name the source tree}"
PKUNZIP_FOLDER="$VORN_SOURCE_DIR/tools/"
# VORN_EMULATOR, in a cross build: the emulator that runs the target's binaries, its words
# separated by spaces. VORN_RUN is the command that starts vorn.
read -ra VORN_RUN <<<"${VORN_EMULATOR:-}"
VORN_RUN+=("$VORN_BINARY")
failures=0

# require_tools TOOL...: ends the test as skipped (status 77) when a tool it runs is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || {
      echo "SKIPPED: $tool is not installed"
      exit 77
    }
  done
}
# Archives are made with zip and unpacked by the shipped pkunzip, which runs unzip.
require_tools zip unzip

# Scratch paths, removed when the script ends however it ends; AT_EXIT runs first.
SCRATCH=()
AT_EXIT=:
trap 'eval "$AT_EXIT"; rm -rf "${SCRATCH[@]}"' EXIT
remove_at_exit() {
  SCRATCH+=("$@")
}

# A fresh scratch folder with src/ and out/ beside each other; sets WORK.
new_workspace() {
  WORK=$(mktemp -d /tmp/vornprog.XXXXXX)
  remove_at_exit "$WORK"
  mkdir -p "$WORK/src" "$WORK/out"
}

# write_settings SOURCE OUTPUT VIEWER UNZIPFOLDER: one value a line, CR LF ends.
write_settings() {
  printf '%s\r\n%s\r\n%s\r\n%s\r\n' "$1" "$2" "$3" "$4" >"$WORK/vorn.ini"
}

# make_archive NAME FILE...: a real zip in src/ holding the given files under their base names.
make_archive() {
  local name=$1
  shift
  (cd "$(dirname "$1")" && zip -q -j "$WORK/src/$name" "$@")
}

# The two messages most runs walk, each a printf format of one whole message: the first is
# the one extracted, the second the one after it.
FIRST_MESSAGE='SB ALL @ WW < N0CALL $1001_N0CALL\r\nPrimer mensaje\r\nHola\r\n/EX\r\n'
SECOND_MESSAGE='SB ALL @ WW < N1CALL $1002_N1CALL\r\nSegundo\r\nlinea\r\n/EX\r\n'
# forward_file FORMAT...: a forward file of the messages, each a printf format of one whole
# message, on standard output.
forward_file() {
  local message
  for message in "$@"; do
    # shellcheck disable=SC2059
    printf "$message"
  done
}
# message TITLE: a forward file of one message titled TITLE, its body "Hola".
message() {
  printf 'SB ALL @ WW < N0CALL $1_N0CALL\r\n%s\r\nHola\r\n/EX\r\n' "$1"
}

# waiting_command PATH NAME [stubborn]: a command the run starts that lists the descriptors
# it was given in WORK/NAME.fds, then waits: it and the sleep it starts note their process
# ids in WORK/NAME.pids. A stubborn one ignores SIGTERM and SIGHUP, as its sleep does.
waiting_command() {
  {
    echo '#!/bin/sh'
    [ "${3:-}" = stubborn ] && echo "trap '' TERM HUP"
    echo "ls -l /proc/self/fd >\"$WORK/$2.fds\""
    echo "echo \$\$ >\"$WORK/$2.pids\""
    echo "sleep 30 & echo \$! >>\"$WORK/$2.pids\""
    echo 'wait'
  } >"$1"
  chmod +x "$1"
}

# long_messages COUNT FILE: COUNT messages of about 2.8 KB in forward format, titled
# "Mensaje N", each body line naming its message: a forward file of many blocks.
long_messages() {
  awk -v count="$1" 'BEGIN {
    for (i = 1; i <= count; i++) {
      printf "SB ALL @ WW < N0CALL $%04d_N0CALL\r\nMensaje %d\r\n", i, i
      for (j = 1; j <= 48; j++) printf "linea %02d del mensaje %02d, con texto para llenar bloques\r\n", j, i
      printf "/EX\r\n"
    }
  }' >"$2"
}

# run_batch INPUTFILE: runs vorn in WORK with stdin and stdout redirected; sets STATUS.
run_batch() {
  (cd "$WORK" && timeout 20 "${VORN_RUN[@]}" <"$1" >"$WORK/transcript" 2>"$WORK/stderr")
  STATUS=$?
}

# The DOS form of a host folder as the listing heading shows it.
dos_heading() {
  local path=${1#/}
  printf 'C:\\%s' "$(printf '%s' "$path" | tr 'a-z/' 'A-Z\\')"
}

# expect_bytes WHAT EXPECTEDFILE ACTUALFILE
expect_bytes() {
  if cmp -s "$2" "$3"; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    diff <(od -An -c -w16 "$2") <(od -An -c -w16 "$3") | head -40
    failures=$((failures + 1))
  fi
}

expect_equal() {
  if [ "$2" = "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected [$2] got [$3]"
    failures=$((failures + 1))
  fi
}

finish() {
  [ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
}

# poll CONDITION...: runs CONDITION until it succeeds; fails after WAIT_SECONDS.
WAIT_SECONDS=10
poll() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}

# Processes a test's commands start, each noting its id in $WORK/NAME.pids.
runs() { case $(ps -o stat= -p "$1" 2>/dev/null) in '' | Z*) return 1 ;; *) return 0 ;; esac; }
ended() { ! runs "$1"; }
# A command has noted both its process ids.
command_started() { [ -f "$WORK/$1.pids" ] && [ "$(wc -l <"$WORK/$1.pids")" -ge 2 ]; }
# expect_gone NAME WHAT: the command NAME and what it started no longer run.
expect_gone() {
  local pid left=""
  for pid in $(cat "$WORK/$1.pids"); do
    poll ended "$pid" || left="$left $pid"
  done
  expect_equal "$2: nothing of the $1 left" "" "$left"
  for pid in $left; do kill -KILL "$pid"; done
}

# Runs that wait at a prompt while the test acts, each known by a NAME: vorn in FOLDER, its
# keys from the FIFO WORK/NAME.keys, which the test holds open, its output in
# WORK/NAME.transcript and WORK/NAME.stderr.
declare -A RUN_PID=() RUN_KEYS=()
start_waiting_run() { # NAME FOLDER
  local fifo="$WORK/$1.keys" fd
  rm -f "$fifo" "$WORK/$1.transcript" "$WORK/$1.stderr"
  mkfifo "$fifo"
  (cd "$2" && exec "${VORN_RUN[@]}" <"$fifo" >"$WORK/$1.transcript" 2>"$WORK/$1.stderr") &
  RUN_PID[$1]=$!
  exec {fd}>"$fifo"
  RUN_KEYS[$1]=$fd
}
# send_keys NAME TEXT: TEXT (printf escapes read) to the run's keys.
send_keys() { printf "$2" >&"${RUN_KEYS[$1]}"; }
# The run's output ends with TEXT: it waits right after it.
run_output_ends_with() { # NAME TEXT
  tail -c "${#2}" "$WORK/$1.transcript" 2>/dev/null | cmp -s - <(printf '%s' "$2")
}
# wait_for_output NAME TEXT: fails the test when the run's output does not come to end with TEXT.
wait_for_output() {
  poll run_output_ends_with "$1" "$2" && return 0
  echo "FAIL $1: its output does not end with \"$2\""
  tail -c 300 "$WORK/$1.transcript" | cat -A
  failures=$((failures + 1))
  return 1
}
# end_run NAME: closes the run's keys and waits for it; sets STATUS.
end_run() {
  local fd=${RUN_KEYS[$1]}
  exec {fd}>&-
  if ! poll ended "${RUN_PID[$1]}"; then
    echo "FAIL $1: still running after its keys ended"
    failures=$((failures + 1))
    kill -KILL "${RUN_PID[$1]}"
  fi
  wait "${RUN_PID[$1]}"
  STATUS=$?
}
