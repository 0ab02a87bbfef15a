#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# The tests build optimised as the program ships, without debug information
# (writing it doubles the compile time of every unit), and in batches of units
# compiled as one, so the headers every unit includes are parsed once a batch.
# Debug a failing test in a build of its own.
cmake -S . -B build-tests -G Ninja -DPARVOLITE_TESTS=ON -DCMAKE_BUILD_TYPE=Release \
      "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON
cmake --build build-tests
export QT_QPA_PLATFORM=offscreen
# Most tests wait on a simulated line's pace or a timer rather than a core, so
# four run per core.
ctest --test-dir build-tests --output-on-failure -j "$(( $(nproc) * 4 ))" --timeout 180
