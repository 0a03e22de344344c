#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shipped pkunzip: plain files into the folder, never replacing or linking, and plain
# complaints.
set -u
for tool in zip unzip; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
helper=${VORN_SOURCE_DIR:?}/tools/pkunzip
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0

check() {  # description, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

mkdir -p packed/sub "target folder" empty
# shellcheck disable=SC2016
printf 'SB ALL @ WW < N0CALL $1_N0CALL\r\nT\r\n/EX\r\n\x1a' > packed/fwd
printf 'inner' > packed/sub/inner.txt
(cd packed && zip -q -r ../Demo.zip fwd sub)

printf 'old content' > "target folder/fwd"
"$helper" Demo.zip "target folder/"
check "exit status" 0 $?
check "member replaced byte for byte" "$(od -An -c packed/fwd)" "$(od -An -c "target folder/fwd")"
check "stored folders are not made" "fwd inner.txt" "$(cd "target folder" && echo *)"

for name in Demo DEMO.ZIP demo.zip "$scratch/DEMO"; do
  rm -f empty/*
  "$helper" "$name" empty
  check "archive found as $name" "fwd inner.txt" "$(cd empty && echo *)"
done

# Bytes before the archive make unzip warn (its status 1) and unpack all the same.
{ printf 'JUNK'; cat Demo.zip; } > Prefixed.zip
rm -f empty/*
"$helper" Prefixed.zip empty 2>/dev/null
check "archive unpacked after a warning: status" 0 $?
check "archive unpacked after a warning: members" "fwd inner.txt" "$(cd empty && echo *)"

mkdir here
(cd here && "$helper" ../Demo.zip)
check "no folder: status" 0 $?
check "no folder: the current folder" "fwd inner.txt" "$(cd here && echo *)"

out=$("$helper" 2>&1)
check "no arguments: status" 2 $?
check "no arguments: usage" "usage: pkunzip ARCHIVE [FOLDER]" "$(head -n 1 <<<"$out")"
"$helper" Demo.zip empty extra 2>/dev/null
check "three arguments: status" 2 $?
out=$("$helper" --help)
check "help: status" 0 $?
check "help: usage on standard output" "usage: pkunzip ARCHIVE [FOLDER]" "$(head -n 1 <<<"$out")"

out=$("$helper" missing.zip empty 2>&1)
check "missing archive: status" 1 $?
check "missing archive: message" "pkunzip: missing.zip: no such archive" "$out"
out=$("$helper" Demo.zip nowhere/ 2>&1)
check "missing folder: status" 1 $?
check "missing folder: message" "pkunzip: nowhere/: no such folder" "$out"
out=$("$helper" "" empty 2>&1)
check "empty archive name: status" 1 $?
check "empty archive name: message" "pkunzip: no archive named" "$out"
cp Demo.zip demo.ZIP
out=$("$helper" DEMO empty 2>&1)
check "ambiguous name: status" 1 $?
check "ambiguous name: message" \
  "pkunzip: DEMO: more than one archive has that name in other letter case" "$out"
printf 'not a zip' > broken.zip
"$helper" broken.zip empty >/dev/null 2>&1
check "broken archive: unzip's failure passed on" 9 $?

out=$("$helper" broken.zip empty 2>&1)
check "broken archive: one line" "pkunzip: broken.zip: not a zip archive" "$out"

# Names that unzip would read as patterns unpack their own archive, never a look-alike.
mkdir -p patterns
for name in 'foo[1]' 'foo1' 'a*b' 'axb' 'q?' 'qq' 'b\s*h' 'b\sxh'; do
  printf '%s' "$name" > member
  zip -q - member > "patterns/$name.zip"
done
rm member
for name in 'foo[1]' 'a*b' 'q?' 'b\s*h'; do
  rm -f empty/*
  "$helper" "patterns/$name.zip" empty
  check "pattern characters in $name.zip: status" 0 $?
  check "pattern characters in $name.zip: its own member" "$name" "$(cat empty/member)"
  check "pattern characters in $name.zip: nothing left beside it" "member" "$(ls -A empty)"
done

# A signal that ends an unpacking takes the private folder and the archive's link in it with
# it: an unzip that waits is ended with the helper, as a terminal's signal reaches them both.
if command -v setsid >/dev/null 2>&1 && command -v pgrep >/dev/null 2>&1; then
  mkdir -p slow-bin signalled
  printf '#!/bin/sh\nexec sleep 30\n' > slow-bin/unzip
  chmod +x slow-bin/unzip
  PATH="$scratch/slow-bin:$PATH" setsid "$helper" 'patterns/foo[1].zip' signalled &
  helper_pid=$!
  archive_link() { find signalled -path 'signalled/.pkunzip.*/archive.zip' -type l; }
  for _ in $(seq 200); do
    [ -n "$(archive_link)" ] && pgrep -f "$scratch/slow-bin/unzip|sleep 30" >/dev/null && break
    sleep 0.05
  done
  check "signal while unpacking: the link was made" 1 "$(archive_link | wc -l)"
  kill -TERM -- "-$helper_pid"
  wait "$helper_pid"
  check "signal while unpacking: status" 143 $?
  check "signal while unpacking: nothing left behind" "" "$(ls -A signalled)"
fi

# An encrypted archive is refused at once: unzip is never left asking for a password, even
# where there is a terminal to ask on (script gives the helper one).
printf 'secret' > member
zip -q -P pass locked-fwd.zip member
rm member
rm -f empty/*
if command -v script >/dev/null 2>&1; then
  out=$(timeout 20 script -qec "'$helper' locked-fwd.zip empty 2>&1; echo status \$?" /dev/null </dev/null |
    tr -d '\r')
else
  out=$(timeout 20 "$helper" locked-fwd.zip empty 2>&1; echo "status $?")
fi
check "encrypted archive: message and status" \
  $'pkunzip: locked-fwd.zip: encrypted: its members need a password\nstatus 82' "$out"
check "encrypted archive: nothing unpacked" "" "$(ls -A empty)"

# A forward file left in the folder, in any letter case, never outlives an unpacking.
printf 'other' > other
zip -q nofwd.zip other
printf 'SB ALL @ WW < N0CALL $1\r\nT\r\nbody\r\n' > fwd
zip -q -0 damaged.zip fwd
rm fwd
LC_ALL=C sed -i 's/body/Body/' damaged.zip  # stored, not compressed: the CRC no longer fits
stale() { rm -rf stale; mkdir stale; printf 'old' > "stale/$1"; printf 'keep' > stale/fwd.id; }
for name in fwd FWD Fwd; do
  stale "$name"
  "$helper" nofwd.zip stale
  check "stale $name, archive without fwd: status" 0 $?
  check "stale $name, archive without fwd: removed" "fwd.id other" "$(cd stale && echo *)"
done
stale FwD
"$helper" Demo.zip stale
check "stale fwd replaced" "$(od -An -c packed/fwd)" "$(od -An -c stale/fwd)"
check "stale fwd replaced, nothing else" "fwd fwd.id inner.txt" "$(cd stale && echo *)"
stale fwd
out=$("$helper" missing.zip stale 2>&1)
check "stale fwd, missing archive: status" 1 $?
check "stale fwd, missing archive: message" "pkunzip: missing.zip: no such archive" "$out"
check "stale fwd, missing archive: removed" "fwd.id" "$(cd stale && echo *)"
stale FWD
out=$("$helper" broken.zip stale 2>&1)
check "stale fwd, broken archive: status" 9 $?
check "stale fwd, broken archive: message" "pkunzip: broken.zip: not a zip archive" "$out"
check "stale fwd, broken archive: removed" "fwd.id" "$(cd stale && echo *)"
stale fwd
out=$("$helper" damaged.zip stale 2>&1)
check "damaged member: status" 2 $?
check "damaged member: one line" 1 "$(printf '%s\n' "$out" | wc -l)"
case $out in
  "pkunzip: damaged.zip: damaged archive (unzip status 2): fwd bad CRC "*) ;;
  *) check "damaged member: message" "pkunzip: damaged.zip: damaged archive ..." "$out" ;;
esac
check "damaged member: no half-written fwd, nothing left" "fwd.id" "$(ls -A stale)"
# A member never replaces what the folder holds, in any letter case, and the forward file
# alone is replaced; the others are named on one line and are no failure.
rm -rf sent kept
mkdir sent kept
printf 'sender notes' > sent/notes.txt
printf 'sender settings' > sent/VORN.INI
printf 'new' > sent/new.txt
printf 'sender fwd' > sent/fwd
(cd sent && zip -q ../sent.zip notes.txt VORN.INI new.txt fwd)
printf 'my notes' > kept/notes.txt
printf 'my settings' > kept/vorn.ini
printf 'old fwd' > kept/FWD
out=$("$helper" sent.zip kept 2>&1)
check "members already there: status" 0 $?
check "members already there: one line naming them" \
  "pkunzip: sent.zip: left out: VORN.INI, notes.txt (already in kept)" "$out"
check "members already there: the folder" "fwd new.txt notes.txt vorn.ini" "$(ls -A kept | paste -s -d ' ')"
check "members already there: notes unchanged" "my notes" "$(cat kept/notes.txt)"
check "members already there: settings unchanged" "my settings" "$(cat kept/vorn.ini)"
check "members already there: the forward file replaced" "sender fwd" "$(cat kept/fwd)"
check "members already there: the new one unpacked" "new" "$(cat kept/new.txt)"

# A member that is a symbolic link, to a file or a device, never becomes one in the folder.
rm -rf linked into outside
mkdir linked into outside
printf 'profile' > outside/profile
ln -s "$scratch/outside/profile" linked/fwd.id
ln -s /dev/urandom linked/fwd
printf 'plain' > linked/plain.txt
(cd linked && zip -q -y ../linked.zip fwd.id fwd plain.txt)
out=$("$helper" linked.zip into 2>&1)
check "links: status" 0 $?
check "links: one line naming them" \
  "pkunzip: linked.zip: left out: fwd -> /dev/urandom, fwd.id -> $scratch/outside/profile (symbolic links)" \
  "$out"
check "links: only the plain file unpacked" "plain.txt" "$(ls -A into)"
check "links: the file outside unchanged" "profile" "$(cat outside/profile)"

# An archive name that ends in a newline is that archive's, not the one without it.
rm -rf newline
mkdir newline
printf 'with' > member
zip -q - member > $'nl.zip\n'
printf 'without' > member
zip -q - member > nl.zip
rm member
"$helper" $'nl.zip\n' newline
check "name ending in a newline: status" 0 $?
check "name ending in a newline: its own archive" "with" "$(cat newline/member)"
rm newline/member
"$helper" $'NL.ZIP\n' newline
check "name ending in a newline, in other letter case: its own archive" "with" "$(cat newline/member)"
out=$("$helper" $'none\n' newline 2>&1)
check "name ending in a newline, missing: one line" "pkunzip: none?: no such archive" "$out"

# A method unzip cannot unpack is named, and nothing of the archive is left.
rm -rf lzma
mkdir lzma
out=$("$helper" "$VORN_SOURCE_DIR/tests/program/samples/lzma-fwd.zip" lzma 2>&1)
check "LZMA member: status" 81 $?
check "LZMA member: the method named" \
  "pkunzip: $VORN_SOURCE_DIR/tests/program/samples/lzma-fwd.zip: made with a method unzip cannot unpack: LZMA compression" \
  "$out"
check "LZMA member: nothing left" "" "$(ls -A lzma)"

# The same for members made on DOS, whose listing shows DOS attributes (-rw-a--): a stored
# member with its method field set to LZMA (14), PPMd (98) or AES (99), its maker to MS-DOS and
# its attributes to the DOS archive bit.
printf 'data' > member
zip -q -0 stored.zip member
rm member
for method in 14:"LZMA compression" 98:"PPMd compression" 99:"AES encryption"; do
  number=${method%%:*}
  perl -e 'local $/; $_ = <STDIN>; my $m = pack("v", shift);
    s/(PK\x03\x04.{4})../$1$m/s;
    s/(PK\x01\x02.).(.{4})..(.{26}).{4}/$1\x00$2$m$3\x20\x00\x00\x00/s; print' \
    "$number" < stored.zip > "method$number.zip"
  rm -rf lzma/*
  out=$("$helper" "method$number.zip" lzma 2>&1)
  check "method $number made on DOS: status" 81 $?
  check "method $number made on DOS: the method named" \
    "pkunzip: method$number.zip: made with a method unzip cannot unpack: ${method#*:}" "$out"
done

# Root reads every file, so only an ordinary user meets an unreadable archive.
if [ "$(id -u)" -ne 0 ]; then
  cp Demo.zip locked.zip
  chmod 000 locked.zip
  out=$("$helper" locked.zip stale 2>&1)
  check "unreadable archive: status" 1 $?
  check "unreadable archive: message" "pkunzip: locked.zip: cannot be read (permission denied)" "$out"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "pkunzip: all checks passed"
