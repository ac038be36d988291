#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs every test: once plainly, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets for a bounded time.
# Each step passes or fails by its exit status; test counts are printed as information.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh test || exit 1

jobs=$(nproc)
passed_steps=()
failed_steps=()

# Records a step's outcome from its exit status.
step() {
    local status=$1 name=$2
    if [ "$status" -eq 0 ]; then
        passed_steps+=("$name")
    else
        failed_steps+=("$name")
        echo "FAILED: $name"
    fi
}

run_ctest() {
    local dir=$1
    (cd "$dir" && ctest -j"$jobs" --output-on-failure --no-tests=error --timeout 300)
}

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir"
}

echo "== The layers hold: no include reaches from days/, cli/ or platform/ into a layer above"
bash scripts/check_layers.sh
step $? "layers"

echo "== The shipped program links and its platform library carries no test seam"
# Built as scripts/run.sh and a package build it: without the hooks, so none of their
# environment names may be in the library, and linking the program proves that nothing in the
# library still calls into them.
if cmake -S . -B build/shipped -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DHB_TEST_SEAMS=OFF >/dev/null && cmake --build build/shipped --target Hourbook; then
    # Every environment name of the hooks begins UIPLATFORM_ (a script, its log, the instance
    # key, the frames' log, the length of a minute); the shipped library reads none of them.
    seams=$(grep -aoE 'UIPLATFORM_[A-Z_]+' build/shipped/bin/libhbplatform.so |
        sort -u)
    if [ -n "$seams" ]; then
        echo "the shipped library still reads: $seams"
    fi
    # Nor does the program keep a test's hook: its allocator is no writable pointer.
    if nm -C build/shipped/bin/Hourbook | grep -q Hourbook_Item_Calloc; then
        echo "the shipped program still holds Hourbook_Item_Calloc"
        seams="$seams Hourbook_Item_Calloc"
    fi
    [ -z "$seams" ]
    step $? "no seam in the shipped library"
else
    step 1 "build build/shipped"
fi

# The test trees' debug information is line tables only: the machine code is the same as with
# full information, and a backtrace or a sanitizer's report still names each frame's file and
# line, but every file compiles faster. The shipped tree keeps what users get.
lines_only=-g1

echo "== Build and test"
# Optimised as the run command builds it, so the tests cover what users run.
if build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHB_TEST_SEAMS=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $lines_only -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $lines_only -DNDEBUG"; then
    run_ctest build/test
    step $? "tests in build/test"
else
    step 1 "build build/test"
fi

echo "== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
if build build/asan -DCMAKE_BUILD_TYPE=Debug -DHB_SANITIZE=ON -DHB_TEST_SEAMS=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="$lines_only" -DCMAKE_C_FLAGS_DEBUG="$lines_only"; then
    run_ctest build/asan
    step $? "tests in build/asan"
else
    step 1 "build build/asan"
fi
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

echo "== Fuzz targets (bounded time)"
fuzz_seconds=${HB_FUZZ_SECONDS:-25}
# Reports one fuzzer's run from its exit status and its log.
fuzz_result() {
    local name=$1 status=$2 log=build/fuzz/$1.log runs
    if [ "$status" -eq 0 ]; then
        runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
        echo "$name: no finding in ${fuzz_seconds}s, ${runs:-?} executions"
    else
        tail -n 40 "$log"
        echo "$name: FINDING (see $log)"
    fi
    step "$status" "$name"
}
if CC=clang CXX=clang++ build build/fuzz -DCMAKE_BUILD_TYPE=Debug -DHB_FUZZ=ON; then
    # A fuzzer keeps one core busy for its whole time, so as many run side by side as there
    # are cores; each still gets its full time.
    fuzzers=()
    for fuzzer in build/fuzz/bin/fuzz_*; do
        [ -x "$fuzzer" ] && fuzzers+=("$fuzzer")
    done
    for ((first = 0; first < ${#fuzzers[@]}; first += jobs)); do
        names=()
        pids=()
        for fuzzer in "${fuzzers[@]:first:jobs}"; do
            name=$(basename "$fuzzer")
            corpus=build/fuzz/corpus/$name
            mkdir -p "$corpus"
            [ -d "tests/fuzz/seeds/$name" ] && cp -n tests/fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null
            "$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" \
                >"build/fuzz/$name.log" 2>&1 &
            names+=("$name")
            pids+=($!)
        done
        for i in "${!pids[@]}"; do
            wait "${pids[$i]}"
            fuzz_result "${names[$i]}" $?
        done
    done
else
    step 1 "build build/fuzz"
fi

echo
echo "steps: ${#passed_steps[@]} passed, ${#failed_steps[@]} failed"
for name in "${failed_steps[@]}"; do
    echo "  failed: $name"
done
[ "${#failed_steps[@]}" -eq 0 ]
