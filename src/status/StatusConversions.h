#pragma once
// What a status row makes of a channel's records: meter segments, bars, the
// label. Pure functions, so they are checked without any window.
#include <QString>
#include <cstdint>

class StatusShell;
struct ChannelRecord;
struct ReceiverRecord;

// The meter word that means "no value" (0 bars, MeterWordToBars not asked).
inline constexpr std::uint16_t kNoMeterWord = 5040;
inline constexpr int kMaxMeterBars = 14;

// RF level (dBuV) to 0..8 segments; 110 and above give 0.
int LevelToSegments(std::uint8_t level);
// AF level (0 loudest) to 1..32 segments; 0 when the AF is not live.
int AfLevelToSegments(std::uint8_t level, bool live);
// Battery byte to 1..8 segments, -1 for none (also without valid data).
int BatteryToSegments(std::uint8_t battery, std::uint8_t dataValid);
// Link quality to 0..3.
int LinkQualityLevel(std::uint8_t quality);
// Raw meter word to 0..14 bars (single-precision factors; see the .cpp).
int MeterWordToBars(std::uint16_t word);
// The row's bars: 5040 gives 0, any other word MeterWordToBars.
inline int MeterBarsOf(std::uint16_t word) { return word == kNoMeterWord ? 0 : MeterWordToBars(word); }

// The label of a channel. `nameFlag` tells whether it is the transmitter's own
// name. Every "<" and ">" is left out of every label, the transmitter's name
// included ("<NO DATA>" shows as "NO DATA"). An empty channel name gets
// "<NO DATA>" written into the record.
struct ChannelLabel {
    QString text;
    bool nameFlag = false;
};
ChannelLabel BuildChannelLabel(ChannelRecord& channel, bool online);

// The receiver reports this channel (its CH1 or CH2) as not present.
bool IsChannelAbsent(const ReceiverRecord& receiver, std::int32_t channelId);

// The channel's GP/CH label from the frame, split at its first "~": the
// GP/CH text and the frequency text (both empty without a label).
struct GpChTexts {
    QString gpCh;
    QString frequency;
};
GpChTexts ChannelGpChTexts(StatusShell* shell, const ReceiverRecord& receiver, const ChannelRecord& channel);
