#!/bin/sh
# Runs a test program on a virtual X display of its own (Xvfb), for the tests of where windows
# are placed, which the offscreen platform cannot show.
#   run-on-x-display.sh [--window-manager] PROGRAM [ARGUMENTS...]
# --window-manager also runs a light window manager (openbox) on the display; the program
# then finds VESSIK_TEST_WINDOW_MANAGER=1 in its environment.
set -eu

with_manager=0
if [ "${1:-}" = "--window-manager" ]; then
  with_manager=1
  shift
fi

work=$(mktemp -d)
xvfb_pid=""
manager_pid=""
cleanup() {
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The server picks a free display itself and writes its number: parallel runs never collide.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
# await WHAT PID LOG CONDITION...: waits up to 30 s for the condition while the process lives.
await() {
  what=$1 pid=$2 log=$3
  shift 3
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "run-on-x-display: $what did not start" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.1
  done
}
display_written() { [ -s "$work/display" ]; }
manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

await Xvfb "$xvfb_pid" "$work/xvfb.log" display_written
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
export QT_QPA_PLATFORM=xcb

if [ "$with_manager" -eq 1 ]; then
  openbox --sm-disable >"$work/manager.log" 2>&1 &
  manager_pid=$!
  # Windows mapped before the manager runs are not framed as a user sees them: wait for it.
  await "the window manager" "$manager_pid" "$work/manager.log" manager_running
  export VESSIK_TEST_WINDOW_MANAGER=1
fi

status=0
"$@" || status=$?
exit "$status"
