#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole runs of vorn in batch mode on generated forward files: walks that skip every message
# timed against grep -c on the same file, with the peak memory of a 1 GB forward file and of
# a single 50 MB line; extractions timed against as many bare
# starts of the viewer, runs beside folders of 1,000 and 3,000 long-named files against runs
# beside none, and start-up to the first prompt against /bin/true, with what a crowded source
# folder adds beside what it adds to `ls -f` of it.
#
#   bench/whole_run.sh            # 32 MB and 320 MB walked, 5,000 messages extracted
#   WALK_MESSAGES=5000 WALK_SIZES="1 4" COPY_MESSAGES=500 ROUNDS=3 bench/whole_run.sh
#   HUGE_SIZE=0 bench/whole_run.sh   # without the 1 GB forward file
#   ROUNDS=5 FOLDER_MESSAGES=1000 STARTUP_BATCH=50 bench/whole_run.sh
#
# VORN_BINARY names the program (build/vorn by default); KEEP=1 keeps the scratch folder.
# VORN_BASELINE names another build of it (an earlier commit's), whose walks are timed in the
# same rounds, the two taking turns at going first:
#
#   VORN_BASELINE=/tmp/old/vorn COPY_MESSAGES=10 ROUNDS=1 FOLDER_MESSAGES=10 HUGE_SIZE=0 \
#     bench/whole_run.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${VORN_BINARY:-$root/build/vorn}
baseline=${VORN_BASELINE:-}
copy_messages=${COPY_MESSAGES:-5000}

fail() {
  echo "whole_run: $*" >&2
  exit 1
}
[ -x "$binary" ] || fail "$binary is not built; run make first"
[ -z "$baseline" ] || [ -x "$baseline" ] || fail "$baseline (VORN_BASELINE) is not a program"
for tool in awk zip unzip grep cat; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done
gnu_time=
if /usr/bin/time -f %M -o /dev/null true 2>/dev/null; then
  gnu_time=/usr/bin/time
else
  echo "whole_run: /usr/bin/time (package time) not found: no peak memory column" >&2
fi

# A short folder name: folders pass through the DOS name rules and into command lines.
work=$(mktemp -d /tmp/vbench.XXX)
if [ -n "${KEEP:-}" ]; then
  echo "scratch folder: $work"
else
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/tools"
cp "$root/tools/pkunzip" "$work/tools/pkunzip"

# generate COUNT FILE: COUNT messages in forward format with CR LF line ends; bodies of 20 to
# 40 lines of 64 characters, about 2,100 bytes a message.
generate() {
  awk -v count="$1" 'BEGIN {
    filler = "texto de relleno, con una coma, para la prueba de la red de pa"
    for (i = 1; i <= count; i++) {
      printf "SB ALL @ WW < N%dCALL $%06d_N%dCALL\r\n", i % 10, i, i % 10
      printf "Mensaje de prueba numero %d\r\n", i
      printf "R:260403/%04dZ %d@N%dCALL.#MAD.ESP.EU LinFBB7.00\r\n", i % 2400, i, i % 10
      printf "\r\n"
      lines = 20 + (i * 13) % 21
      for (j = 1; j <= lines; j++) printf "%06d.%02d %s\r\n", i, j, substr(filler, 1, 54)
      printf "/EX\r\n"
    }
  }' >"$2"
}

# prepare NAME COUNT VIEWER: a run folder with NAME.zip holding the member fwd, and vorn.ini.
prepare() {
  local folder=$work/$1
  mkdir -p "$folder/in" "$folder/out" "$folder/staging"
  generate "$2" "$work/$1.fwd"
  ln "$work/$1.fwd" "$folder/staging/fwd"
  (cd "$folder/staging" && zip -q -X "../in/$1.zip" fwd)
  rm -rf "$folder/staging"
  printf '%s\r\n' "$folder/in/" "$folder/out/" "$3" "$work/tools/" >"$folder/vorn.ini"
}

# peak_kb INPUT OUTPUT COMMAND...: runs it once, giving the largest peak memory in kilobytes
# of the command and the processes it waited for (0 without GNU time).
peak_kb() {
  local input=$1 output=$2
  shift 2
  if [ -z "$gnu_time" ]; then
    "$@" <"$input" >"$output" || true
    echo 0
    return
  fi
  "$gnu_time" -f '%M' -o "$work/time" "$@" <"$input" >"$output" || true
  # GNU time puts a line of its own first when the command failed.
  tail -n 1 "$work/time"
}

