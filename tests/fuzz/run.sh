#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a bounded time.
#
#   tests/fuzz/run.sh [SECONDS]     (default 60 per target; ZEB_FUZZ_SECONDS too)
#
# ZEB_FUZZ_SEED (default 1) fixes the mutations; ZEB_FUZZ_ENTRY_RUNS and
# ZEB_FUZZ_SCANNER_RUNS bound each target by a number of inputs as well, so
# that a run is the same sequence of inputs wherever it runs (a slower
# machine stops at the time bound, within that sequence).
#
# The build goes to build/fuzz (ZEB_FUZZ_BUILD to change it). Each target
# starts from the golden cases, the examples and tests/fuzz/seeds, and from
# their copies under the current dialect; the inputs it finds are kept
# in build/fuzz/corpus/<target> for the next run. A crash leaves its input in
# build/fuzz/artifacts/ and makes the script fail: copy that file into
# tests/fuzz/regressions/ so that the ordinary test run replays it.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-${ZEB_FUZZ_SECONDS:-60}}
build=${ZEB_FUZZ_BUILD:-build/fuzz}
cc=${ZEB_FUZZ_CC:-clang}
cxx=${ZEB_FUZZ_CXX:-clang++}
# Inputs of up to 16 KB, each given at most 5 s: a recovery whose time grew
# faster than its input would take far longer on some of them. One of the
# seeds is 400 lines of unclosed parentheses (15 KB), which took 15 s in a
# release build when the recovery searched the whole stack at every error,
# and takes under 2 s in this one now. Another is a job stream with 168 of
# those lines pasted into it, found by this script: the errors after the
# nest took 15 s here when the scope trial tried every scope at every level
# of it.
max_len=${ZEB_FUZZ_MAX_LEN:-16384}
timeout=${ZEB_FUZZ_TIMEOUT:-5}

if ! command -v "$cxx" >/dev/null; then
  echo "run.sh: $cxx not found (install clang)" >&2
  exit 2
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  > "$probe/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  echo "run.sh: $cxx cannot link libFuzzer (install the clang runtime, e.g. libclang-rt-dev)" >&2
  exit 2
fi

CC=$cc CXX=$cxx cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEB_FUZZ=ON -DZEB_SANITIZE=ON -DZEB_TESTS=OFF -DZEB_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_entry fuzz_scanner

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$build/artifacts"
find tests/golden examples tests/fuzz/seeds -name '*.sql' -exec cp {} "$seeds/" \;
# A first byte of 0x82 picks the current dialect and code page 0 for both
# targets (fuzz_entry.cpp, fuzz_scanner.cpp, fuzz_input.h); the dialect's
# corpus joins those seeds.
current_seeds="$build/seeds-current"
rm -rf "$current_seeds"
mkdir -p "$current_seeds"
for file in "$seeds"/*.sql tests/dialect/*.sql; do
  { printf '\202'; cat "$file"; } > "$current_seeds/current-$(basename "$file")"
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

seed=${ZEB_FUZZ_SEED:-1}
status=0
for target in fuzz_entry fuzz_scanner; do
  runs_variable=ZEB_FUZZ_$(echo "${target#fuzz_}" | tr a-z A-Z)_RUNS
  runs=${!runs_variable:--1}
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  extra_seeds=("$current_seeds")
  echo "== $target for $seconds s"
  if ! "$build/tests/fuzz/$target" -seed="$seed" -runs="$runs" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=4096 -max_len="$max_len" \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$corpus" "$seeds" "${extra_seeds[@]}" 2>"$build/$target.log"; then
    status=1
    echo "$target found a failure; its input is in $build/artifacts/" >&2
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^(Done|==[0-9]+==ERROR|SUMMARY)' \
    "$build/$target.log" || true
done
exit $status
