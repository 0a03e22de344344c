#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# deps/install over a small list of packages, with dpkg, apt-get, sudo and id played by
# scripts that record what they are asked: what it installs and how, that it installs nothing
# when all is there, and the one line it gives where it cannot install.
set -u
: "${VORN_SOURCE_DIR:?VORN_SOURCE_DIR must name the source tree}"
scratch=$(mktemp -d /tmp/vorndeps.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0

check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then
    echo "ok   $1"
  else
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

mkdir -p "$scratch/deps" "$scratch/tools"
cp "$VORN_SOURCE_DIR/deps/install" "$scratch/deps/"
cat >"$scratch/deps/packages" <<'LIST'
# package        steps            command
cmake            program,build    cmake
libhwy-dev       program,build    -
libgtest-dev     build            -
clang            test             clang++
libhwy-dev:arm64 cross            -
LIST
for tool in sh sed grep tr sort cat dirname env; do ln -s "$(command -v "$tool")" "$scratch/tools/$tool"; done

# The stand-ins: the installed packages are lines "package architecture" in $scratch/installed.
fake() {  # NAME BODY
  printf '#!/bin/sh\n%s\n' "$2" >"$scratch/fakes/$1"
  chmod +x "$scratch/fakes/$1"
}
make_fakes() {
  rm -rf "$scratch/fakes"
  mkdir -p "$scratch/fakes"
  fake dpkg-query 'name=${3%%:*}; arch=${3#*:}; [ "$arch" = "$3" ] && arch=
grep "^$name " "'"$scratch"'/installed" | while read -r n a; do
  [ -z "$arch" ] || [ "$a" = "$arch" ] && echo "$a installed"
done; exit 0'
  fake dpkg 'case $1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) cat "'"$scratch"'/foreign" ;;
  *) echo "dpkg $*" >>"'"$scratch"'/calls" ;;
esac'
  fake apt-get 'echo "apt-get $*" >>"'"$scratch"'/calls"'
  fake sudo 'echo "sudo:" >>"'"$scratch"'/calls"; exec "$@"'
  fake id 'echo "${FAKE_UID:-0}"'
}

run() {  # STEP...: runs deps/install; its status, output and calls are kept
  : >"$scratch/calls"
  PATH=$scratch/fakes:$scratch/tools "$scratch/deps/install" "$@" >"$scratch/out" 2>"$scratch/err"
  status=$?
}

make_fakes
: >"$scratch/foreign"
printf '%s\n' "cmake amd64" "libhwy-dev amd64" "libgtest-dev amd64" "clang amd64" \
  "libhwy-dev arm64" >"$scratch/installed"
run all
check "all there: status" 0 "$status"
check "all there: nothing is said" "" "$(cat "$scratch/out" "$scratch/err")"
check "all there: nothing is run" "" "$(cat "$scratch/calls")"

# libhwy-dev of another architecture is not this machine's.
printf '%s\n' "cmake amd64" "libhwy-dev arm64" "clang amd64" >"$scratch/installed"
run build
check "as root: status" 0 "$status"
check "as root: it says what it installs" "deps/install: installing libhwy-dev libgtest-dev" \
  "$(cat "$scratch/out")"
check "as root: the steps' missing packages, without sudo" \
  "apt-get update -qq|apt-get install -y -qq --no-install-recommends libhwy-dev libgtest-dev" \
  "$(paste -sd'|' "$scratch/calls")"

run test
check "another step, its own packages only" "" "$(cat "$scratch/calls")"

FAKE_UID=1000 run program
check "not root: through sudo" \
  "sudo:|apt-get update -qq|sudo:|apt-get install -y -qq --no-install-recommends libhwy-dev" \
  "$(paste -sd'|' "$scratch/calls")"

: >"$scratch/installed"
run cross
check "another architecture is added first" \
  "dpkg --add-architecture arm64|apt-get update -qq|apt-get install -y -qq --no-install-recommends libhwy-dev:arm64" \
  "$(paste -sd'|' "$scratch/calls")"
echo arm64 >"$scratch/foreign"
run cross
check "an architecture known already is not added again" \
  "apt-get update -qq|apt-get install -y -qq --no-install-recommends libhwy-dev:arm64" \
  "$(paste -sd'|' "$scratch/calls")"

rm "$scratch/fakes/sudo"
FAKE_UID=1000 run program
check "neither root nor sudo: fails" 1 "$status"
check "neither root nor sudo: one line naming the packages" \
  "deps/install: not root and no sudo; install these packages, then run make again: cmake libhwy-dev" \
  "$(cat "$scratch/err")"
check "neither root nor sudo: nothing is run" "" "$(cat "$scratch/calls")"

make_fakes
rm "$scratch/fakes/apt-get"
run program
check "no apt-get: fails" 1 "$status"
check "no apt-get: one line naming the packages" \
  "deps/install: no apt-get; install these packages (Debian's names), then run make again: cmake libhwy-dev" \
  "$(cat "$scratch/err")"

# Without dpkg a package counts as there when it brings a command that is there, or none.
rm "$scratch/fakes/dpkg-query" "$scratch/fakes/dpkg"
fake cmake 'exit 0'
run build test
check "no dpkg: the commands looked for" \
  "deps/install: no apt-get; install these packages (Debian's names), then run make again: clang" \
  "$(cat "$scratch/err")"

# The real list: three words a line, each step one the script is asked for.
bad=$(grep -vE '^(#|$)' "$VORN_SOURCE_DIR/deps/packages" | awk '
  NF != 3 { print; next }
  { n = split($2, steps, ","); for (i = 1; i <= n; i++)
      if (steps[i] !~ /^(program|build|test|bench|demo|cross|deb|ci)$/) print }')
check "every line of deps/packages is a package, its steps and a command" "" "$bad"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
