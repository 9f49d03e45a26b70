#!/usr/bin/env bash
# Runs one test program on an X server of its own (Xvfb): for the tests that press keys, which go
# to the active window. On the test command's shared server another test's window can take the
# keyboard focus at any moment (every Qt Quick Test activates its window).
# Usage: own-x-server.sh PROGRAM [ARGUMENTS...]; exits with the program's status.
set -uo pipefail

dir=$(mktemp -d)
server=
program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
# A test stopped at its time limit stops its program with it.
trap 'exit 143' TERM
trap 'exit 130' INT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$dir/display" ]; then
    echo "own-x-server.sh: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$dir/display")" "$@" &
program=$!
wait "$program"
status=$?
program=
exit "$status"
