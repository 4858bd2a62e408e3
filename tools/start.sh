#!/usr/bin/env bash
# Starts the built program: the launcher VELTRA_VX, which starts fieldhost. With a display
# the screen is shown in a window; without one, the way to a picture of it is printed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
launcher="$build/bin/VELTRA_VX"
if [[ ! -x "$launcher" ]]; then
  echo "The launcher is not built yet ($launcher is missing): run bash tools/build.sh first." >&2
  exit 1
fi
if [[ -n "${DISPLAY:-}" ]]; then
  export ZUL_X11_SCREEN="${ZUL_X11_SCREEN:-1}"
  exec "$launcher" "$@"
fi
if [[ -n "${ZUL_SCREENSHOT:-}" ]]; then
  # A picture of the icon menu, taken once the start-up has finished; then the program ends.
  exec "$launcher" "$@"
fi
cat <<'TEXT'
No display was found (DISPLAY is not set), so the program cannot show its window here.
To get a picture of its icon menu instead, run:

    ZUL_SCREENSHOT=/tmp/veltra-menu.png bash tools/run.sh

The program starts, writes the PNG once its start-up has finished, and ends.
TEXT
