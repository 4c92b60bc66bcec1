#!/bin/sh
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time on a seed corpus kept in build/fuzz/corpus/<target>.
#   bench/fuzz/run-fuzz.sh [seconds per target, default 60] [target ...]
# Findings land in build/fuzz/artifacts/; the script fails if any target did.
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=build/fuzz

CXX=clang++ CC=clang cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DDEZ_SANITIZE=ON -DDEZ_BUILD_TESTS=OFF -DDEZ_FUZZ=ON >/dev/null
targets=${*:-$(cd bench/fuzz && ls *Fuzz.cpp | sed 's/\.cpp$//')}
for t in $targets; do
    cmake --build "$build" --target "fuzz_$t" >/dev/null
done

python3 bench/fuzz/make-seeds.py . "$build/corpus"
mkdir -p "$build/artifacts"
failed=""
for t in $targets; do
    mkdir -p "$build/corpus/$t"
    dict=""
    case $t in
        DeviceDefinitionsFuzz) dict=-dict=bench/fuzz/xml.dict ;;
        IniFileFuzz|ConfigFuzz) dict=-dict=bench/fuzz/ini.dict ;;
    esac
    echo "== $t ($seconds s)"
    if "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 $dict \
        -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 "$build/corpus/$t" \
        >"$build/artifacts/$t.log" 2>&1; then
        grep -E '^Done|stat::number_of_executed_units' "$build/artifacts/$t.log" || true
    else
        failed="$failed $t"
        grep -E 'ERROR|SUMMARY|runtime error|fuzz:' "$build/artifacts/$t.log" | head -5
    fi
done
if [ -n "$failed" ]; then
    echo "findings in:$failed (see $build/artifacts)"
    exit 1
fi
