#!/bin/sh
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time on a seed corpus kept in build/fuzz/corpus/<target>.
#   bench/fuzz/run-fuzz.sh [seconds per target, default 60] [target ...]
# Prints one line per target (executions, result). Exits non-zero, naming
# the targets, when one does not build or finds a crash, leak or undefined
# behaviour; the input and the log are in build/fuzz/artifacts/.
# FUZZ_JOBS sets the build's parallel jobs; FUZZ_WERROR=ON fails the build
# on a compiler warning; FUZZ_SEED fixes libFuzzer's random seed, so that a
# short run (CI's) meets the same inputs each time on the same code.
set -u
cd "$(dirname "$0")/../.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=build/fuzz
jobs=${FUZZ_JOBS:-$(nproc)}
targets=${*:-$(cd bench/fuzz && ls *Fuzz.cpp | sed 's/\.cpp$//')}
mkdir -p "$build/artifacts"
seed=${FUZZ_SEED:+-seed=$FUZZ_SEED}

sh bench/fuzz/configure.sh || exit 1

# One build of everything (in parallel), then each target on its own, so
# that a failure names the target it broke.
all=""
for t in $targets; do all="$all fuzz_$t"; done
build_log="$build/artifacts/build.log"
if ! cmake --build "$build" -j "$jobs" --target $all -- -k 0 >"$build_log" 2>&1; then
    grep -E -A3 'error:|FAILED:|undefined reference' "$build_log" | head -60
fi
warnings=$(grep -c 'warning:' "$build_log")
[ "$warnings" -gt 0 ] && grep -E 'warning:' "$build_log" | sort -u | head -20
failed=""
for t in $targets; do
    if ! cmake --build "$build" --target "fuzz_$t" >/dev/null 2>&1; then
        echo "$t: BUILD FAILED (see $build_log)"
        failed="$failed $t"
    fi
done
echo "fuzz targets built with $warnings compiler warnings"

python3 bench/fuzz/make-seeds.py . "$build/corpus"
LSAN_OPTIONS="suppressions=$(pwd)/bench/fuzz/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# ASan holds freed blocks back (256 MB by default), so until that fills every
# allocation lands on fresh pages: the RSS climbs by what each input allocates
# and page faults take about half the time. 16 MB still holds far more than
# one input frees, which is where a use after free is looked for.
ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS ASAN_OPTIONS
for t in $targets; do
    case " $failed " in *" $t "*) continue ;; esac
    mkdir -p "$build/corpus/$t"
    dict=""
    case $t in
        DeviceDefinitionsFuzz) dict=-dict=bench/fuzz/xml.dict ;;
        IniFileFuzz|ConfigFuzz) dict=-dict=bench/fuzz/ini.dict ;;
        DockingLayoutFuzz) dict=-dict=bench/fuzz/layout.dict ;;
    esac
    log="$build/artifacts/$t.log"
    rm -f "$build/artifacts/$t-"*
    # shellcheck disable=SC2086 # $dict and $seed are one word or none
    FUZZ_SEED_DIR="$build/corpus/$t" "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 $dict $seed \
        -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 "$build/corpus/$t" >"$log" 2>&1
    rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -1)
    if [ "$rc" -eq 0 ]; then
        echo "$t: ${runs:-0} executions in $seconds s, clean"
    else
        failed="$failed $t"
        echo "$t: ${runs:-?} executions, FINDING (exit $rc, log $log)"
        grep -E 'ERROR|SUMMARY|runtime error|fuzz:|Test unit written' "$log" | head -5 | sed 's/^/    /'
    fi
done
if [ -n "$failed" ]; then
    echo "fuzz: failed:$failed"
    exit 1
fi
echo "fuzz: all $(echo $targets | wc -w) targets clean"
