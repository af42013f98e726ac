#!/usr/bin/env bash
# Runs a Windows program of the cross-build under wine, finding the SDK's Qt DLLs and the
# MinGW runtime. CTest uses it as the cross-compiling emulator; test-windows.sh sets the scene
# (a display, a running wineserver); by default it uses the cached SDK and build-windows/wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/windows-common.sh"
RELAY_WINDOWS_SDK="${RELAY_WINDOWS_SDK:-$(windows_sdk_dir)}"
export WINEPREFIX="${WINEPREFIX:-$BUILD_WINDOWS/wine}"
to_windows() { echo "Z:${1//\//\\}"; }
path="$(to_windows "$RELAY_WINDOWS_SDK/bin");$(to_windows /usr/lib/gcc/x86_64-w64-mingw32/12-posix)"
path+=";$(to_windows /usr/x86_64-w64-mingw32/lib)"
export WINEPATH="$path${WINEPATH:+;$WINEPATH}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export QT_PLUGIN_PATH="$(to_windows "$RELAY_WINDOWS_SDK/plugins")"
exec /usr/lib/wine/wine64 "$@"