checks_failed=0
unpacked() {  # name: whether the run left the generated forward file in its source folder
  if cmp -s "$work/$1.fwd" "$work/$1/in/fwd"; then echo same; else echo different; fi
}
count() {  # pattern file: lines matching, 0 for a missing file
  if [ -f "$2" ]; then grep -c -- "$1" "$2" || true; else echo 0; fi
}
size_of() {  # file: bytes, "missing" for a missing file
  if [ -f "$1" ]; then wc -c <"$1"; else echo missing; fi
}
check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then
    echo "  check: $1: $3"
  else
    echo "  CHECK FAILED: $1: expected $2, got $3"
    checks_failed=1
  fi
}

echo "Generating $copy_messages messages in $work ..."
prepare copy "$copy_messages" true


# --- Each section below: ratios against an anchor timed in the same run, in interleaved
# rounds: each ratio the median of the rounds' own ratios, each time the median of its rounds.

# timed COMMAND...: runs it, leaving its wall time in microseconds in $elapsed.
timed() {
  local start=${EPOCHREALTIME/./}
  "$@"
  elapsed=$((${EPOCHREALTIME/./} - start))
}
median() {  # microsecond counts, one per argument
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# pairwise ROUNDS_A ROUNDS_B: the median of the ratios of rounds taken side by side, each
# argument a list of microsecond counts in round order.
pairwise() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, " ")
    split(b, y, " ")
    for (i = 1; i <= n; i++) r[i] = x[i] / y[i]
    for (i = 2; i <= n; i++) {
      v = r[i]
      for (j = i - 1; j > 0 && r[j] > v; j--) r[j + 1] = r[j]
      r[j + 1] = v
    }
    printf "%.2f", (n % 2) ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
  }'
}
row() {  # label, microseconds
  printf '  %-40s %10.1f ms\n' "$1" "$(awk -v u="$2" 'BEGIN { print u / 1000 }')"
}
ratio_row() {  # label, ratio, target
  printf '  %-40s %10s   (at most %s)\n' "$1" "$2" "$3"
}

rounds=${ROUNDS:-3}
walk_rounds=${WALK_ROUNDS:-15}
walk_messages=${WALK_MESSAGES:-15000}  # about 32 MB
read -r -a walk_sizes <<<"${WALK_SIZES:-1 10}"
huge_size=${HUGE_SIZE:-32}  # copies of the walked file in the 1 GB forward file
startup_batch=${STARTUP_BATCH:-50}
folder_messages=${FOLDER_MESSAGES:-1000}

# run_copy NAME: the whole batch run of folder NAME, its output folder emptied of extracts.
run_copy() {
  rm -f "$work/$1/out/ALL.txt" "$work/$1/out/fwd.id"
  env -C "$work/$1" "$binary" <"$work/$1.keys" >"$work/$1/transcript"
}
# spawns NAME: as many `sh -c 'true FILE'` as folder NAME's run starts its viewer.
spawns() {
  xargs -d '\n' -n 1 sh -c <"$work/$1.spawns" >/dev/null
}
# starts NAME: $startup_batch runs of vorn in folder NAME up to its first prompt, where the
# input ends (an error end, so a failing exit status).
starts() {
  local i
  cd "$work/$1"
  for ((i = 0; i < startup_batch; i++)); do "$binary" </dev/null >/dev/null 2>&1 || true; done
  cd "$work"
}
trues() {
  local i
  for ((i = 0; i < startup_batch; i++)); do /bin/true </dev/null >/dev/null; done
}
# lists NAME: as many `ls -f` of folder NAME's source folder: what reading its names costs
# a program that does nothing else with them.
lists() {
  local i
  for ((i = 0; i < startup_batch; i++)); do ls -f "$work/$1/in" >/dev/null; done
}
# copy_keys NAME COUNT: the keys extracting COUNT messages of NAME.zip into ALL.txt, and the
# viewer command lines the run starts.
copy_keys() {
  {
    printf '%s.zip\r' "$1"
    awk -v count="$2" 'BEGIN { for (i = 0; i < count; i++) printf "sALL\r\r" }'
  } >"$work/$1.keys"
  awk -v count="$2" -v file="$work/$1/out/ALL.txt" \
    'BEGIN { for (i = 0; i < count; i++) print "true " file }' >"$work/$1.spawns"
}
# crowd FOLDER COUNT: COUNT long names sharing their first letters, none of them an archive.
crowd() {
  local i
  for ((i = 1; i <= $2; i++)); do : >"$1/boletin_de_la_red_numero_$i.txt"; done
}

echo
echo "Every message extracted into one file ($copy_messages messages, viewer true), $rounds rounds:"
copy_keys copy "$copy_messages"
vorn_times=() anchor_times=()
for ((round = 0; round < rounds; round++)); do
  timed run_copy copy
  vorn_times+=("$elapsed")
  timed spawns copy
  anchor_times+=("$elapsed")
