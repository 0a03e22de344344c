# SPDX-License-Identifier: MIT
# Helpers for the whole-program tests in a real terminal: the binary runs in a tmux pane of
# 80 by 25 on a server of its own, keys come from send-keys, the screen from capture-pane.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
require_tools tmux

TMUX_SOCKET="vorn-$(basename "$0" .sh)-$$"
PANE=vorn:0.0
SHELL_PROMPT='READY$ '

tx() { tmux -L "$TMUX_SOCKET" "$@"; }

# Stops the test at once: the rest of it depends on what did not happen.
fatal() {
  echo "FAIL $*"
  echo "---- screen ----"
  tx capture-pane -p -t "$PANE" 2>/dev/null | cat -n
  echo "----------------"
  exit 1
}

# start_terminal [NAME=VALUE...]: a new workspace and a pane of exactly 80x25 running a plain
# bash in it, with only the given variables beside the usual few in its environment. The
# shell has no line editing of its own, so it leaves the terminal's modes as it finds them.
start_terminal() {
  [ -n "${WORK:-}" ] || new_workspace
  AT_EXIT='tx kill-server >/dev/null 2>&1'
  tmux -L "$TMUX_SOCKET" -f /dev/null new-session -d -x 80 -y 25 -s vorn -c "$WORK" \
    env -i PATH="$PATH" HOME="$WORK" TERM=tmux-256color LESSHISTFILE=- HISTFILE=/dev/null V="$VORN_BINARY" \
    "$@" PS1="$SHELL_PROMPT" bash --norc --noprofile --noediting ||
    fatal "tmux server did not start"
  tx set -g status off >/dev/null
  tx set -g default-size 80x25 >/dev/null
  tx resize-window -t vorn -x 80 -y 25 >/dev/null
  local size
  size=$(tx display -p -t "$PANE" '#{pane_width}x#{pane_height}')
  [ "$size" = 80x25 ] || fatal "pane is $size, not 80x25"
  wait_for_text "${SHELL_PROMPT% }"
}

# type_text TEXT: the characters of TEXT as keys, nothing taken as a key name.
type_text() { tx send-keys -t "$PANE" -l "$1"; }

# press KEY...: tmux key names (Enter, Escape, Left, C-Left, BSpace, ...).
press() { tx send-keys -t "$PANE" "$@"; }

# The screen as the pane shows it, 25 rows, trailing blanks dropped.
screen() { tx capture-pane -p -t "$PANE"; }

# row N: the text of row N (counted from 1).
row() { screen | sed -n "${1}p"; }

# The cursor as "row column", counted from 1.
cursor() { tx display -p -t "$PANE" '#{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1}'; }

cursor_shown() { tx display -p -t "$PANE" '#{cursor_flag}'; }

screen_has() { screen | grep -qF -- "$1"; }
row_is() { [ "$(row "$1")" = "$2" ]; }
cursor_is() { [ "$(cursor)" = "$1 $2" ]; }

wait_for_text() { poll screen_has "$1" || fatal "no \"$1\" on the screen"; }
wait_for_row() { poll row_is "$1" "$2" || fatal "row $1 is not \"$2\""; }
wait_for_cursor() { poll cursor_is "$1" "$2" || fatal "cursor not at $1 $2 but at $(cursor)"; }

expect_row() { expect_equal "$1: row $2" "$3" "$(row "$2")"; }
output_is() {
  local wanted=$1
  shift
  [ "$("$@")" = "$wanted" ]
}

# expect_soon WHAT EXPECTED COMMAND...: waits a little for COMMAND to print EXPECTED, since
# the screen's text can come a moment before the cursor's place and look.
expect_soon() {
  local what=$1 wanted=$2
  shift 2
  WAIT_SECONDS=3 poll output_is "$wanted" "$@"
  expect_equal "$what" "$wanted" "$("$@")"
}

expect_cursor() { expect_soon "$1: cursor" "$2 $3" cursor; }

line_is() { row_is "$1" "$2" && cursor_is "$1" "$3"; }

