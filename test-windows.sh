#!/usr/bin/env bash
# The Windows build, tested from this Linux machine: builds the Windows SDK if it is not cached
# yet (scripts/windows-sdk.sh), cross-builds the project into build-windows/ with MinGW-w64,
# runs the test suite under wine, checks the bytes that relay-sequencer.exe and relay-play.exe
# put on the wire of wine's COM1, and makes and tries the installer and the .zip.
# Runs as root: it works in a mount namespace of its own, where a pseudo-terminal board is
# bound over /dev/ttyS0 (wine's COM1) without touching the machine's own port.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [[ -z "${RELAY_WINDOWS_NAMESPACE:-}" ]]; then
    exec unshare --mount --propagation private env RELAY_WINDOWS_NAMESPACE=1 "$0" "$@"
fi

source "$ROOT/scripts/windows-common.sh"
HOST_BUILD="$ROOT/build-windows-host"

started=$(date +%s)
stage_started=$started
stage() {
    local now
    now=$(date +%s)
    printf '[%s] %s (previous stage %d s)\n' "$(date '+%T')" "$*" "$((now - stage_started))"
    stage_started=$now
}

stage "packages"
install_missing "${BUILD_PACKAGES[@]}"
install_windows_packages

stage "Windows SDK"
RELAY_WINDOWS_SDK="$("$ROOT/scripts/windows-sdk.sh" | tail -n 1)"
export RELAY_WINDOWS_SDK

stage "wine on a virtual screen"
# wine's own settings and programs live with the build; COM1 is /dev/ttyS0.
export WINEPREFIX="$BUILD_WINDOWS/wine"
export WINEARCH=win64 WINEDEBUG=-all
xvfb_pid=""
cleanup() {
    wineserver -k 2>/dev/null || true
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
pipe="$(mktemp -u)"
mkfifo "$pipe"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -r 3>"$pipe" 2>/dev/null &
xvfb_pid=$!
read -r display <"$pipe" || true
rm -f "$pipe"
[[ -n "${display:-}" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
# One server stays up for every program of the run, and wine's own background programs are
# started now, all with their output away from ours: they would hold the tests' pipes open.
wineserver -k >/dev/null 2>&1 || true # one left by an interrupted run
mkdir -p "$WINEPREFIX" # the server needs the folder; wineboot fills it
wineserver -p >/dev/null 2>&1
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1

stage "cross-build"
cross_build_windows

stage "tests under wine"
# Left out under wine, and only there (they run on Windows itself): wine without a window
# manager gives no window the activation that menus, context menus and dialogs wait for;
# wine's stand-in for the bitmap face "MS Sans Serif" draws wider than Windows' own; and a
# process with no console of its own gets no console control events.
WINE_LIMITS='ShortcutTest\.(MenuEntriesShowTheirKeys|EscClosesAnOpen)'
WINE_LIMITS+='|EditMenuTest\.TheListsContextMenuHoldsTheCommands|ContextMenuTest\.ARightClick'
WINE_LIMITS+='|WindowAndBoardTest\.EscClosesAnOpen'
WINE_LIMITS+='|HintsTest\.CreditLineShowsTheProjectVersion|ControlLayoutTest\.SitsWhereTheDesignPutsIt/Label1 '
WINE_LIMITS+='|ConsoleEventTest'
(cd "$BUILD_WINDOWS" && ctest --output-on-failure -j"$(nproc)" -E "$WINE_LIMITS")

stage "bytes on the wire of COM1"
cmake -S "$ROOT" -B "$HOST_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRELAY_WINE_WIRE_TESTS="$BUILD_WINDOWS" >/dev/null
cmake --build "$HOST_BUILD" -j"$(nproc)" --target wine_wire_tests
(cd "$HOST_BUILD" && ctest --output-on-failure -R '^Wine')

stage "installer"
(cd "$BUILD_WINDOWS" && cpack >/dev/null)
bash "$ROOT/tests/windows/installer_test.sh" "$BUILD_WINDOWS" "$(
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_WINDOWS/CMakeCache.txt")"

stage "done in $(($(date +%s) - started)) s"
ls -l "$BUILD_WINDOWS"/relay-sequencer-*-win64.*
