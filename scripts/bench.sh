#!/usr/bin/env bash
# Builds the tests and runs the benchmarks, each against its peer in the same
# process: the exchange, the КЛР-Н130 archive read and a whole archive of
# every other model that keeps one against the least time their requests and
# answers can take on a line that keeps its baud rate's pace (per request the
# longer of its wire time and the 1 ms-per-byte pause beside it, then the
# answer's wire time and the 20 ms after it), the data file against the XML
# library's own parse + print, the export against the workbook library
# writing the same cells, and the resident memory during and after an open.
# They print ratios (min and median where they repeat); none fails on a time.
# The whole run takes some ten minutes, most of it the archive reads.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-tests}"
if [ -z "${BUILD_DIR:-}" ]; then
    bash scripts/deps.sh
    cmake -S . -B "$build" -G Ninja -DPARVOLITE_TESTS=ON
fi
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
failed=0
run() {
    local binary="$1" filter="$2" log="$build/bench-$(basename "$1").log"
    if ! "$build/$binary" --gtest_filter="$filter" --gtest_also_run_disabled_tests >"$log" 2>&1; then
        echo "benchmark $filter failed; its output is in $log" >&2
        failed=1
    fi
    grep -E '^(exchange |archive: |archive of |data file: |export of |memory: )' "$log" || true
}
run tests/channels/test_channels 'ExchangeBenchmark.*'
run tests/devices/klr130/test_klr130 'PacedTransfer.DISABLED_Benchmark*'
run tests/devices/archivebench/test_archivebench 'ArchiveBenchmark.*'
run tests/devices/klr130/datafile/test_klr130_datafile 'KLR130DataFile.DISABLED_Benchmark*'
run tests/devices/klr130/export/test_klr130_export 'ExportTest.DISABLED_Benchmark*'
run tests/app/test_app 'MemoryBenchmark.*'
exit "$failed"