# expect_line WHAT ROW TEXT COLUMN: waits until row ROW reads TEXT with the cursor on it in
# COLUMN. A miss is counted and the test goes on.
expect_line() {
  if WAIT_SECONDS=3 poll line_is "$2" "$3" "$4"; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected row $2 [$3] cursor at column $4;" \
      "got [$(row "$2")] cursor at $(cursor)"
    failures=$((failures + 1))
  fi
}

# expect_screen WHAT EXPECTEDFILE: the whole pane against a file of up to 25 rows; the digits
# of the free-space line are masked as N.
expect_screen() {
  local expected actual
  expected=$(cat "$2")
  actual=$(screen | sed -E 's/^ [0-9]+ Bytes free$/ N Bytes free/')
  # Both without their trailing empty rows, as $( ) drops them.
  if [ "$expected" = "$actual" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    diff <(printf '%s\n' "$expected" | cat -n) <(printf '%s\n' "$actual" | cat -n)
    failures=$((failures + 1))
  fi
}

# start_vorn: runs the binary from the pane, under a plain sh that keeps its exit status in
# WORK/rc and the terminal's modes before and after in WORK/stty.before and WORK/stty.after.
# The interactive shell would put back the modes of a job that a signal ended; this sh does
# not, so what the program left behind is what is seen.
start_vorn() {
  # shellcheck disable=SC2016
  type_text 'sh -c '"'"'stty -a >stty.before; "$V"; echo $? >rc; stty -a >stty.after'"'"
  press Enter
}

# The process id of the running binary, under the sh under the pane's shell.
vorn_pid() {
  local shell_pid runner pid
  shell_pid=$(tx display -p -t "$PANE" '#{pane_pid}')
  runner=$(pgrep -P "$shell_pid" -x sh) || return 1
  pid=$(pgrep -P "$runner" -x "$(basename "$VORN_BINARY" | cut -c1-15)") || return 1
  echo "$pid"
}

run_ended() { [ -s "$WORK/rc" ] && [ -s "$WORK/stty.after" ]; }

# press_to_return KEY: answers "Hit any key to return to system". Keys that come during the
# pause after the prompt do not count, so the key is pressed again while the run goes on.
press_to_return() {
  wait_for_text "Hit any key to return to system"
  sleep 0.4
  local tries
  for tries in 1 2 3; do
    press "$1"
    WAIT_SECONDS=2 poll run_ended && return 0
  done
  fatal "no key ended the wait"
}

# wait_for_end: the run is over and the shell has written what start_vorn asked of it.
wait_for_end() {
  poll run_ended || fatal "the run did not end"
  wait_for_text "${SHELL_PROMPT% }"
}

# expect_terminal_restored WHAT: the terminal is in the modes it had before the run, with the
# cursor shown.
expect_terminal_restored() {
  expect_bytes "$1: terminal modes as before the run" "$WORK/stty.before" "$WORK/stty.after"
  expect_equal "$1: canonical input and echo" "icanon echo" \
    "$(tr ' ' '\n' <"$WORK/stty.after" | grep -xE 'icanon|echo' | tr '\n' ' ' | sed 's/ $//')"
  expect_soon "$1: cursor shown" 1 cursor_shown
}

# forward_archive NAME MESSAGE...: a zip NAME in src/ holding the forward file "fwd" made of the
# MESSAGEs, each a printf format of one whole message.
forward_archive() {
  local name=$1
  shift
  mkdir -p "$WORK/staging"
  forward_file "$@" >"$WORK/staging/fwd"
  make_archive "$name" "$WORK/staging/fwd"
  rm -rf "$WORK/staging"
}

# standard_settings VIEWER: source src/, output out/, the shipped pkunzip.
standard_settings() {
  write_settings "$WORK/src/" "$WORK/out/" "$1" "$PKUNZIP_FOLDER"
}

# open_archive NAME: at the archive prompt, types NAME and Enter and waits for the first
# message's question.
open_archive() {
  wait_for_text "Archivo a descomprimir:"
  type_text "$1"
  press Enter
  wait_for_text "Extraigo ? {s/n/Esc=Fin}"
}

# extract_as NAME: at a message's question, extracts it as NAME and waits for the keep question.
extract_as() {
  press s
  wait_for_text "Nombre para el Archivo Destino"
  type_text "$1"
  press Enter
  wait_for_text "Conserva este archivo. (s/n)?"
}
