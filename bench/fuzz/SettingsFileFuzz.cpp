// libFuzzer target over a settings file (".rid2") as its readers meet it:
// the layout detection, the search for the part after the custom blocks, the
// conversion of an aligned (layout A) receiver record and the application of
// receiver and base-unit records. The input is the file itself; its header's
// version bytes gate the QL sensitivity. An applied record written back and
// applied again must give the same bytes.
#include "FuzzSupport.h"
#include "SettingsReadHost.h"

#include "files/SettingsFileApplier.h"
#include "files/SettingsFileLayout.h"
#include "files/SettingsFileReader.h"
#include "files/SettingsFileRecords.h"
#include "model/DataManager.h"
#include "model/ModelHost.h"

#include <QBuffer>
#include <cstring>

namespace {

const ModelHost& host() { return ModelHost::standalone(); }

ReceiverFileRecord roundTrip(const ReceiverFileRecord& record, const ReceiverFileContext& context)
{
    ReceiverRecord receiver;
    InitReceiverRecord(receiver);
    ChannelRecord ch1(context.location), ch2(context.location);
    ApplyCurrentReceiverFileRecord(ch2, record, context, receiver, ch1);
    ReceiverFileRecord out;
    BuildReceiverFileRecord(receiver, ch1, ch2, out, host());
    out.receiver.position = record.receiver.position;
    return out;
}

ZqFileRecord roundTrip(const ZqFileRecord& record)
{
    BaseUnitRecord unit;
    InitBaseUnitRecord(unit);
    ZqFileRecordToBaseUnit(unit, record);
    ZqFileRecord out;
    ClearZqFileRecord(out);
    BaseUnitToZqFileRecord(unit, out, 0, host());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    const int kind = DetectSettingFileKind(file);
    const qint64 section = FindLoadSelectionSection(file);
    if (section < 0 || section > qint64(size))
        std::abort();

    std::memset(g_openedFileVersion, 0, 4);
    if (size >= 64)
        std::memcpy(g_openedFileVersion, data + 60, 4);
    CDataManager manager(host());
    const ReceiverFileContext context{manager, nullptr, 1 + int(size % 4)};

    ReceiverFileRecord record;
    std::memset(&record, 0, sizeof record);
    InitReceiverFileRecord(record);
    if (kind == kSettingsFileLayoutA && size >= 64 + sizeof(AlignedReceiverRecord)) {
        AlignedReceiverRecord aligned;
        std::memcpy(&aligned, data + 64, sizeof aligned);
        ConvertAlignedReceiverRecord(aligned, record);
    } else if (size >= 64 + sizeof record) {
        std::memcpy(&record, data + 64, sizeof record);
    }
    const ReceiverFileRecord once = roundTrip(record, context);
    const ReceiverFileRecord twice = roundTrip(once, context);
    if (std::memcmp(&once, &twice, sizeof once) != 0)
        std::abort();

    // The readers: a file the probe accepts is read and built, within the tables.
    const SettingsFileProbe probe = ProbeSettingsFile(file);
    if (probe.format == kSettingsFileFormat && probe.kind != kSettingsFileUnreadable && probe.countsValid
        && file.seek(16)) {
        SettingsFileContent content;
        if (!ReadSettingsFileContent(file, probe.kind, content))
            std::abort();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        CDataManager built(host());
        fuzz::SettingsReadHost readHost(built);
        SettingsFileApplier(readHost).Apply(content, int(size % 2));
        fuzz::SettingsReadHost::checkLimits(built);
        ClearDeviceAddresses();
    }

    if (size >= sizeof(ZqFileRecord)) {
        ZqFileRecord zq;
        std::memcpy(static_cast<void*>(&zq), data + size - sizeof zq, sizeof zq);
        const ZqFileRecord zqOnce = roundTrip(zq);
        const ZqFileRecord zqTwice = roundTrip(zqOnce);
        if (std::memcmp(&zqOnce, &zqTwice, sizeof zqOnce) != 0)
            std::abort();
    }
    return 0;
}
