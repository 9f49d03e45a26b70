#!/usr/bin/env bash
# Runs a Windows test program under wine in a private prefix without a display.
# Usage: run-under-wine.sh PROGRAM.exe PREFIX_DIR
# The prefix is made once per build directory (slow) and reused; its graphics driver is "null".
set -euo pipefail

program=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

for tool in wine wineboot wineserver; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps test)"; exit 1; }
done

mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/.graphics-null" ]; then
        rm -rf "$WINEPREFIX"
        wineboot -i </dev/null >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.graphics-null"
    fi
) 9>"$WINEPREFIX.lock"

# A server started by wine itself would inherit, and keep open, this script's output.
wineserver -p5 </dev/null >/dev/null 2>&1
status=0
wine "$program" </dev/null || status=$?
wineserver -k </dev/null >/dev/null 2>&1 || true
exit "$status"
