#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once plainly, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets for a bounded time.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh test || exit 1

jobs=$(nproc)
passed=0
failed=0

# Runs ctest in a build folder and adds its counts to the totals.
run_ctest() {
    local dir=$1 log
    log=$(mktemp)
    (cd "$dir" && ctest -j"$jobs" --output-on-failure --timeout 300) 2>&1 | tee "$log"
    local line total fails
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$line" ]; then
        failed=$((failed + 1))
    else
        fails=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
        passed=$((passed + total - fails))
        failed=$((failed + fails))
    fi
    rm -f "$log"
}

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir"
}

echo "== Build and test"
# Optimised as the run command builds it, so the tests cover what users run.
if build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
    run_ctest build/test
else
    echo "build failed: build/test"
    failed=$((failed + 1))
fi

echo "== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
if build build/asan -DCMAKE_BUILD_TYPE=Debug -DHB_SANITIZE=ON; then
    run_ctest build/asan
else
    echo "build failed: build/asan"
    failed=$((failed + 1))
fi
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

echo "== Fuzz targets (bounded time)"
fuzz_seconds=${HB_FUZZ_SECONDS:-45}
if CC=clang CXX=clang++ build build/fuzz -DCMAKE_BUILD_TYPE=Debug -DHB_FUZZ=ON; then
    for fuzzer in build/fuzz/bin/fuzz_*; do
        [ -x "$fuzzer" ] || continue
        name=$(basename "$fuzzer")
        corpus=build/fuzz/corpus/$name
        mkdir -p "$corpus"
        [ -d "tests/fuzz/seeds/$name" ] && cp -n tests/fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null
        log=build/fuzz/$name.log
        if "$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
            runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
            echo "$name: no finding in ${fuzz_seconds}s, ${runs:-?} executions"
            passed=$((passed + 1))
        else
            tail -n 40 "$log"
            echo "$name: FINDING (see $log)"
            failed=$((failed + 1))
        fi
    done
else
    echo "build failed: build/fuzz"
    failed=$((failed + 1))
fi

echo
echo "all: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
