#!/usr/bin/env bash
# Shared by windows-sdk.sh and test-windows.sh: versions, the SDK's folder and the packages.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# Debian 12's versions; the SDK folder is named after them, so a change builds a new one.
QT_VERSION=6.4.2
JPEG_VERSION=2.1.5
SERIALPORT_TARBALL=qtserialport-everywhere-src-$QT_VERSION.tar.xz
SVG_TARBALL=qtsvg-everywhere-src-$QT_VERSION.tar.xz

WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
                  cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-base-private-dev
                  nasm dpkg-dev xz-utils perl python3 file
                  wine wine64 xvfb xdotool x11-utils nsis unzip icoutils)

install_windows_packages() { install_missing "${WINDOWS_PACKAGES[@]}"; }

windows_sdk_dir() {
    echo "${RELAY_WINDOWS_SDK:-$HOME/.cache/relay-sequencer/windows-sdk-qt$QT_VERSION-jpeg$JPEG_VERSION-mingw64}"
}

# The SDK's stages in build order (scripts/windows-sdk.sh has a build_<stage> for each). Each
# leaves a mark in the SDK; a stage added here is built into an SDK that lacks it.
WINDOWS_SDK_STAGES=(jpeg qtbase serialport)
# Qt Svg joins once its release source is in third_party/qtsvg/: Debian lists the source
# package qt6-svg but does not serve its tarballs, as with qt6-serialport.
if [[ -f "$ROOT/third_party/qtsvg/$SVG_TARBALL" ]]; then WINDOWS_SDK_STAGES+=(svg); fi
windows_sdk_stage_mark() { echo "$1/.stages/$2"; }

# windows_sdk_complete [SDK]: every stage is built, the ones added since the SDK was made too.
windows_sdk_complete() {
    local sdk=${1:-$(windows_sdk_dir)} stage
    [[ -f "$sdk/.complete" ]] || return 1
    for stage in "${WINDOWS_SDK_STAGES[@]}"; do
        [[ -f "$(windows_sdk_stage_mark "$sdk" "$stage")" ]] || return 1
    done
}

BUILD_WINDOWS="$ROOT/build-windows"

# cross_build_windows: configures and builds build-windows/ against the cached SDK; the icon
# is drawn by the Windows build of the icon tool, under wine.
cross_build_windows() {
    export RELAY_WINDOWS_SDK="${RELAY_WINDOWS_SDK:-$(windows_sdk_dir)}"
    export WINEPREFIX="${WINEPREFIX:-$BUILD_WINDOWS/wine}" WINEARCH=win64 WINEDEBUG=-all
    install_windows_packages
    mkdir -p "$BUILD_WINDOWS"
    if [[ ! -f "$BUILD_WINDOWS/CMakeCache.txt" ]]; then
        cmake -S "$ROOT" -B "$BUILD_WINDOWS" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
            -DRELAY_WINDOWS_SDK="$RELAY_WINDOWS_SDK" -DCMAKE_PREFIX_PATH="$RELAY_WINDOWS_SDK" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/scripts/wine-run.sh" \
            -DRELAY_GOOGLETEST_SOURCE=/usr/src/googletest \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$BUILD_WINDOWS" -j"$(nproc)"
}
