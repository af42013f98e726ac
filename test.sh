#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ (benchmarks included, not run) and
# runs the whole test suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"
install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
CONFIGURE_OPTIONS=(-DRELAY_BUILD_BENCH=ON)
configure_and_build
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure

# Where a complete Windows SDK is cached (scripts/windows-sdk.sh, run by ./test-windows.sh), the
# project is cross-built for Windows too, so a change that breaks the Windows build shows here.
# An SDK that lacks a stage added since it was built waits for ./test-windows.sh to add it.
source "$ROOT/scripts/windows-common.sh"
if windows_sdk_complete; then
    cross_build_windows
fi
