#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The system calls vorn makes of its own for each extraction beside a crowded output folder:
# two batch runs that differ only in how many messages they extract into one file, counted
# with `strace -c` (the program's own process: starting the viewer and waiting for it are
# counted, what the viewer does is not), the difference divided by the extra extractions.
#
#   bench/syscalls.sh                       # 1,000 files beside, 10 and 310 extractions
#   CROWD=3000 FEW=20 MANY=220 bench/syscalls.sh
#
# VORN_BINARY names the program (build/vorn by default); VERBOSE=1 prints the calls by name.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${VORN_BINARY:-$root/build/vorn}
crowd=${CROWD:-1000}
few=${FEW:-10}
many=${MANY:-310}

fail() {
  echo "syscalls: $*" >&2
  exit 1
}
[ -x "$binary" ] || fail "$binary is not built; run make first"
for tool in strace awk zip unzip; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done
[ "$many" -gt "$few" ] || fail "MANY ($many) must be above FEW ($few)"

work=$(mktemp -d /tmp/vsys.XXX)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools" "$work/run/in" "$work/run/out" "$work/staging"
cp "$root/tools/pkunzip" "$work/tools/pkunzip"

awk -v count="$many" 'BEGIN {
  for (i = 1; i <= count; i++) {
    printf "SB ALL @ WW < N1CALL $%06d_N1CALL\r\n", i
    printf "Mensaje %d\r\n", i
    printf "R:260403/1200Z %d@N1CALL.#MAD.ESP.EU LinFBB7.00\r\n\r\n", i
    for (j = 1; j <= 20; j++) printf "%06d.%02d texto de relleno para la prueba\r\n", i, j
    printf "/EX\r\n"
  }
}' >"$work/staging/fwd"
(cd "$work/staging" && zip -q -X "$work/run/in/run.zip" fwd)
for ((i = 1; i <= crowd; i++)); do : >"$work/run/out/boletin_de_la_red_numero_$i.txt"; done
printf '%s\r\n' "$work/run/in/" "$work/run/out/" true "$work/tools/" >"$work/run/vorn.ini"

# calls COUNT: the system calls of a run extracting COUNT messages into ALL.txt.
calls() {
  rm -f "$work/run/in/fwd" "$work/run/out/ALL.txt" "$work/run/out/fwd.id"
  {
    printf 'run.zip\r'
    awk -v count="$1" 'BEGIN { for (i = 0; i < count; i++) printf "sALL\r\r" }'
  } >"$work/keys"
  (cd "$work/run" && strace -c -U name,calls -o "$work/counts.$1" "$binary" \
    <"$work/keys" >"$work/transcript.$1" 2>/dev/null) || true
  [ "$(grep -c '^Mensaje' "$work/run/out/fwd.id" 2>/dev/null || true)" -eq "$1" ] ||
    fail "the run did not extract $1 messages"
  awk '$1 == "total" { print $2 }' "$work/counts.$1"
}

few_calls=$(calls "$few")
many_calls=$(calls "$many")
extra=$((many - few))
echo "$crowd files in the output folder; $few and $many messages extracted:"
printf '  %-36s %8d\n' "system calls, $few extractions" "$few_calls" \
  "system calls, $many extractions" "$many_calls"
printf '  %-36s %8.1f\n' "per extraction" "$(awk -v a="$few_calls" -v b="$many_calls" -v n="$extra" \
  'BEGIN { print (b - a) / n }')"
if [ -n "${VERBOSE:-}" ]; then
  echo "  by name, per extraction:"
  awk -v n="$extra" 'NR == FNR { if ($1 != "total" && $2 ~ /^[0-9]+$/) a[$1] = $2; next }
    $1 != "total" && $2 ~ /^[0-9]+$/ { d = ($2 - a[$1]) / n; if (d != 0) printf "    %-20s %6.1f\n", $1, d }' \
    "$work/counts.$few" "$work/counts.$many"
fi
