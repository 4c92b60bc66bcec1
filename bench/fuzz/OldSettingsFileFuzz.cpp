// libFuzzer target over the old settings files (".vev", versions 10 and 11):
// the version test by length, the reader with its band reset, and building
// the configuration. The input is the file itself; a crafted count must be
// refused, never read past the model's tables.
#include "FuzzSupport.h"
#include "SettingsReadHost.h"

#include "files/SettingsFileApplier.h"
#include "files/SettingsFileReader.h"
#include "model/DataManager.h"
#include "model/ModelHost.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const int version = DetectOldSettingFileVersion(file);
    if (version != kOldSettingsFileV10 && version != kOldSettingsFileV11)
        std::abort();

    ClearDeviceAddresses();
    g_nextChannelId = 0;
    CDataManager manager(ModelHost::standalone());
    SettingsFileContent content;
    if (!ReadOldSettingsFileContent(file, version, manager.ChannelPlan(), 1 + int(size % 4), content))
        return 0;
    if (content.receivers.size() > 41 || content.remoteUnits.size() > 9 || content.omitted.size() > 256)
        std::abort();
    fuzz::SettingsReadHost host(manager);
    SettingsFileApplier(host).Apply(content, 1);
    fuzz::SettingsReadHost::checkLimits(manager);
    ClearDeviceAddresses();
    return 0;
}
