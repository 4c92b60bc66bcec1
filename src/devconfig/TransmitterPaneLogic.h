#pragma once
// What the transmitter status pane makes of a channel's records, apart from
// the painting: the name it shows, the AF area's alert steps, the peak
// marker, the battery and sync icons. Pure, so it is checked without a window.
#include <QString>
#include <cstdint>

struct ChannelRecord;

// The name line of the pane. `sleepName`: the status reported the name, which
// then alternates with "SLEEP".
struct TransmitterDisplayText {
    QString text;
    bool sleepName = false;
};
TransmitterDisplayText ComputeTransmitterDisplayText(const ChannelRecord& channel, const QString& storedName,
                                                     bool online);

// 4 x encryption + 2 x codec (models above 3 only) + muted.
int AfAlertMode(const ChannelRecord& channel, int receiverModel);

// Steps through a mode's draw codes, one step per change of the 500 ms phase.
// Draw codes: 1 meter, 2 dark box, 3 encryption alert, 4 codec alert,
// 5 meter with the muting overlay; 0 for mode 0 (the meter, always).
class AfAlertSequence {
public:
    int Advance(int mode, int blinkPhase);
    int drawCode() const { return m_drawCode; }

private:
    int m_mode = 0;
    int m_step = 0;
    int m_phaseSeen = -1;
    int m_drawCode = 0;
};

// The AF peak marker by the peak-hold setting (0 two seconds, 1 hold).
class AfPeakHold {
public:
    explicit AfPeakHold(std::int64_t now = 0) : m_lastTime(now) {}
    void Feed(int segments)
    {
        if (segments > m_accumulator)
            m_accumulator = segments;
    }
    // The marker's segment value at `now`, or -1 for no marker.
    int Marker(int peakHold, std::int64_t now);
    int accumulator() const { return m_accumulator; }
    void setAccumulator(int value) { m_accumulator = value; }

private:
    int m_accumulator = 1;
    int m_held = 1;
    std::int64_t m_lastTime = 0;
};

// Battery: nothing, the blinking empty outline, or the outline with `level`.
struct BatteryIcon {
    enum Kind { None, Empty, Level } kind = None;
    int level = -1;
};
BatteryIcon ComputeBatteryIcon(const ChannelRecord& channel, bool live, bool blinkPhase);

enum class SyncIcon { None, Internal, External };
SyncIcon ComputeSyncIcon(std::uint8_t syncByte, bool blinkPhase, bool receiverLost);
