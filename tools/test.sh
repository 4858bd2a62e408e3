#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in parallel.
# Extra arguments go to ctest (for example: -L sqlcore).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bash "$root/tools/build.sh"
cd "$build"
ctest -j"$(nproc)" --output-on-failure --timeout 600 "$@"
