#!/usr/bin/env bash
# Builds the Windows SDK the cross-build links against: libjpeg-turbo and qtbase from Debian 12's
# source packages, Qt Serial Port (and Qt Svg, once its source is there) from the release
# tarballs in third_party/, all for 64-bit Windows with MinGW-w64. The SDK goes to
# $RELAY_WINDOWS_SDK, or by default to ~/.cache/relay-sequencer/windows-sdk-<versions>. A
# complete SDK is reused at once; an interrupted build goes on from the last finished stage, and
# an SDK made before a stage was added gets just that stage. Prints the SDK's folder last.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/windows-common.sh"

SDK="$(windows_sdk_dir)"
WORK="$SDK.work"
# A copy in the SDK, which qtbase's own toolchain file keeps pointing to: the SDK stands alone.
TOOLCHAIN="$SDK/mingw-w64-x86_64.cmake"
JOBS="$(nproc)"
# The SDK build is long; it must not starve whatever else the machine does.
NICE=(nice -n 5)

stamp() { printf '[%s] %s\n' "$(date '+%T')" "$*" >&2; }
# Each stage's mark is kept in the SDK, so that it outlives the work folder; an interrupted
# build of an older script left its marks in the work folder.
stage_done() { [[ -f "$(windows_sdk_stage_mark "$SDK" "$1")" || -f "$WORK/done-$1" ]]; }
mark_done() {
    mkdir -p "$(dirname "$(windows_sdk_stage_mark "$SDK" "$1")")"
    touch "$(windows_sdk_stage_mark "$SDK" "$1")"
}

# run_stage NAME FUNCTION: runs a stage once, printing its time.
run_stage() {
    local name=$1 started
    if stage_done "$name"; then return; fi
    started=$(date +%s)
    stamp "$name: begin"
    # In the background so that errexit holds inside the stage; a || would switch it off.
    "$2" >"$WORK/log-$name.txt" 2>&1 &
    wait $! || {
        stamp "$name: failed, see $WORK/log-$name.txt"
        tail -n 30 "$WORK/log-$name.txt" >&2
        exit 1
    }
    mark_done "$name"
    stamp "$name: done in $(($(date +%s) - started)) s"
}

# An SDK completed before the stages kept their marks holds the stages there were then.
if [[ -f "$SDK/.complete" && ! -d "$(dirname "$(windows_sdk_stage_mark "$SDK" any)")" ]]; then
    for stage in jpeg qtbase serialport; do mark_done "$stage"; done
fi
if windows_sdk_complete "$SDK"; then
    echo "$SDK"
    exit 0
fi
rm -f "$SDK/.complete"

install_windows_packages

mkdir -p "$WORK/src" "$WORK/build" "$SDK"
cp "$ROOT/cmake/mingw-w64-x86_64.cmake" "$TOOLCHAIN"

# Debian's source packages need deb-src entries: the same mirrors as the binary ones.
enable_sources() {
    local list=/etc/apt/sources.list.d/relay-sequencer-deb-src.sources
    if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ &&
        ! grep -qs '^deb-src' /etc/apt/sources.list; then
        sed -e 's/^Types: deb$/Types: deb-src/' -e '/^#/d' \
            /etc/apt/sources.list.d/debian.sources >"$list"
    fi
    apt-get update -q
}

# fetch_source PACKAGE: Debian's source package, unpacked in the work folder once; each stage
# fetches its own, so that a stage added later fetches only what it builds.
fetch_source() {
    local package=$1
    if [[ -f "$WORK/src/fetched-$package" ]]; then return; fi
    (
        cd "$WORK/src"
        rm -rf "$package"-[0-9]*/
        # One package per call: apt-get source unpacks nothing when any file of its list fails.
        apt-get source --download-only "$package"
        dpkg-source -x "$(ls -1 "${package}"_*.dsc | tail -n 1)"
    )
    touch "$WORK/src/fetched-$package"
}

source_dir() { ls -d "$WORK/src/$1"-[0-9]* | head -n 1; }

build_jpeg() {
    fetch_source libjpeg-turbo
    rm -rf "$WORK/build/jpeg"
    "${NICE[@]}" cmake -S "$(source_dir libjpeg-turbo)" -B "$WORK/build/jpeg" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DRELAY_WINDOWS_SDK="$SDK" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$SDK" \
        -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_JAVA=OFF -DWITH_TURBOJPEG=OFF
    "${NICE[@]}" ninja -C "$WORK/build/jpeg" -j"$JOBS" install
}

# Host tools (moc, rcc, uic...) come from Debian's qt6-base-dev-tools of the same version.
# tabletevent is off because Debian's +dfsg source drops its third-party header, and
# directwrite3 because 6.4.2 links qwindows.dll against a class it builds only with direct2d.
build_qtbase() {
    fetch_source qt6-base
    rm -rf "$WORK/build/qtbase"
    "${NICE[@]}" cmake -S "$(source_dir qt6-base)" -B "$WORK/build/qtbase" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DRELAY_WINDOWS_SDK="$SDK" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DCMAKE_INSTALL_PREFIX="$SDK" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_pkg_config=OFF -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_freetype=OFF -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_jpeg=ON -DFEATURE_system_jpeg=ON \
        -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
    "${NICE[@]}" ninja -C "$WORK/build/qtbase" -j"$JOBS"
    "${NICE[@]}" ninja -C "$WORK/build/qtbase" install
}

build_serialport() {
    rm -rf "$WORK/build/serialport" "$WORK/src/qtserialport-everywhere-src-"*/
    tar -xJf "$ROOT/third_party/qtserialport/$SERIALPORT_TARBALL" -C "$WORK/src"
    # qtbase's own toolchain file loads ours and sets the host path.
    "${NICE[@]}" cmake -S "$(source_dir qtserialport-everywhere-src)" -B "$WORK/build/serialport" \
        -G Ninja -DCMAKE_TOOLCHAIN_FILE="$SDK/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DRELAY_WINDOWS_SDK="$SDK" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$SDK" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    "${NICE[@]}" ninja -C "$WORK/build/serialport" -j"$JOBS" install
}

# Qt Svg, for the pictures the programs export (QSvgGenerator); built like Qt Serial Port, on
# the SDK's qtbase with Debian's host tools.
build_svg() {
    rm -rf "$WORK/build/svg" "$WORK/src/qtsvg-everywhere-src-"*/
    tar -xJf "$ROOT/third_party/qtsvg/$SVG_TARBALL" -C "$WORK/src"
    "${NICE[@]}" cmake -S "$(source_dir qtsvg-everywhere-src)" -B "$WORK/build/svg" \
        -G Ninja -DCMAKE_TOOLCHAIN_FILE="$SDK/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DRELAY_WINDOWS_SDK="$SDK" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$SDK" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    "${NICE[@]}" ninja -C "$WORK/build/svg" -j"$JOBS" install
}

total_started=$(date +%s)
run_stage sources-list enable_sources
for stage in "${WINDOWS_SDK_STAGES[@]}"; do run_stage "$stage" "build_$stage"; done
touch "$SDK/.complete"
rm -rf "$WORK"
stamp "SDK complete in $(($(date +%s) - total_started)) s: $SDK"
echo "$SDK"
