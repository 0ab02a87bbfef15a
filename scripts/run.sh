#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
#
# It builds as the tests do, optimised, without debug information and in
# batches of units compiled as one (in build/), so a first start takes
# minutes. DEBUG=1 builds it with debug information instead, one unit at a
# time (in build-debug/), for a debugger:
#
#   DEBUG=1 bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ "${DEBUG:-0}" = 1 ]; then
  dir=build-debug
  cmake -S . -B "$dir" -G Ninja -DPARVOLITE_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=OFF \
        -DPARVOLITE_PCH=OFF
else
  dir=build
  cmake -S . -B "$dir" -G Ninja -DPARVOLITE_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON -DPARVOLITE_PCH=ON
fi
cmake --build "$dir"
exec "./$dir/parvolite"