done
vorn_us=$(median "${vorn_times[@]}")
anchor_us=$(median "${anchor_times[@]}")
row "vorn, whole run" "$vorn_us"
row "$copy_messages x sh -c 'true FILE'" "$anchor_us"
ratio_row "ratio" "$(pairwise "${vorn_times[*]}" "${anchor_times[*]}")" 1.1
printf '  %-40s %10.1f us\n' "vorn's own work a message" \
  "$(awk -v a="$vorn_us" -v b="$anchor_us" -v n="$copy_messages" 'BEGIN { print (a - b) / n }')"
check "forward file unpacked by the run" same "$(unpacked copy)"
check "closing banners" "$copy_messages" \
  "$(count '^\*\{22\} FIN del TXT \*\{23\}'$'\r''$' "$work/copy/out/ALL.txt")"
check "title log lines" "$copy_messages" "$(count $'\r\r$' "$work/copy/out/fwd.id")"

echo
echo "Long-named files in the output folder ($folder_messages messages extracted), $rounds rounds:"
sizes=(0 1000 3000)
for size in "${sizes[@]}"; do
  prepare "out$size" "$folder_messages" true
  crowd "$work/out$size/out" "$size"
  copy_keys "out$size" "$folder_messages"
done
declare -A size_times=()
for ((round = 0; round < rounds; round++)); do
  for size in "${sizes[@]}"; do
    timed run_copy "out$size"
    size_times[$size]+=" $elapsed"
  done
done
for size in "${sizes[@]}"; do
  # shellcheck disable=SC2086
  size_us=$(median ${size_times[$size]})
  row "$size files: whole run" "$size_us"
  [ "$size" = 0 ] ||
    ratio_row "$size files against none" "$(pairwise "${size_times[$size]}" "${size_times[0]}")" 1.2
done
check "extracts with 3000 files beside them" "$folder_messages" \
  "$(count '^\*\{22\} FIN del TXT \*\{23\}'$'\r''$' "$work/out3000/out/ALL.txt")"

echo
echo "Start-up to the first prompt ($startup_batch runs a sample), $rounds rounds:"
for size in "${sizes[@]}"; do
  prepare "in$size" 10 true
  crowd "$work/in$size/in" "$size"
done
declare -A start_times=() list_times=()
true_times=()
for ((round = 0; round < rounds; round++)); do
  timed trues
  true_times+=("$elapsed")
  for size in "${sizes[@]}"; do
    timed starts "in$size"
    start_times[$size]+=" $elapsed"
    timed lists "in$size"
    list_times[$size]+=" $elapsed"
  done
done
true_us=$(median "${true_times[@]}")
row "/bin/true, one run" "$((true_us / startup_batch))"
for size in "${sizes[@]}"; do
  # shellcheck disable=SC2086
  size_us=$(median ${start_times[$size]})
  row "vorn, $size files in the source folder" "$((size_us / startup_batch))"
  if [ "$size" = 0 ]; then
    ratio_row "against /bin/true" "$(pairwise "${start_times[$size]}" "${true_times[*]}")" 2.5
  else
    ratio_row "against no files" "$(pairwise "${start_times[$size]}" "${start_times[0]}")" 1.2
    # shellcheck disable=SC2086
    printf '  %-40s %10.2f ms\n' "  more than none, vorn" \
      "$(awk -v a="$size_us" -v b="$(median ${start_times[0]})" -v n="$startup_batch" \
        'BEGIN { print (a - b) / n / 1000 }')"
    # shellcheck disable=SC2086
    printf '  %-40s %10.2f ms\n' "  more than none, ls -f of the folder" \
      "$(awk -v a="$(median ${list_times[$size]})" -v b="$(median ${list_times[0]})" \
        -v n="$startup_batch" 'BEGIN { print (a - b) / n / 1000 }')"
  fi
done
check "first prompt reached" 1 \
  "$( (env -C "$work/in3000" "$binary" </dev/null 2>/dev/null || true) | grep -c 'Archivo a descomprimir')"

