#!/bin/sh
# The link tests built by clang with ASan and UBSan, in the fuzz targets'
# tree (build/fuzz) where the layers are built already. Clang's UBSan stops
# at faults GCC's lets pass, such as a misaligned reference into a packed
# record. FUZZ_JOBS sets the parallel jobs of the build and the run.
set -u
cd "$(dirname "$0")/../.."
jobs=${FUZZ_JOBS:-$(nproc)}
sh bench/fuzz/configure.sh || exit 1
cmake --build build/fuzz -j "$jobs" --target test_link || exit 1
cd build/fuzz && ctest -L '^link$' -j "$jobs" --output-on-failure
