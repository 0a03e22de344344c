#!/bin/sh
# Starts vorn on a sample archive in a scratch folder (demo-run/ beside this folder, or
# $VORN_DEMO_DIR), with the shipped pkunzip and less as the viewer.
set -eu

demo=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$demo")
binary=${VORN_BINARY:-$root/build/vorn}
run=${VORN_DEMO_DIR:-$root/demo-run}

fail() {
  echo "run-demo: $*" >&2
  exit 1
}

[ -x "$binary" ] || fail "$binary is not built; run make first"
for tool in zip unzip less; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

# Folders go into command lines unquoted and through DOS name rules, so keep to plain names.
plain() {
  case $1 in
    /*) ;;
    *) return 1 ;;
  esac
  case $1 in
    *[!A-Za-z0-9/._-]*) return 1 ;;
  esac
}

mkdir -p "$run"
run=$(cd "$run" && pwd)
plain "$run/" || fail "$run: use a folder whose path has only letters, digits and . _ - / (set VORN_DEMO_DIR)"

rm -rf "$run/in" "$run/out" "$run/staging" "$run/tools"
mkdir -p "$run/in" "$run/out" "$run/staging"
cp "$demo/fwd" "$run/staging/fwd"
(cd "$run/staging" && zip -q -X ../in/demo.zip fwd)
rm -rf "$run/staging"

unzipper=$root/tools/
if ! plain "$unzipper"; then
  mkdir -p "$run/tools"
  cp "$root/tools/pkunzip" "$run/tools/pkunzip"
  unzipper=$run/tools/
fi

# Source folder, output folder, viewer, unpacker's folder: one a line, with DOS line ends.
printf '%s\r\n' "$run/in/" "$run/out/" "less" "$unzipper" >"$run/vorn.ini"

cat <<INTRO
vorn demo in $run
  At "Archivo a descomprimir:" type demo.zip and Enter.
  For each message: s extracts it (then a name such as CARTA, Enter; q leaves less;
  answer n to delete the file, Enter to keep it), any other key skips it, Esc ends.
  Extracts and the title log fwd.id land in $run/out/.
INTRO
if [ -t 0 ] && [ -t 1 ]; then
  printf 'Press Enter to start. '
  read -r _
fi

cd "$run"
exec "$binary"
