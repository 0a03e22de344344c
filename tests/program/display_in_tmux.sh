#!/usr/bin/env bash
# The terminal display in a real tmux pane of 80x25: what the pane shows must equal the
# headless grid's rows for the same drawing, with the text that stood there before kept.
set -euo pipefail

probe="${VORN_BUILD_DIR:?}/display_probe"
command -v tmux >/dev/null || { echo "tmux is needed for this test"; exit 1; }
[ -x "$probe" ] || { echo "no $probe"; exit 1; }

work=$(mktemp -d)
socket="vorn-display-$$"
tmx() { LC_ALL=C.UTF-8 tmux -u -L "$socket" -f "$work/tmux.conf" "$@"; }
trap 'tmx kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
printf 'set -g status off\nset -g escape-time 0\n' >"$work/tmux.conf"

failures=0
fail() { echo "FAIL [$scene]: $*"; failures=$((failures + 1)); }

waitFor() {  # file, seconds
  for _ in $(seq 1 $(($2 * 20))); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# The pane's rows as text and, while it is visible, where its cursor stands.
capture() {
  tmx capture-pane -p -t "$scene" | sed 's/ *$//'
  if [ "$(tmx display -p -t "$scene" '#{cursor_flag}')" = 1 ]; then
    echo "cursor $(tmx display -p -t "$scene" '#{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1}')"
  fi
}

compare() {  # expected file, what, whether the cursor is shown
  capture >"$work/$scene.pane.$2"
  if [ "$3" = shown ]; then cp "$1" "$work/$scene.grid.$2"; else head -n 25 "$1" >"$work/$scene.grid.$2"; fi
  if ! diff -u "$work/$scene.grid.$2" "$work/$scene.pane.$2" >"$work/$scene.diff.$2"; then
    fail "the pane differs from the headless grid ($2):"
    cat "$work/$scene.diff.$2"
  fi
}

for scene in keep scroll clear; do
  for i in 1 2 3 4 5 6; do echo "earlier line $i of the shell"; done >"$work/$scene.earlier"
  script="stty -g >'$work/$scene.modes.before'; cat '$work/$scene.earlier';"
  script+=" '$probe' $scene '$work/$scene.earlier' '$work/$scene.expected';"
  script+=" stty -g >'$work/$scene.modes.after'; touch '$work/$scene.done'; sleep 60"
  tmx new-session -d -s "$scene" -x 80 -y 25 "sh -c \"$script\""
  if ! waitFor "$work/$scene.expected.drawn" 10; then
    fail "the probe did not draw"
    continue
  fi
  size=$(tmx display -p -t "$scene" '#{pane_width}x#{pane_height}')
  [ "$size" = 80x25 ] || fail "pane is $size"
  compare "$work/$scene.expected.drawn" drawn hidden
  if [ "$scene" = keep ]; then
    for i in 1 2 3 4 5 6; do
      line=$(sed -n "${i}p" "$work/$scene.pane.drawn")
      [ "$line" = "earlier line $i of the shell" ] || fail "row $i lost the earlier text: '$line'"
    done
  fi
  tmx send-keys -t "$scene" x
  if ! waitFor "$work/$scene.done" 10; then
    fail "the probe did not end after a key"
    continue
  fi
  compare "$work/$scene.expected.ended" ended shown
  cmp -s "$work/$scene.modes.before" "$work/$scene.modes.after" ||
    fail "the terminal modes were not given back"
  tmx kill-session -t "$scene"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "display in tmux: all scenes match"
