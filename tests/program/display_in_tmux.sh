#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The terminal display in a real tmux pane of 80x25: what the pane shows must equal the
# headless grid's rows for the same drawing, with the text that stood there before kept; at
# the end, and when a signal ends the run, the terminal is handed back in its normal mode.
set -euo pipefail

probe="${VORN_BUILD_DIR:?}/display_probe"
command -v tmux >/dev/null || { echo "SKIPPED: tmux is not installed"; exit 77; }
[ -x "$probe" ] || { echo "no $probe"; exit 1; }

work=$(mktemp -d)
socket="vorn-display-$$"
tmx() { LC_ALL=C.UTF-8 tmux -u -L "$socket" -f "$work/tmux.conf" "$@"; }
trap 'tmx kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
printf 'set -g status off\nset -g escape-time 0\n' >"$work/tmux.conf"

failures=0
fail() { echo "FAIL [$name]: $*"; failures=$((failures + 1)); }

waitFor() {  # file, seconds
  for _ in $(seq 1 $(($2 * 20))); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# The pane's rows as text and, while it is visible, where its cursor stands.
capture() {
  tmx capture-pane -p -t "$name" | sed 's/ *$//'
  if [ "$(tmx display -p -t "$name" '#{cursor_flag}')" = 1 ]; then
    echo "cursor $(tmx display -p -t "$name" '#{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1}')"
  fi
}

compare() {  # expected file, what, whether the cursor is shown
  capture >"$work/$name.pane.$2"
  if [ "$3" = shown ]; then
    cp "$1" "$work/$name.grid.$2"
  else
    head -n 25 "$1" >"$work/$name.grid.$2"
  fi
  if ! diff -u "$work/$name.grid.$2" "$work/$name.pane.$2" >"$work/$name.diff.$2"; then
    fail "the pane differs from the headless grid ($2):"
    cat "$work/$name.diff.$2"
  fi
}

# Starts the probe with `scene` in a new pane named `name`, after six lines of earlier text;
# true once the scene is drawn.
start() {  # name, scene
  name=$1
  for i in 1 2 3 4 5 6; do echo "earlier line $i of the shell"; done >"$work/$name.earlier"
  # The shell's own messages ("Terminated") would land in the pane: they go to a file.
  cat >"$work/$name.sh" <<SCRIPT
exec 2>'$work/$name.errors'
stty -g >'$work/$name.modes.before'
cat '$work/$name.earlier'
'$probe' $2 '$work/$name.earlier' '$work/$name.expected'
echo \$? >'$work/$name.status'
stty -g >'$work/$name.modes.after'
touch '$work/$name.done'
sleep 60
SCRIPT
  tmx new-session -d -s "$name" -x 80 -y 25 "sh '$work/$name.sh'"
  if ! waitFor "$work/$name.expected.drawn" 10; then
    fail "the probe did not draw"
    return 1
  fi
  local size
  size=$(tmx display -p -t "$name" '#{pane_width}x#{pane_height}')
  [ "$size" = 80x25 ] || fail "pane is $size"
}

# The probe has ended: its status, and the terminal's modes as they were before it.
ended() {  # name, expected status
  if ! waitFor "$work/$1.done" 10; then
    fail "the probe did not end"
    return 1
  fi
  [ "$(cat "$work/$1.status")" = "$2" ] || fail "status $(cat "$work/$1.status"), not $2"
  cmp -s "$work/$1.modes.before" "$work/$1.modes.after" || fail "the terminal modes were not given back"
}

for scene in keep scroll clear; do
  start "$scene" "$scene" || continue
  compare "$work/$name.expected.drawn" drawn hidden
  if [ "$scene" = keep ]; then
    for i in 1 2 3 4 5 6; do
      line=$(sed -n "${i}p" "$work/$name.pane.drawn")
      [ "$line" = "earlier line $i of the shell" ] || fail "row $i lost the earlier text: '$line'"
    done
  fi
  if [ "$scene" = keep ]; then
    # A resize while the probe waits for a key: the whole copy is drawn again at once; the
    # earlier text, which the copy never knew, is gone with the terminal's rearranging.
    tmx resize-window -t "$name" -x 60 -y 20
    sleep 0.2
    tmx resize-window -t "$name" -x 80 -y 25
    { for i in 1 2 3 4 5 6; do echo; done; sed -n '7,25p' "$work/$name.expected.drawn"; } \
      >"$work/$name.grid.resized"
    for _ in $(seq 1 40); do
      capture >"$work/$name.pane.resized"
      cmp -s "$work/$name.grid.resized" "$work/$name.pane.resized" && break
      sleep 0.05
    done
    diff -u "$work/$name.grid.resized" "$work/$name.pane.resized" ||
      fail "the pane was not drawn again after the resize"
  fi
  tmx send-keys -t "$name" x
  ended "$name" 0 || continue
  if [ "$scene" = keep ]; then  # without the earlier text since the resize
    { for i in 1 2 3 4 5 6; do echo; done; sed -n '7,$p' "$work/$name.expected.ended"; } \
      >"$work/$name.expected.ended.resized"
    compare "$work/$name.expected.ended.resized" ended shown
  else
    compare "$work/$name.expected.ended" ended shown
  fi
  tmx kill-session -t "$name"
done

# SIGTERM while the probe waits for a key: the ending work runs, the terminal is given back
# with its cursor shown and the last screen left on it, and the probe dies of the signal.
if start sigterm keep; then
  kill -TERM "$(cat "$work/sigterm.expected.pid")"
  if ended sigterm 143; then
    [ -e "$work/sigterm.expected.signalled" ] || fail "the ending work did not run"
    [ "$(tmx display -p -t "$name" '#{cursor_flag}')" = 1 ] || fail "the cursor is not shown"
    capture >"$work/sigterm.pane.whole"
    head -n 25 "$work/sigterm.pane.whole" >"$work/sigterm.pane.after"
    head -n 25 "$work/sigterm.expected.drawn" | diff -u - "$work/sigterm.pane.after" ||
      fail "the last screen is not what was drawn"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "display in tmux: all scenes match"
