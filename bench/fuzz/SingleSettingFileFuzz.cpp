// libFuzzer target over the single-device files' parsing: the custom-block
// check of a ".vaza", the three body readers and the copies into scratch
// records, then the fills back. Byte 0 modulo 3 picks the kind (0 ".vaza",
// 1 ".dov", 2 ".rove"); the rest is the file.
#include "FuzzSupport.h"

#include "files/SingleSettingFile.h"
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
    if (size == 0)
        return 0;
    const int kind = data[0] % 3;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    CDataManager manager(ModelHost::standalone());
    if (kind == 0) {
        CheckSingleFileCustomBlocks(file, manager);
        if (!file.seek(16))
            return 0;
        ReceiverFileRecord record;
        if (!ReadSingleReceiverFileBody(file, record))
            return 0;
        ReceiverRecord receiver;
        ChannelRecord ch1, ch2;
        CopySingleReceiverFileRecord(record, receiver, ch1, ch2);
        FillSingleReceiverFileRecord(receiver, ch1, ch2, record, manager.host());
    } else if (kind == 1) {
        if (!file.seek(16))
            return 0;
        ZqFileRecord record;
        if (!ReadSingleBaseUnitFileBody(file, record))
            return 0;
        BaseUnitRecord unit;
        ZqFileRecordToBaseUnit(unit, record);
        FillSingleBaseUnitFileRecord(unit, record, manager.host());
    } else {
        if (!file.seek(16))
            return 0;
        SingleTransmitterFileRecord record;
        if (!ReadSingleTransmitterFileBody(file, record))
            return 0;
        ChannelRecord channel;
        ReadSingleTransmitterFileRecord(record, channel);
        if (channel.transmitterType.rfPowerCount > 3 || channel.transmitterType.lcfCount > 16)
            std::abort();
        FillSingleTransmitterFileRecord(channel, record, (data[0] & 0x80) != 0, 1 + data[0] % 4);
    }
    return 0;
}
