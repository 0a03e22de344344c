#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package as a distribution builds it: a configure with BUILD_TESTING=OFF while
# GoogleTest and Google Benchmark are disabled (and never looked for), a build of only what
# is installed, a stripped install into a staging folder, and the installed tree at work:
# vorn --init names the installed unpacker, which unpacks, and vorn-view shows the extract.
set -u
: "${VORN_SOURCE_DIR:?VORN_SOURCE_DIR must name the source tree}"
for tool in zip unzip less iconv readelf; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
scratch=$(mktemp -d /tmp/vorninst.XXXXXX)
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

prefix=/opt/vorn
build=$scratch/build
stage=$scratch/stage
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if ! cmake -S "$VORN_SOURCE_DIR" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  --trace-expand --trace-redirect="$scratch/trace" >"$scratch/configure.log" 2>&1; then
  echo "FAIL configure"
  cat "$scratch/configure.log"
  exit 1
fi
check "configure never looks for GoogleTest or Google Benchmark" 0 \
  "$(grep -ciE 'find_package\( *(GTest|benchmark)' "$scratch/trace")"
if ! cmake --build "$build" -j 8 >"$scratch/build.log" 2>&1; then
  echo "FAIL build"
  cat "$scratch/build.log"
  exit 1
fi
check "only what is installed is built" "vorn" \
  "$(find "$build" -maxdepth 1 -type f -perm -u+x -printf '%f\n' | sort | xargs)"
DESTDIR=$stage cmake --install "$build" --strip >"$scratch/install.log" 2>&1 ||
  { echo "FAIL install"; cat "$scratch/install.log"; exit 1; }

root=$stage$prefix
check "installed files" \
  "bin/vorn bin/vorn-view libexec/vorn/pkunzip share/man/man1/vorn-view.1 share/man/man1/vorn.1" \
  "$(cd "$root" && find . -type f -printf '%P\n' | sort | xargs)"
check "programs executable" "3" \
  "$(find "$root/bin" "$root/libexec" -type f -perm -u+x | wc -l)"
check "the binary is stripped" 0 "$(readelf -S "$root/bin/vorn" | grep -c '\.symtab')"
# Highway's vector operations are compiled in; its shared library, and the shared C++ runtime
# it needs, would be loaded at every start-up. The C library's libm may come too (a 32-bit ARM
# build calls its floor).
check "the program needs the C library alone" "" \
  "$(readelf -d "$root/bin/vorn" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' |
    grep -vE '^(libc\.so\.[0-9]+|libm\.so\.[0-9]+|ld-linux[-a-z0-9_.]*\.so\.[0-9]+)$' | xargs)"
version=$("$root/bin/vorn" --version)
for page in vorn vorn-view; do
  header=$(head -1 "$root/share/man/man1/$page.1")
  check "$page(1) shows the program's version" "$version" \
    "$(printf '%s\n' "$header" | awk -F'"' '{ print $4 }')"
  check "$page(1) shows a date" 1 \
    "$(printf '%s\n' "$header" | awk -F'"' '{ print $2 }' | grep -cxE '[0-9]{4}-[0-9]{2}-[0-9]{2}')"
  if command -v groff >/dev/null 2>&1; then
    check "$page(1) formats without a warning" "" \
      "$(groff -man -Tutf8 -ww -z "$root/share/man/man1/$page.1" 2>&1)"
  fi
done

# The installed tree at work, as if the staging folder were the prefix.
mkdir "$scratch/station"
cd "$scratch/station" || exit 1
"$root/bin/vorn" --init >/dev/null
check "--init names the installed unpacker" "$prefix/libexec/vorn/" "$(sed -n '4s/\r$//p' vorn.ini)"
sed -i "4s|.*|$root/libexec/vorn/\r|" vorn.ini
mkdir "$scratch/pack"
printf 'SB ALL @ WW < N6CALL $1\r\nReuni\242n del comit\202\r\nHola\r\n/EX\r\n' >"$scratch/pack/fwd"
(cd "$scratch/pack" && zip -q ../station/in/arch.zip fwd)
printf 'arch.zip\rsacta\r\r' |
  LC_ALL=C.UTF-8 PATH="$root/bin:$PATH" timeout 20 "$root/bin/vorn" >transcript 2>stderr
check "a whole run: exit code" 0 "$?"
check "the installed pkunzip unpacked the forward file" "present" \
  "$([ -f in/fwd ] && echo present || echo absent)"
check "the installed vorn-view showed the extract in UTF-8" 1 "$(grep -c '^Reunión del comité$' transcript)"
check "the extract stays code page 437" "$(printf 'Reuni\242n del comit\202\r')" "$(head -1 out/acta.txt)"
check "nothing on standard error" "" "$(cat stderr)"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
