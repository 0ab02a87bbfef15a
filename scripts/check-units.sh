#!/usr/bin/env bash
# Compiles units each on its own, syntax only, without the precompiled header
# and the unity batches of the test build, which hand a unit the includes it
# forgot. The flags come from a configure of its own in build-units/.
#
#   bash scripts/check-units.sh [file.cpp ...]
#
# With no file it checks every unit the build compiles: the program, the
# tests, the benchmarks and the fuzz targets. JOBS units compile at once
# (default: every core). Each failing unit is printed with its first errors
# and the script exits non-zero.
set -euo pipefail
files=()
for f in "$@"; do files+=("$(realpath "$f")"); done
cd "$(dirname "$0")/.."
root=$PWD
dir=build-units
bash scripts/deps.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPARVOLITE_TESTS=ON -DPARVOLITE_FUZZERS=ON \
      -DPARVOLITE_PCH=OFF -DCMAKE_UNITY_BUILD=OFF >/dev/null
# moc's output is needed only by a unit that includes it; CMake builds the
# libraries a target links before its moc, so this costs a build.
if grep -rqE --include='*.cpp' --exclude-dir='build*' '^#include "(moc_[^"]*|[^"]*\.moc)"' .; then
  cmake --build "$dir" --target $(ninja -C "$dir" -t targets all | sed -n 's/^\([^:/]*_autogen\): phony$/\1/p')
fi

# One line per unit: its path, a tab and its compile command. Units the build
# generates are left out, and a unit several targets share is checked once.
units=$(awk -v gen="$root/$dir/" '
  /^  "command": "/ { cmd = $0; sub(/^  "command": "/, "", cmd); sub(/",?$/, "", cmd) }
  /^  "file": "/ { f = $0; sub(/^  "file": "/, "", f); sub(/",?$/, "", f)
                   if (index(f, gen) != 1 && !seen[f]++) print f "\t" cmd }
' "$dir/compile_commands.json" | sed 's/\\\(.\)/\1/g')
if [ ${#files[@]} -gt 0 ]; then
  picked=
  for f in "${files[@]}"; do
    line=$(awk -F'\t' -v f="$f" '$1 == f { print; exit }' <<<"$units")
    [ -n "$line" ] || { echo "${f#"$root"/}: not a unit the build compiles" >&2; exit 2; }
    picked+=$line$'\n'
  done
  units=${picked%$'\n'}
fi

check_one() {
  local file=${1%%$'\t'*} cmd=${1#*$'\t'} out
  if ! out=$(cd "$dir" && eval "$cmd -fsyntax-only" 2>&1); then
    printf '%s\n%s\n\n' "${file#"$root"/}" "$(grep -m 5 'error:' <<<"$out" | sed "s|$root/||g")"
    return 1
  fi
}
export -f check_one
export root dir
count=$(wc -l <<<"$units")
if xargs -d '\n' -n 1 -P "${JOBS:-$(nproc)}" bash -c 'check_one "$1"' _ <<<"$units"; then
  echo "checked $count: each compiles on its own"
else
  echo "checked $count: the units above do not compile on their own" >&2
  exit 1
fi