echo
echo "Every message skipped, the forward file in place (unpacker: true), $walk_rounds rounds:"
# walk_folder NAME REPEATS: a run folder whose source folder holds the forward file, REPEATS
# copies of the generated one, already unpacked, and an archive to list.
walk_folder() {
  local folder=$work/$1 i
  mkdir -p "$folder/in" "$folder/out"
  : >"$folder/in/$1.zip"
  for ((i = 0; i < $2; i++)); do cat "$work/walk.fwd"; done >"$folder/in/fwd"
  # On disk before the rounds, so that no writeback of it runs while they are timed.
  sync "$folder/in/fwd"
  printf '%s\r\n' "$folder/in/" "$folder/out/" true "$work/still/" >"$folder/vorn.ini"
  {
    printf '%s.zip\r' "$1"
    awk -v count="$((walk_messages * $2))" 'BEGIN { for (i = 0; i < count; i++) printf "n" }'
  } >"$work/$1.keys"
}
run_walk() {  # name [program transcript]
  env -C "$work/$1" "${2:-$binary}" <"$work/$1.keys" >"$work/$1/${3:-transcript}"
}
grep_count() {
  grep -c '^/EX' "$work/$1/in/fwd" >"$work/$1/count"
}
questions() {  # name [transcript]: the questions the run asked
  grep -ao 'Extraigo ? {s/n/Esc=Fin}' "$work/$1/${2:-transcript}" | wc -l
}
mkdir -p "$work/still"
ln -sf "$(type -P true)" "$work/still/pkunzip"
generate "$walk_messages" "$work/walk.fwd"
for size in "${walk_sizes[@]}"; do
  name=walk$size
  walk_folder "$name" "$size"
  vorn_times=() anchor_times=() baseline_times=()
  for ((round = 0; round < walk_rounds; round++)); do
    rm -f "$work/$name/transcript" "$work/$name/baseline.transcript"
    if [ -n "$baseline" ] && ((round % 2 == 1)); then
      timed run_walk "$name" "$baseline" baseline.transcript
      baseline_times+=("$elapsed")
    fi
    timed run_walk "$name"
    vorn_times+=("$elapsed")
    if [ -n "$baseline" ] && ((round % 2 == 0)); then
      timed run_walk "$name" "$baseline" baseline.transcript
      baseline_times+=("$elapsed")
    fi
    timed grep_count "$name"
    anchor_times+=("$elapsed")
  done
  vorn_us=$(median "${vorn_times[@]}")
  anchor_us=$(median "${anchor_times[@]}")
  megabytes=$(awk -v b="$(wc -c <"$work/$name/in/fwd")" 'BEGIN { printf "%.0f", b / 1e6 }')
  row "$megabytes MB: vorn, whole run" "$vorn_us"
  row "$megabytes MB: grep -c '^/EX' fwd > count" "$anchor_us"
  ratio_row "$megabytes MB: ratio" "$(pairwise "${vorn_times[*]}" "${anchor_times[*]}")" 2
  if [ -n "$baseline" ]; then
    row "$megabytes MB: baseline, whole run" "$(median "${baseline_times[@]}")"
    ratio_row "$megabytes MB: against the baseline" \
      "$(pairwise "${vorn_times[*]}" "${baseline_times[*]}")" 1.05
  fi
  check "$megabytes MB: questions asked" "$((walk_messages * size))" "$(questions "$name")"
  [ -z "$baseline" ] || check "$megabytes MB: questions the baseline asked" \
    "$((walk_messages * size))" "$(questions "$name" baseline.transcript)"
  check "$megabytes MB: terminators counted by grep" "$((walk_messages * size))" \
    "$(cat "$work/$name/count")"
  check "$megabytes MB: title log bytes" 0 "$(size_of "$work/$name/out/fwd.id")"
  rm -f "$work/$name/in/fwd" "$work/$name/transcript" "$work/$name/baseline.transcript"
done

echo
echo "Peak memory (at most 4 MiB on every input):"
peak_row() {  # label, kilobytes
  printf '  %-40s %10.1f MB\n' "$1" "$(awk -v k="$2" 'BEGIN { print k / 1024 }')"
}
if [ "$huge_size" -gt 0 ]; then
  walk_folder huge "$huge_size"
  kilobytes=$(peak_kb "$work/huge.keys" "$work/huge/transcript" env -C "$work/huge" "$binary")
  peak_row "$(($(wc -c <"$work/huge/in/fwd") / 1000000)) MB forward file, every message skipped" \
    "$kilobytes"
  check "huge file: questions asked" "$((walk_messages * huge_size))" "$(questions huge)"
  check "huge file: peak under 4 MiB" yes "$([ "$kilobytes" -lt 4096 ] && echo yes || echo no)"
  rm -rf "$work/huge"
fi
# One message whose body is a single line of 50 MB, commas every 64 bytes, then a message
# after it.
walk_folder line 0
awk 'BEGIN {
  printf "SB ALL @ WW < N1CALL $000001_N1CALL\r\nUna sola linea\r\n"
  piece = "texto de relleno de la linea larga sin fin que no acaba nunca"
  for (i = 0; i < 800000; i++) printf "%s, ", substr(piece, 1, 60)
  printf "\r\n/EX\r\nSB ALL @ WW < N2CALL $000002_N2CALL\r\nDespues\r\nbody\r\n/EX\r\n"
}' >"$work/line/in/fwd"
printf 'line.zip\rnn' >"$work/line.keys"
kilobytes=$(peak_kb "$work/line.keys" "$work/line/transcript" env -C "$work/line" "$binary")
peak_row "single 50 MB line, skipped" "$kilobytes"
check "single line: questions asked" 2 "$(questions line)"
check "single line: peak under 4 MiB" yes "$([ "$kilobytes" -lt 4096 ] && echo yes || echo no)"

exit "$checks_failed"
