/*
 * Turns raw device readings and channel records into what the status views draw: segment and bar
 * counts, quality steps and label texts. The functions keep no state of their own, but
 * BuildChannelLabel can write into the channel record it is given.
 */
#include "status/StatusConversions.h"

#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "status/StatusPartners.h"

#include <cmath>
#include <cstring>

// Levels 0 to 79 give their tens digit, 80 to 109 give 8, and 110 or more give 0: 79 becomes 7, 85
// becomes 8.
int LevelToSegments(std::uint8_t level)
{
    const int q = level / 10;
    if (q <= 7)
        return q;
    return q <= 10 ? 8 : 0;
}

// The scale runs backwards and gets coarser: a lower reading lights more segments. Level 0 gives
// 32, 10 gives 22, 11 gives 21, 30 gives 12, 31 gives 11 and 60 gives 2; above that one segment
// stays lit while live.
int AfLevelToSegments(std::uint8_t level, bool live)
{
    if (!live)
        return 0;
    if (level <= 10)
        return 32 - level;
    if (level <= 30)
        return 21 - (level - 11) / 2;
    if (level <= 60)
        return 11 - (level - 31) / 3;
    return 1;
}

// Only the low five bits count, and lower codes mean more segments: 0 gives 8, 11 gives 5, 12
// gives 4, 17 gives 2, and 18 to 20 give 1. The result is -1 for codes 21 to 31 and for data not
// marked valid.
int BatteryToSegments(std::uint8_t battery, std::uint8_t dataValid)
{
    if (dataValid != 1)
        return -1;
    const int b = battery & 31;
    if (b <= 11)
        return 8 - b / 3;
    if (b <= 17)
        return 4 - (b - 12) / 2;
    return b <= 20 ? 1 : -1;
}

int LinkQualityLevel(std::uint8_t quality)
{
    if (quality <= 24)
        return 0;
    if (quality <= 50)
        return 1;
    return quality <= 89 ? 2 : 3;
}

int MeterWordToBars(std::uint16_t word)
{
    // The single-precision values of 1/24.5, 1/133 and 1/333, held as doubles:
    // the devices' own meters are scaled with these, so the bars match them.
    constexpr double a = 0.040816325694322586;
    // Slightly above 1/133, which matters because the result is truncated: word 4673 gives 14 -
    // (133 * b + 3), just under 10, so 9 bars. An exact 1/133 would give 10.
    constexpr double b = 0.007518797181546688;
    constexpr double c = 0.0030030030757188797;
    // Must come before the ranges, whose first formula would give 3 for this word.
    if (word == 5039)
        return 2;
    double bars = kMaxMeterBars;
    if (word >= 4940)
        bars = 14.0 - ((word - 4940) * a + 6.0);
    else if (word >= 4540)
        bars = 14.0 - ((word - 4540) * b + 3.0);
    else if (word >= 3540)
        bars = 14.0 - (word - 3540) * c;
    // Words above the scale would count below zero.
    const int n = int(std::trunc(bars));
    return n < 0 ? 0 : n;
}

namespace {
const char kNoData[] = "<NO DATA>";

QString withoutBrackets(QString text)
{
    // Keyed on the opening bracket: a text with only a closing one keeps it.
    if (text.contains(QLatin1Char('<'))) {
        text.remove(QLatin1Char('<'));
        text.remove(QLatin1Char('>'));
    }
    return text;
}
} // namespace

ChannelLabel BuildChannelLabel(ChannelRecord& channel, bool online)
{
    TransmitterSettingsBlock& settings = channel.transmitterSettings;
    const TransmitterStatusBlock& tx = channel.transmitterStatus;
    const auto channelName = [&] { return platform::ansiFieldToString(settings.transmitterName); };
    const bool notSleeping = settings.powerSave == 0 || settings.powerSave == 1;
    QString text;
    if (!online || settings.batteryValid == 1) {
        text = channelName();
    } else if (tx.status3 != 0) {
        if (settings.transmitterName[0] == 0) {
            // This changes the caller's record, even when the text returned is SLEEP. The field is
            // cleared first because the copy leaves out the terminating zero.
            std::memset(settings.transmitterName, 0, sizeof settings.transmitterName);
            std::memcpy(settings.transmitterName, kNoData, sizeof kNoData - 1);
        }
        if ((tx.status0 & 0x0F) != 0 || notSleeping)
            text = QString::fromLatin1(kNoData);
        else if (tx.status4 == 1)
            return {withoutBrackets(platform::ansiFieldToString(tx.transmitterLabel)), true};
        else
            text = QStringLiteral("SLEEP");
    } else {
        text = notSleeping ? QString::fromLatin1(kNoData) : QStringLiteral("SLEEP");
    }
    return {withoutBrackets(text), false};
}

// Bit 0 stands for the first channel and bit 1 for the second, so a presence of 2 makes only the
// first absent. An id that matches neither counts as not absent.
bool IsChannelAbsent(const ReceiverRecord& receiver, std::int32_t channelId)
{
    const std::uint8_t presence = receiver.receiverBlock.channelPresence;
    if (channelId == receiver.channelIds[0])
        return (presence & 0x01) == 0;
    if (channelId == receiver.channelIds[1])
        return (presence & 0x02) == 0;
    return false;
}

GpChTexts ChannelGpChTexts(StatusShell* shell, const ReceiverRecord& rx, const ChannelRecord& ch)
{
    if (!shell)
        return {};
    const std::uint8_t band = hasUnitBand(rx.modelCode) ? rx.receiverBlock.band : ch.channelStatus.band;
    const QString label =
        shell->FormatGpChLabel(rx.destinationCode, band, ch.channelStatus.group, ch.channelStatus.channelNumber);
    // Split at the first tilde, which is dropped: "A~B" gives "A" and "B". Without one, the whole
    // label is the first text and the second is empty.
    const qsizetype tilde = label.indexOf(QLatin1Char('~'));
    return {tilde < 0 ? label : label.left(tilde), tilde < 0 ? QString() : label.mid(tilde + 1)};
}
