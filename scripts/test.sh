#!/bin/sh
# Installs the dependencies, builds everything and runs every test.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UBSan build in build-sanitize/
set -eu
cd "$(dirname "$0")/.."

# VESSIK_WERROR=ON (as CI sets it) makes every compiler warning an error.
build_dir=build
# VESSIK_UNITY_BUILD=ON (as CI sets it) compiles the files in batches: a faster whole build.
cmake_args="-DVESSIK_BUILD_TESTS=ON -DVESSIK_WERROR=${VESSIK_WERROR:-OFF}"
cmake_args="$cmake_args -DVESSIK_UNITY_BUILD=${VESSIK_UNITY_BUILD:-OFF}"
# VESSIK_TEST_PER_PROGRAM=ON (as CI sets it) runs each test program in one process.
cmake_args="$cmake_args -DVESSIK_TEST_PER_PROGRAM=${VESSIK_TEST_PER_PROGRAM:-OFF}"
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
  # Benchmarks are not run by the suite; the sanitized build skips them.
  cmake_args="$cmake_args -DVESSIK_SANITIZE=ON -DVESSIK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"
fi

scripts/install-deps.sh
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja $cmake_args
# Ninja runs as many jobs as it sees fit unless CMAKE_BUILD_PARALLEL_LEVEL says how many; the
# tests run one per core unless CTEST_PARALLEL_LEVEL says otherwise.
cmake --build "$build_dir"
cd "$build_dir"
ctest --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
