#!/bin/sh
# Configures the clang tree with ASan and UBSan (build/fuzz) that serves the
# fuzz targets and the link tests alike, so that each reuses what the other
# built. FUZZ_WERROR=ON fails its builds on a compiler warning. Prints the
# log and fails when the configure fails.
set -u
cd "$(dirname "$0")/../.."
build=build/fuzz
mkdir -p "$build/artifacts"
log="$build/artifacts/configure.log"
if ! CXX=clang++ CC=clang cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDEZ_SANITIZE=ON \
    -DDEZ_BUILD_TESTS=ON -DDEZ_FUZZ=ON -DDEZ_WERROR="${FUZZ_WERROR:-OFF}" >"$log" 2>&1; then
    cat "$log"
    echo "fuzz: configure failed"
    exit 1
fi
