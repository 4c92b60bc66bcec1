#pragma once
// Settings files (".rid2") holding custom channel-plan blocks, built in a test.
#include "model/CustomPlanBlocks.h"
#include "model/CustomPlanFileHeaders.h"

#include <QByteArray>
#include <cstring>

namespace customfiles {

// One receiver, one remote unit, one status page, two omitted addresses and
// two channel labels, then the blocks.
inline QByteArray settingsFileBytes(int customBlocks, const QByteArray& blocks)
{
    SettingsFileHeader h{};
    std::memcpy(h.magic, "RID2           ", 16);
    h.receiverCount = 1;
    h.remoteUnitCount = 1;
    h.statusPageCount = 1;
    h.omitListCount = 2;
    h.channelLabelCount = 2;
    h.customBlockCount = customBlocks;
    h.layoutMark = 4;
    QByteArray bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes.append(QByteArray(596 + 64 + 768 + 8 + 62, '\x5A'));
    return bytes + blocks;
}

inline QByteArray block(const CustomPlanImage& image)
{
    return BuildCustomBlockBytes(image);
}

} // namespace customfiles
