#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (the launcher).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bash "$root/tools/build.sh"
launcher="$build/bin/VELTRA_VX"
if [[ -x "$launcher" ]]; then
  exec "$launcher" "$@"
fi
echo "The libraries are built in $build/bin; the program (VELTRA_VX, which starts fieldhost) is not built yet."
