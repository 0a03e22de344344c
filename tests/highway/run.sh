#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program against each Highway release given (tarballs of its source): each is built into
# a private prefix under build-highway/VERSION/, the program and its unit tests are built
# against it, the unit tests run, and the targets each scan takes on this processor are shown.
#
#   tests/highway/run.sh [TARBALL...]    default: ../shared/third_party/highway-*.tar.gz
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)

tarballs=("$@")
if [ ${#tarballs[@]} -eq 0 ]; then
  shopt -s nullglob
  tarballs=("$root"/../shared/third_party/highway-*.tar.gz)
  shopt -u nullglob
fi
if [ ${#tarballs[@]} -eq 0 ]; then
  echo "test-highway: no highway-*.tar.gz in $root/../shared/third_party/" >&2
  exit 1
fi

for tarball in "${tarballs[@]}"; do
  name=$(basename "$tarball" .tar.gz)
  version=${name#highway-}
  work=$root/build-highway/$version
  prefix=$work/prefix
  echo "== Highway $version"
  # The prefix is built once; a stamp says it is complete.
  if [ ! -e "$prefix/.complete" ]; then
    rm -rf "$work/source" "$work/highway-build" "$prefix"
    mkdir -p "$work/source"
    tar -xzf "$tarball" -C "$work/source" --strip-components=1
    cmake -S "$work/source" -B "$work/highway-build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_CONTRIB=OFF -DHWY_ENABLE_EXAMPLES=OFF \
      -DBUILD_TESTING=OFF --no-warn-unused-cli -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/highway-configure.log"
    cmake --build "$work/highway-build" -j "$jobs" >"$work/highway-build.log"
    cmake --install "$work/highway-build" >"$work/highway-install.log"
    touch "$prefix/.complete"
  fi
  config=$(dirname "$(find "$prefix" -name hwy-config.cmake -print -quit)")
  cmake -S "$root" -B "$work/vorn" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORN_BENCHMARKS=OFF -Dhwy_DIR="$config" >"$work/vorn-configure.log"
  found=$(sed -n 's/^-- Highway: //p' "$work/vorn-configure.log")
  case $found in
    "$version "*) echo "built against Highway $found" ;;
    *) echo "test-highway: the build found Highway '$found', not $version" >&2; exit 1 ;;
  esac
  cmake --build "$work/vorn" -j "$jobs"
  "$work/vorn/vector_target_report"
  # The unit tests; the whole-program tests do not depend on the Highway in use.
  (cd "$work/vorn" && ctest -j "$jobs" --output-on-failure -E '^(program|install|layers|deps)\.')
done
