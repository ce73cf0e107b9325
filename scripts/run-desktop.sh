#!/usr/bin/env bash
# Installs the dependencies, builds the desktop program in build/ and starts it.
#   scripts/run-desktop.sh [wallet.vk2]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# The same build folder as the tests; only the program and the libraries beside it are built.
cmake -S . -B build -G Ninja
cmake --build build --parallel --target vessik
exec build/bin/vessik "$@"
