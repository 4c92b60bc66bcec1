// libFuzzer target over the docking-layout files: the file read and, when
// its state is intact, restored onto a main window with the frame's panes.
// Input: the file, or XML and a state that go together (layoutOf). With
// FUZZ_SEED_DIR set, it first writes seeds there: the files of a few
// arrangements, saved by the same panes, in both forms.
#include "DockingPanes.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initWidgets(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::restoreOnce(fuzz::layoutOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
