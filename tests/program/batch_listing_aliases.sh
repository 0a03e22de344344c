#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Archives whose names are no DOS names (long, UTF-8, a second dot) are listed under their
# aliases beside a plain one: every cell keeps its 18 columns and shows printable text, and
# each listed text, typed at the archive prompt, unpacks that archive.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"

new_workspace
declare -A title=(
  ["a very long archive name.zip"]="Del largo"
  [$'bolet\xc3\xadn.zip']="Del boletin"
  ["dos.puntos.zip"]="De los puntos"
  ["plain.zip"]="Del sencillo"
)
for archive in "${!title[@]}"; do
  message "${title[$archive]}" >"$WORK/fwd"
  (cd "$WORK" && zip -q -j "$WORK/src/$archive" fwd)
done
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"

printf 'plain.zip\r\033' >"$WORK/keys"
run_batch "$WORK/keys"
expect_equal "listing: exit status" 0 "$STATUS"
# The rows between the heading and the free-space line.
LC_ALL=C sed -n '5,/Bytes free/p' "$WORK/transcript" | sed '$d' | tr -d '\r' >"$WORK/rows"
# Four cells fill the row, which leaves one empty row before the free-space line.
expect_equal "listing: four cells of 18 columns on one row, then an empty row" "72 0" \
  "$(LC_ALL=C awk '{ print length($0) }' "$WORK/rows" | tr '\n' ' ' | sed 's/ $//')"
expect_equal "listing: only printable text" 0 "$(LC_ALL=C grep -c '[^ -~]' "$WORK/rows")"
head -n 1 "$WORK/rows" | LC_ALL=C fold -w 18 >"$WORK/cells"
# In byte order of the host names.
printf '%s\n' "AVERYL~1.ZIP      " "BOLETN~1.ZIP      " "DOSPUN~1.ZIP      " \
  "plain   .zip      " >"$WORK/expected.cells"
expect_bytes "listing: each cell, in order" "$WORK/expected.cells" "$WORK/cells"

# Each cell as typed: its name part, then its extension, blanks dropped.
declare -A archive_of=(
  ["AVERYL~1.ZIP"]="a very long archive name.zip"
  ["BOLETN~1.ZIP"]=$'bolet\xc3\xadn.zip'
  ["DOSPUN~1.ZIP"]="dos.puntos.zip"
  ["plain.zip"]="plain.zip"
)
while IFS= read -r cell; do
  typed="$(printf '%s' "${cell:0:8}" | sed 's/ *$//')$(printf '%s' "${cell:8:4}" | sed 's/ *$//')"
  rm -f "$WORK/src/fwd"
  printf '%s\r\033' "$typed" >"$WORK/keys"
  run_batch "$WORK/keys"
  expect_equal "typed $typed: exit status" 0 "$STATUS"
  expect_equal "typed $typed: the messages of ${archive_of[$typed]}" 1 \
    "$(grep -ac "^Titulo: ${title[${archive_of[$typed]}]}"$'\r$' "$WORK/transcript")"
done <"$WORK/cells"
# A listed name typed without its extension, as pkunzip takes it: an alias too reaches its
# archive.
for typed in BOLETN~1 plain; do
  rm -f "$WORK/src/fwd"
  printf '%s\r\033' "$typed" >"$WORK/keys"
  run_batch "$WORK/keys"
  expect_equal "typed $typed: exit status" 0 "$STATUS"
  expect_equal "typed $typed: the messages of its archive" 1 \
    "$(grep -ac "^Titulo: ${title[${archive_of[$typed.ZIP]:-$typed.zip}]}"$'\r$' "$WORK/transcript")"
done

# A name that unzip would read as a pattern, beside the name that pattern matches: its alias
# unpacks that archive and not the look-alike.
new_workspace
for archive in 'foo[1].zip' foo1.zip; do
  message "De $archive" >"$WORK/fwd"
  (cd "$WORK" && zip -q -j "$WORK/src/$archive" fwd)
done
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
printf 'FOO_1_~1.ZIP\r\033' >"$WORK/keys"
run_batch "$WORK/keys"
expect_equal "typed FOO_1_~1.ZIP: exit status" 0 "$STATUS"
expect_equal "typed FOO_1_~1.ZIP: the messages of foo[1].zip" 1 \
  "$(grep -acF $'Titulo: De foo[1].zip\r' "$WORK/transcript")"
finish
