#pragma once
// The values last written into each settable cell of a row: a refresh writes
// a cell only when its record's value differs from this copy.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct RowSettingCopy {
    // Base unit.
    std::uint8_t zqAntAttA = 0, zqAntAttB = 0, zqAntDc = 0, zqAnalogOut = 0, zqAesLevel = 0, zqSyncSource = 0,
                 zqPhones = 0, zqQlAlertSens = 0;
    std::array<std::uint8_t, 20> zqAlertBlock{};
    // Receiver unit.
    std::uint8_t bandBlock = 0, utilityBand = 0, antAttA = 0, antAttB = 0, antDc = 0, syncSource = 0, delayAdjust = 0,
                 qlAlertSens = 0;
    std::array<std::uint8_t, 20> alertBlock{};
    // Channel.
    std::uint8_t band = 0, group = 0;
    std::uint16_t channelNumber = 0;
    std::uint8_t encryption = 0, codecMode = 0, balOut = 0, unbalOutAtt = 0, groundLift = 0, afOutput = 0;
    // Transmitter.
    std::uint8_t transmitterModel = 0, rfPower = 0;
    QString transmitterName, powerSave, inputLevel, att, lcf, phantom;
    std::uint8_t time[2] = {};
    std::uint8_t internalSg = 0, powerSwLock = 0, powerSwState = 255, rfRemote = 0;
};

// The RF power texts of one row.
struct RfPowerChoiceList {
    int row = -1;
    QStringList texts;
};
