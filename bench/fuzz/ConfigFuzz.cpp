// libFuzzer target over the configuration reader: the input is the whole
// "DOD_AD.ini" that loadConfiguration reads at start-up. Build and run as
// README.md "Fuzz targets" says.
#include "FuzzSupport.h"

#include "config/Config.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::scratchPath(QString::fromLatin1(kConfigFileName));
    fuzz::writeFile(path, std::span(data, size));
    loadConfiguration(path);
    // The values other code indexes with must stay in range whatever the file says.
    const int region = sourceRegion();
    if (region < 1 || region > kRegionCount) {
        std::fprintf(stderr, "fuzz: source region %d out of range\n", region);
        std::abort();
    }
    for (int i = 1; i <= kSourcesPerRegion; ++i)
        (void)g_sourceNames[region][i].size();
    resetConfiguration();
    return 0;
}
