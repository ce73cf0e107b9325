#!/usr/bin/env bash
# Installs the dependencies, builds every program and library in build/ and starts the desktop
# program.
#   scripts/run-desktop.sh [wallet.vk2]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build-programs.sh
exec build/bin/vessik "$@"
