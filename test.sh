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
