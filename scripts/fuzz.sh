#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and UBSan on) in
# build-fuzz/ and runs each for a bounded time, starting from the kept inputs of
# fuzz/corpus/<target>/ (and a seed wallet for the wallet target).
#   scripts/fuzz.sh [seconds per target]     default 60
# An input that makes a target fail is left in build-fuzz/fuzz/artifacts/<target>/: once
# the fault is fixed, keep it in fuzz/corpus/<target>/ so that every test run replays it.
set -eu
cd "$(dirname "$0")/.."

seconds=${1:-60}
targets="wallet_image value_decryption icon_file legacy_wallet"

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESSIK_SANITIZE=ON \
  -DVESSIK_BUILD_TESTS=OFF -DVESSIK_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fuzzers=""
for target in $targets; do
  fuzzers="$fuzzers ${target}_fuzzer"
done
# shellcheck disable=SC2086
cmake --build build-fuzz --parallel --target default_enu fuzz_seed_wallet $fuzzers

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"

# Runs one target for the given time; its output goes to its log.
run_target() {
  target=$1
  work=build-fuzz/fuzz/work/$target
  artifacts=build-fuzz/fuzz/artifacts/$target
  mkdir -p "$work" "$artifacts"
  cp fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
  if [ "$target" = wallet_image ]; then
    build-fuzz/fuzz/fuzz_seed_wallet "$work/seed-wallet"
  fi
  build-fuzz/fuzz/"${target}"_fuzzer -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" >"build-fuzz/fuzz/$target.log" 2>&1
}

# As many targets at once as there are cores: a batch takes one target's time.
batch_size=$(nproc)
failed=""
set -- $targets
while [ $# -gt 0 ]; do
  batch=""
  started=0
  while [ $# -gt 0 ] && [ "$started" -lt "$batch_size" ]; do
    echo "== $1: $seconds s"
    run_target "$1" &
    batch="$batch $1:$!"
    started=$((started + 1))
    shift
  done
  for job in $batch; do
    target=${job%%:*}
    if ! wait "${job#*:}"; then
      failed="$failed $target"
    fi
    cat "build-fuzz/fuzz/$target.log"
  done
done

if [ -n "$failed" ]; then
  echo "fuzzing found faults in:$failed (inputs in build-fuzz/fuzz/artifacts/)" >&2
  exit 1
fi
