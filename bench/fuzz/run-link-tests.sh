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
# One process in a private network namespace, as a test program runs by hand.
cd build/fuzz/tests && QT_QPA_PLATFORM=offscreen ../../../tests/netns-run.sh ../bin/test_link
