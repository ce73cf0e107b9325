#!/bin/sh
# Builds the program folder build/bin/ (every program and library, Default.ENU), without the
# tests and benchmarks, in the build folder the tests use too. Arguments go to the build tool
# (Ninja): "-t commands" lists every command the build needs without building anything. The
# build tool runs as many jobs as it sees fit unless CMAKE_BUILD_PARALLEL_LEVEL says how many.
set -eu
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja
cmake --build build --target programs -- "$@"
