// libFuzzer target over the XML definition files of the program folder:
// base-unit models (".zq"), receiver models (".dez"), transmitter types
// (".ruv", checked, read into a channel and read as an RF power table) and
// the online transmitter table ("Online_RUV_Table.oqb"). The readers take a
// folder, so the input is written there first. Build and run as README.md
// "Fuzz targets" says.
// Input: byte 0 chooses the file kind (bits 0-1) and the region (bits 2-3,
// 1 to 4); the rest is the file.
#include "FuzzSupport.h"

#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/ModelHost.h"
#include "model/ModelTables.h"
#include "model/TransmitterTypes.h"

#include <cstring>

namespace {

// The readers compare the files' locations with the program's region.
class RegionHost final : public StandaloneModelHost {
public:
    explicit RegionHost(int region) : m_region(region) {}
    int location() const override { return m_region; }

private:
    int m_region;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initQt();
    QDir().mkpath(fuzz::scratchPath(QStringLiteral("defs")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    const int region = 1 + ((mode >> 2) & 3);
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const QString folder = fuzz::scratchPath(QStringLiteral("defs"));

    ResetModelTables();
    g_onlineTransmitterTypes.clear();
    const RegionHost host(region);
    CDataManager manager(host);
    DeviceDefinitions definitions(manager, folder);

    switch (mode & 3) {
    case 0:
        fuzz::writeFile(folder + QStringLiteral("/M.zq"), file);
        definitions.CheckZqFile(QStringLiteral("M"));
        break;
    case 1:
        fuzz::writeFile(folder + QStringLiteral("/M.dez"), file);
        definitions.CheckDezFile(QStringLiteral("M"));
        break;
    case 2: {
        fuzz::writeFile(folder + QStringLiteral("/T.ruv"), file);
        definitions.CheckRuvFile(QStringLiteral("T"));
        ChannelRecord channel;
        std::strcpy(channel.transmitterType.typeFileName, "T");
        definitions.ReadRuvFile(channel);
        definitions.ReadRuvFile(QStringLiteral("T.ruv"));
        break;
    }
    case 3:
        fuzz::writeFile(folder + QStringLiteral("/Online_RUV_Table.oqb"), file);
        definitions.ReadOqbFile();
        break;
    }
    return 0;
}
