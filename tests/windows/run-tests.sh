#!/usr/bin/env bash
# The Windows tests under wine, in a wine prefix of this run only:
#   1. the Windows build's CTest list (native tests, instance channel, Win32 desktop calls);
#   2. the page walk, under wine and on Linux, compared page by page (compare-pages.py);
#   3. the deployed demonstration program started and closed again through its instance channel;
#   4. the installer: install, start the installed program, uninstall (which closes it first).
# Usage: run-tests.sh WINDOWS_BUILD LINUX_HOST_BUILD SETUP.exe DEPLOYED_FOLDER
# Needs an X display (DISPLAY) for the Linux half of the page walk; scripts/test provides one.
# PELLORA_WINDOWS_SCREENSHOTS=FOLDER also copies the pages as wine drew them there
# (docs/screenshots/windows/ holds them).
set -euo pipefail

build=$1
host=$2
setup=$3
deployed=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain=$(bash "$here/../../scripts/windows-toolchain" --print-dir)
qt=$toolchain/qt-5.15.8
mingw=x86_64-w64-mingw32
# Every wine step is bounded: a hung program must fail the run, not stall it.
step_timeout=600

run=$(mktemp -d)
export WINEPREFIX=$run/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
cleanup() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    timeout 60 wineserver -w </dev/null >/dev/null 2>&1 || true
    rm -rf "$run"
}
trap cleanup EXIT

echo "== wine prefix"
timeout "$step_timeout" wineboot -i </dev/null >"$run/wineboot.log" 2>&1 \
    || { echo "FAIL: wineboot"; cat "$run/wineboot.log"; exit 1; }
# No desktop of its own, and no display needed: windows exist, nothing is drawn by the host.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
# A new prefix says Windows 7 (build 7601); the pages offer the receiver update from build 9200.
wine winecfg -v win10 </dev/null >/dev/null 2>&1
timeout 60 wineserver -w
# One server for the whole run, so that every program starts quickly; it must not hold our output.
wineserver -p </dev/null >/dev/null 2>&1

windows_path() { winepath -w "$1" 2>/dev/null; }
gcc_runtime=$(dirname "$("$mingw-gcc-posix" -print-libgcc-file-name)")
WINEPATH="$(windows_path "$qt/bin");$(windows_path "$gcc_runtime");$(windows_path "/usr/$mingw/lib")"
export WINEPATH

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "== Windows tests (CTest under wine)"
if ! ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout "$step_timeout"; then
    fail "Windows CTest list"
fi

echo "== page walk: Windows (wine) against Linux"
# The environment of every test (cmake/PelloraTesting.cmake): no settings of the user's leak in.
export LC_ALL=C.UTF-8 QT_QPA_PLATFORMTHEME= QT_QUICK_CONTROLS_STYLE= QT_SCALE_FACTOR=1 \
    QT_AUTO_SCREEN_SCALE_FACTOR=0 QT_ENABLE_HIGHDPI_SCALING=0 QML_DISABLE_DISK_CACHE=1
pages=$run/pages
mkdir -p "$pages/linux" "$pages/windows"
if ! PELLORA_PAGEWALK_DIR="$pages/linux" timeout "$step_timeout" "$host/tests/windows/tst_pagewalk" \
        >"$run/pagewalk-linux.log" 2>&1; then
    cat "$run/pagewalk-linux.log"
    fail "page walk on Linux"
fi
# From a deployed folder of its own: the walk loads what the installed program loads.
walk=$run/walk
bash "$here/../../packaging/windows/deploy.sh" "$qt" "$build/resources/windows/qml.qrc" "$walk" \
    "$build/tests/windows/tst_pagewalk.exe"
if ! PELLORA_PAGEWALK_DIR="$(windows_path "$pages/windows")" WINEPATH= \
        timeout "$step_timeout" "$here/wine-run" "$walk/tst_pagewalk.exe" >"$run/pagewalk-windows.log" 2>&1; then
    cat "$run/pagewalk-windows.log"
    fail "page walk under wine"
fi
if ! python3 "$here/compare-pages.py" "$pages/linux" "$pages/windows"; then
    fail "pages under wine differ from Linux"
