#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (the launcher VELTRA_VX).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/build.sh"
exec bash "$root/tools/start.sh" "$@"
