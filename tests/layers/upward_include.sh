#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The include-order check fails on a tree that holds one upward include, and names that one.
set -u
check=${VORN_SOURCE_DIR:?}/tests/layers/include_order.sh
output=$(bash "$check" "$VORN_SOURCE_DIR/tests/layers/upward/src")
status=$?
expected='base/width.cc:2: includes textfile/lines.h, outside what base may use
1 include(s) against the order of layers'
failures=0
[ "$status" -eq 1 ] || { echo "FAIL exit status: expected 1 got $status"; failures=1; }
[ "$output" = "$expected" ] || { printf 'FAIL report:\n%s\nexpected:\n%s\n' "$output" "$expected"; failures=1; }
[ "$failures" -eq 0 ] && echo "ok   the one upward include is found and named"
exit "$failures"