fi
if [ -n "${PELLORA_WINDOWS_SCREENSHOTS:-}" ]; then
    mkdir -p "$PELLORA_WINDOWS_SCREENSHOTS"
    find "$pages/windows" -name '*.png' ! -name '*.diff.png' -exec cp {} "$PELLORA_WINDOWS_SCREENSHOTS/" \;
fi

echo "== demonstration program, deployed"
demo_log=$run/demo.log
(
    cd "$deployed"
    WINEPATH= timeout "$step_timeout" "$here/wine-run" ./pellora-demo.exe >"$demo_log" 2>&1
) &
demo=$!
# It is up once its instance channel answers: a second start with --close gets the answer.
closed=0
for _ in $(seq 60); do
    sleep 1
    kill -0 "$demo" 2>/dev/null || break
    if (cd "$deployed" && WINEPATH= timeout 60 "$here/wine-run" ./pellora-demo.exe --close >/dev/null 2>&1); then
        if ! kill -0 "$demo" 2>/dev/null || timeout 30 tail --pid="$demo" -f /dev/null; then
            closed=1
            break
        fi
    fi
done
status=0
wait "$demo" || status=$?
if [ "$closed" != 1 ] || [ "$status" != 0 ]; then
    cat "$demo_log"
    fail "the deployed pellora-demo.exe did not run and close (exit $status)"
elif grep -E "is not installed|Cannot load library|failed to load|qrc:/" "$demo_log"; then
    fail "the deployed pellora-demo.exe reported missing parts"
fi

echo "== installer"
program_files="$WINEPREFIX/drive_c/Program Files/Pellora"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Pellora.lnk"
if ! WINEPATH= timeout "$step_timeout" wine "$setup" /S </dev/null >"$run/setup.log" 2>&1; then
    cat "$run/setup.log"
    fail "the installer failed"
fi
for file in pellora.exe uninstall.exe Qt5Core.dll qt.conf plugins/platforms/qwindows.dll \
            plugins/imageformats/qsvg.dll; do
    [ -f "$program_files/$file" ] || fail "installed: $file missing"
done
[ ! -e "$program_files/pellora-demo.exe" ] || fail "installed: the demonstration program came along"
[ -f "$shortcut" ] || fail "installed: no Start-menu entry"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pellora' /v DisplayVersion \
    </dev/null 2>/dev/null | grep -q "$(basename "$setup" .exe | sed 's/^pellora-setup-//')" \
    || fail "installed: no uninstall entry with the version"

# The installed program finds no devices under wine (see the README); it runs and waits. The
# uninstaller asks it to quit before it removes its files.
(
    cd "$program_files"
    WINEPATH= timeout 300 "$here/wine-run" ./pellora.exe >"$run/pellora.log" 2>&1
) &
installed=$!
sleep 5
kill -0 "$installed" 2>/dev/null || fail "the installed pellora.exe did not start"
if ! WINEPATH= timeout "$step_timeout" wine "$program_files/uninstall.exe" /S </dev/null >"$run/uninstall.log" 2>&1; then
    cat "$run/uninstall.log"
    fail "the uninstaller failed"
fi
# The uninstaller goes on from a copy of itself: wait (bounded) for its work to be done.
for _ in $(seq 240); do
    [ -e "$program_files" ] || kill -0 "$installed" 2>/dev/null || break
    sleep 0.5
done
status=0
wait "$installed" || status=$?
[ "$status" = 0 ] || { cat "$run/pellora.log"; fail "the installed pellora.exe was not closed cleanly (exit $status)"; }
[ ! -e "$program_files" ] || fail "uninstalled: $(find "$program_files" | head -n 5 | tr '\n' ' ')left behind"
[ ! -e "$shortcut" ] || fail "uninstalled: the Start-menu entry is left"
if wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pellora' </dev/null >/dev/null 2>&1; then
    fail "uninstalled: the uninstall entry is left"
fi

if [ "$failures" -ne 0 ]; then
    echo "Windows tests: $failures failed"
    exit 1
fi
echo "Windows tests: all passed"
