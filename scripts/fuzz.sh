#!/usr/bin/env bash
# Builds every fuzz target of tests/fuzz/targets with clang's fuzzer and the
# address and undefined-behaviour sanitizers (in build-fuzz/) and runs each for
# the given time, starting from its committed seeds. Whatever makes a target
# fail is kept in fuzz-findings/<target>/ and the script exits non-zero.
#
#   bash scripts/fuzz.sh [seconds per target, default 300] [target ...]
#
# FUZZ_JOBS targets run at once (default: half the cores). Reproduce a finding
# with build-fuzz/fuzzers/fuzz_<target> fuzz-findings/<target>/<file>; once
# mended, copy the file into tests/fuzz/seeds/<target>/ so the normal build
# replays it for ever.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
bash scripts/deps.sh
major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
if [ -z "$major" ] || ! ls /usr/lib/llvm-"$major"/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq clang
  major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
  apt-get install -y -qq "libclang-rt-$major-dev" || true
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARVOLITE_TESTS=ON -DPARVOLITE_FUZZERS=ON \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "${launcher[@]}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/targets/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
# Qt and the font libraries keep caches for the whole run: no leak reports.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
mkdir -p fuzz-findings build-fuzz/corpus build-fuzz/logs

run_one() {
  local t=$1
  mkdir -p "build-fuzz/corpus/$t" "fuzz-findings/$t"
  if build-fuzz/fuzzers/"fuzz_$t" "build-fuzz/corpus/$t" "tests/fuzz/seeds/$t" \
       -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="fuzz-findings/$t/" >"build-fuzz/logs/$t.log" 2>&1; then
    echo "$t: $(grep -E '^stat::number_of_executed_units' "build-fuzz/logs/$t.log" | awk '{print $2}') runs, no finding"
  else
    echo "$t: FINDING, see fuzz-findings/$t/ and build-fuzz/logs/$t.log"
    return 1
  fi
}
export -f run_one
export seconds
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || status=1
exit $status
