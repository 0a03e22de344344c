#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The free space under the listing is that of the source folder's own file system: a small
# tmpfs mounted there, in a mount namespace of the test's own, shows its bytes and not the
# root's. Skipped where the test may not mount.
source "$VORN_SOURCE_DIR/tests/support/program_lib.bash"
require_tools unshare mount stat

new_workspace
message Uno >"$WORK/fwd"
(cd "$WORK" && zip -q -j "$WORK/arch.zip" fwd)
rm "$WORK/fwd"
write_settings "$WORK/src/" "$WORK/out/" true "$PKUNZIP_FOLDER"
printf 'arch.zip\r\033' >"$WORK/keys"

unshare -m sh -c "mount -t tmpfs -o size=1m tmpfs '$WORK/src'" 2>/dev/null || {
  echo "SKIPPED: no tmpfs can be mounted here"
  exit 77
}
# The free bytes of the tmpfs as the listing is made: nothing else writes there until the
# archive is unpacked.
unshare -m sh -c '
  mount -t tmpfs -o size=1m tmpfs "$1/src" && cp "$1/arch.zip" "$1/src/" &&
    stat -f -c "%a %S" "$1/src" >"$1/tmpfs.free" && stat -f -c "%a %S" / >"$1/root.free" &&
    cd "$1" && shift && exec "$@" <keys >transcript 2>stderr' sh "$WORK" "${VORN_RUN[@]}"
STATUS=$?
expect_equal "exit status" 0 "$STATUS"
read -r blocks size <"$WORK/tmpfs.free"
read -r root_blocks root_size <"$WORK/root.free"
expect_equal "the tmpfs is not the root's file system" 1 \
  "$((blocks * size != root_blocks * root_size))"
expect_equal "the free space of the source folder's tmpfs" " $((blocks * size)) Bytes free" \
  "$(grep -a 'Bytes free' "$WORK/transcript" | tr -d '\r')"
expect_equal "no more than the tmpfs holds" 1 "$((blocks * size <= 1048576))"
expect_equal "the archive unpacked there" 1 "$(grep -ac $'^Titulo: Uno\r$' "$WORK/transcript")"
finish
