// libFuzzer target over the checks of settings (".rid2") and adviser
// (".cpa") files before their custom blocks are exported. A usable file
// must hold as many custom blocks as its header counts, each read whole.
// Input: byte 0 bit 0 chooses the adviser check, bit 1 the region (1 or 3);
// the rest is the file.
#include "FuzzSupport.h"

#include "files/CustomFileChecks.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    const int location = data[0] & 2 ? 3 : 1;
    CustomFileVerdict verdict;
    bool currentLayout = true;
    if (data[0] & 1) {
        verdict = CheckCpaFileBlocks(buffer, location, currentLayout);
    } else {
        verdict = CheckSettingsFileBlocks(buffer, location);
        if (!currentLayout)
            std::abort(); // the settings check has no layouts
    }
    if (verdict == CustomFileVerdict::Usable && size - 1 < 64 + 256)
        std::abort(); // no file this short holds a whole block
    return 0;
}
