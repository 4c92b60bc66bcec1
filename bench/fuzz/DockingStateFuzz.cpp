// libFuzzer target over the window state inside a docking-layout file: each
// input is given the SHA-256 it needs, so that every one reaches the state
// check and, past it, the window's restore. Input: the bare state. With
// FUZZ_SEED_DIR set, it first writes seeds there: the states of a few
// arrangements, saved by the same panes.
#include "DockingPanes.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initWidgets(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray state(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz::restoreOnce(DockingLayoutFile(state));
    return 0;
}
