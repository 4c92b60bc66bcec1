#pragma once
// The property list's column table and its column groups. The table is one
// for the program: the region-1 captions are written into it, so every user
// of the table (group buttons, header tips, single-device views) sees them.
#include <array>

struct PropertyListColumn {
    int index;
    const char* caption; // null in the end row
    int width;
};

inline constexpr int kPropertyListColumnCount = 48;

// The columns by name; the values are the grid's column indexes.
namespace col {
enum Id : int {
    Number, IpAddress, ZqIpAddress, BaseUnitType, ZqName, ZqAntAttA, ZqAntAttB, ZqAntDc, ZqAnalogOut, ZqAesLevel,
    ZqSyncSource, ZqPhones, ZqAlert, ZqQlAlertSens,
    ReceiverType, Destination /* captioned "Receiver Model" */, ReceiverName, BandBlock, UtilityBand, AntAttA, AntAttB,
    AntDc, SyncSource, DelayAdjust, Alert, QlAlertSens,
    ReceiverBand, GpCh, Frequency, Encryption, CodecMode, BalOutLevel, UnbalOutAtt, GroundLift, AfOutput,
    TransmitterType, TransmitterName, PowerSave, RfPower, InputLevel, Att, Lcf, Phantom, Time, InternalSg,
    PowerSwLock, PowerSwState, RfRemote,
};
static_assert(RfRemote + 1 == kPropertyListColumnCount);
} // namespace col
inline constexpr int kPropertyListRowCount = 82;

// 48 rows, index 0 to 47, then the end row.
extern std::array<PropertyListColumn, kPropertyListColumnCount + 1> g_propertyListColumns;

// Writes the region-1 captions into the table (once is enough; again is harmless).
void ApplyRegionCaptions();

struct PropertyListColumnGroup {
    int buttonId;
    int first, last;
    int bit;
    const char* tipPrefix;
};
// ZQ, Utility, Receiver, Transmitter, Remote: the order the form runs their handlers in.
inline constexpr std::array<PropertyListColumnGroup, 5> kPropertyListGroups{{
    {1923, 2, 13, 4, "[ZQ] "},
    {1536, 14, 25, 0, "[Utility] "},
    {1537, 26, 34, 1, "[Receiver] "},
    {1539, 35, 46, 2, "[Transmitter] "},
    {1538, 47, 47, 3, "[Remote] "},
}};
