#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what is missing, then configure and build in build/.
# Safe to run again: installs nothing that is present and rebuilds only what changed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"

install_missing() {
    local missing=()
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=()
        if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
        "${sudo[@]}" apt-get update -q
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

BUILD_PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-serialport-dev qt6-svg-dev
                libjpeg-dev libgl-dev libgtest-dev libgmock-dev fonts-dejavu-core)
# What the install and package test runs: the validators, the .deb tools and man.
PACKAGE_TEST_PACKAGES=(desktop-file-utils appstream dpkg-dev file man-db)
# The benchmarks are built with the tests, so they keep compiling as the code changes.
BENCH_PACKAGES=(libbenchmark-dev)

# Extra cmake options; when set, the build folder is configured again with them.
CONFIGURE_OPTIONS=()

# configure_and_build [TARGET...]: everything, or only the targets named (and what they need).
configure_and_build() {
    if [[ ! -f "$BUILD/CMakeCache.txt" || ${#CONFIGURE_OPTIONS[@]} -gt 0 ]]; then
        cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${CONFIGURE_OPTIONS[@]}"
    fi
    if (($#)); then
        cmake --build "$BUILD" -j"$(nproc)" --target "$@"
    else
        cmake --build "$BUILD" -j"$(nproc)"
    fi
}
