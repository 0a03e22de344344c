#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The error address follows the source tree, not the folder it was built in: a copy of the tree
# built in another folder gives the same report address for the same failure, and its binary
# names neither folder.
source "$VORN_SOURCE_DIR/tests/support/program_case.bash"
require_tools cmake
cases=$VORN_SOURCE_DIR/tests/program/cases

copy=$(mktemp -d /tmp/vorncopy.XXXXXX)
trap 'rm -rf "$copy"' EXIT
mkdir "$copy/tree"
tar -C "$VORN_SOURCE_DIR" --exclude='./build*' --exclude=./.git --exclude=./demo-run -cf - . |
  tar -C "$copy/tree" -xf -
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if ! { cmake -S "$copy/tree" -B "$copy/out" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug \
  -DBUILD_TESTING=OFF >"$copy/log" 2>&1 &&
  cmake --build "$copy/out" --target vorn -j 4 >>"$copy/log" 2>&1; }; then
  cat "$copy/log"
  echo "FAIL the copy did not build"
  exit 1
fi

address() {  # BINARY: the address of the settings-missing report
  set_up_case "$cases/settings_missing"
  VORN_BINARY=$1 run_case_binary
  grep -ao 'at address [0-9A-F:]*' "$RUN/stdout"
  rm -rf "$WORK" "$RUN"
}
here=$(address "$VORN_BINARY")
there=$(address "$copy/out/vorn")
expect_equal "an address was reported" 1 "$([ -n "$here" ] && echo 1)"
expect_equal "the same address from a build in another folder" "$here" "$there"
expect_equal "the copy's binary names no folder of its build" 0 \
  "$(grep -ac -e "$copy" "$copy/out/vorn")"

finish
