#!/bin/sh
# Runs a test binary's Secret Service tests on a private session bus with a keyring daemon of
# its own, in a scratch home: the user's own bus and keyring are never reached.
# Fails unless at least one of those tests ran and all of them passed (they fail rather than
# skip here when the Secret Service cannot be used).
# Usage: run-with-secret-service.sh <test binary> <gtest filter>
set -eu

binary=$1
filter=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/home" "$scratch/data" "$scratch/config" "$scratch/cache"
mkdir -m 700 "$scratch/runtime"

export HOME="$scratch/home"
export XDG_DATA_HOME="$scratch/data"
export XDG_CONFIG_HOME="$scratch/config"
export XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime"
unset DBUS_SESSION_BUS_ADDRESS
export VESSIK_TEST_SECRET_SERVICE=1

status=0
dbus-run-session -- sh -c '
  printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$0" --gtest_filter="$1"' "$binary" "$filter" >"$scratch/output" 2>&1 || status=$?
cat "$scratch/output"

if [ "$status" -ne 0 ]; then
  echo "Secret Service tests failed (exit status $status)" >&2
  exit 1
fi
if ! grep -Eq '^\[  PASSED  \] [1-9][0-9]* test' "$scratch/output"; then
  echo "no Secret Service test ran" >&2
  exit 1
fi
