#!/usr/bin/env bash
# Installs the dependencies, builds the desktop program in build/ and starts it.
#   scripts/run-desktop.sh [wallet.vk2]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Running the program needs it and the libraries beside it: tests and benchmarks stay off.
cmake -S . -B build -G Ninja -DVESSIK_BUILD_TESTS=OFF -DVESSIK_BUILD_BENCH=OFF
cmake --build build --parallel
exec build/bin/vessik "$@"
