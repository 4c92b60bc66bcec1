/*
 * Translates between model names, codes and receiver types, and sets a channel's default RF power
 * word. The lookup by code for a name honours the availability flag, while the type and code
 * lookups ignore it, so a model can have a type and still no name. The working tables are
 * changeable globals, and the constant rows behind them are what a reset restores.
 */
#include "model/ModelTables.h"

#include <iterator>

namespace {

const ModelTableEntry kInitialReceiverModels[kReceiverModelCount] = {
    {0, 0, QStringLiteral("DEZ-M07C"), kModelDezM07C, 0},
    {0, 0, QStringLiteral("DEZ-M08C"), kModelDezM08C, 0},
    {0, 1, QStringLiteral("DEZ-M08CK"), kModelDezM08CK, 0},
    {0, 2, QStringLiteral("DEZ-H07CK"), kModelDezH07CK, 1},
};
const ModelTableEntry kInitialBaseUnitModel = {0, 0, QStringLiteral("ZQ-51"), kModelZq51, 0};

// The position is the transmitter code, so the order must stay: "RUV-F07K" is found at 7 and
// returns 7.
const char* const kTransmitterModelNames[] = {
    "Unknown", "RUV-F07", "RUV-J07", "RUV-F07G", "RUV-J07G", "ZOV-31",
    "ZOV-32", "RUV-F07K", "ZOV-32K", "ZOV-33K", "RUV-J07K",
};

} // namespace

// Copied from the constant rows above, which must stay defined first because objects in one source
// file are initialised in order.
ModelTableEntry g_receiverModels[kReceiverModelCount] = {
    kInitialReceiverModels[0], kInitialReceiverModels[1], kInitialReceiverModels[2], kInitialReceiverModels[3],
};
ModelTableEntry g_baseUnitModels[1] = {kInitialBaseUnitModel};

void ResetModelTables()
{
    for (int i = 0; i < kReceiverModelCount; ++i)
        g_receiverModels[i] = kInitialReceiverModels[i];
    g_baseUnitModels[0] = kInitialBaseUnitModel;
}

QString GetModelName(int modelCode)
{
    if (modelCode == kModelZq51)
        return g_baseUnitModels[0].available ? g_baseUnitModels[0].modelName : QString();
    // The receiver rows hold exactly the receivers' codes.
    for (const ModelTableEntry& row : g_receiverModels)
        if (row.available && row.modelCode == modelCode)
            return row.modelName;
    return QString();
}

int GetReceiverTypeOfModel(int modelCode)
{
    for (const ModelTableEntry& row : g_receiverModels)
        if (row.modelCode == modelCode)
            return row.receiverType;
    // 0 is a real receiver type, so it cannot stand for "none".
    return 255;
}

int ReceiverModelCode(const QString& modelName)
{
    for (const ModelTableEntry& row : g_receiverModels)
        if (row.modelName == modelName)
            return row.modelCode;
    return 0;
}

int TransmitterModelCode(const QString& modelName)
{
    for (int code = 0; code < int(std::size(kTransmitterModelNames)); ++code)
        if (modelName == QLatin1String(kTransmitterModelNames[code]))
            return code;
    return 0;
}

void SetDefaultRfPower(ChannelRecord& channel, int location)
{
    std::uint16_t word;
    switch (location) {
    case 1: {
        const int model = channel.transmitterSettings.transmitterModel;
        word = (model == kTransmitterRuvF07K || model == kTransmitterZov32K || model == kTransmitterZov33K) ? 0x200A
                                                                                                  : 0x400A;
        break;
    }
    case 2:
    case 3: word = 0x200A; break;
    case 4: word = 0x400A; break;
    default: return;
    }
    // Everything but bits 10 and 11 is replaced: in region 4, 0x2C0F keeps 0x0C00 and becomes
    // 0x4C0A.
    channel.transmitterSettings.rfPower = std::uint16_t((channel.transmitterSettings.rfPower & 0x0C00) | word);
}
