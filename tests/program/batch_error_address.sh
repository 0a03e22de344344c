#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The address in an error report follows the place of the error: the same place gives the same
# address run after run, another place another address.
source "$VORN_SOURCE_DIR/tests/support/program_case.bash"
cases=$VORN_SOURCE_DIR/tests/program/cases

address() { grep -ao 'at address [0-9A-F:]*' "$RUN/stdout"; }

set_up_case "$cases/settings_missing"
run_case_binary
first=$(address)
run_case_binary
expect_equal "same place, same address" "$first" "$(address)"
rm -rf "$WORK" "$RUN"

set_up_case "$cases/no_forward_file"
run_case_binary
second=$(address)
if [ -n "$first" ] && [ -n "$second" ] && [ "$first" != "$second" ]; then
  echo "ok   other place, other address"
else
  echo "FAIL other place gave [$second], the first [$first]"
  failures=$((failures + 1))
fi
finish
