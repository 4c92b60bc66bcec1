#pragma once
// Every property-list column once: what its cell belongs to, the record
// field and value texts behind it, the request a plain change of it sends,
// and the rule that decides whether a row may edit it.
#include "proplist/PropertyListColumn.h"
#include "proplist/RowSettingCopy.h"
#include "proplist/ValueTexts.h"

#include <cstdint>

struct BaseUnitRecord;
struct ChannelRecord;
struct ReceiverRecord;

// What a column's cell shows the settings of.
enum class CellOwner : std::uint8_t { Row, BaseUnit, Receiver, Channel, Transmitter, Remote };

// When a row may edit a column; CellEnableRules holds what each checks.
enum class EnableRule : std::uint8_t {
    Never, Always, OfflineOnly,
    BaseUnitOffline, BaseUnit, BaseUnitQl,
    BandBlock, UtilityBand, NotPortable, Alert, QlAlert,
    ReceiverBand, GpCh, Encryption, Codec, UnbalOut, GroundLift, AfOutput,
    TxReported, TxReportedInput, TxReportedOnline,
    TxPowerSave, TxRfPower, TxAtt, TxLcf, TxPhantom,
    Remote,
};

// What an edit of the column runs. Value: the record byte of the column's
// texts, then the column's request; the others name a handler of their own.
enum class CellEdit : std::uint8_t {
    None, Value, Name, AlertDialog, GpChDialog, TimeReset,
    UnbalOutSpin, AttSpin, LcfSpin,
    ReceiverType, Destination, BandBlock, UtilityBand, ReceiverBand, Encryption, CodecMode,
    TransmitterType, RfPower, InputLevel, AfOutput, Phantom, AntennaAtt, RfRemote,
};

// The records a row's cells show.
struct CellRecords {
    BaseUnitRecord* bu = nullptr;
    ReceiverRecord* rx = nullptr;
    ChannelRecord* ch = nullptr;
};

struct ColumnDef;

// How the transmitter's reported settings confirm a change of its column to
// `text`: the change is repeated until they do.
struct TxConfirm {
    bool (*matches)(const ChannelRecord& channel, const ColumnDef& def, const QString& text) = nullptr;
    // The transmitter may take the setting though the receiver reported a failure.
    bool evenAfterFailure = false;
};

struct ColumnDef {
    col::Id id;
    CellOwner owner;
    EnableRule rule;
    CellEdit edit;
    // The set request of a plain change (0: none, the column has its own
    // sequence or sends nothing), and whether it names the channel.
    std::uint8_t command = 0;
    bool perChannel = false;
    // A value cell: its texts, the record byte and the bits of it the value
    // takes (shifted to the mask's lowest bit), the highest value a change
    // may set, and the row copy the refresh compares with.
    const ValueTextTable* values = nullptr;
    std::uint8_t* (*field)(const CellRecords&) = nullptr;
    std::uint8_t mask = 0xFF;
    std::uint8_t maxValue = 0xFF;
    std::uint8_t RowSettingCopy::*copy = nullptr;
    // A transmitter setting: how its change is confirmed.
    TxConfirm confirm{};

    bool isValueCell() const { return values && field; }
    // A group's change of the column holds each row to the first row's plan (or transmitter).
    bool groupChecked() const;
    // The value the record holds, or -1 without the record.
    int read(const CellRecords& records) const;
    // Writes the value of `text`; its value, or -1 when the text is none of the column's.
    int write(const CellRecords& records, const QString& text) const;
    // The transmitter's reported settings show the change to `text`; false
    // for a column that is not confirmed, or when the link's `result` failed
    // and the column needs it done.
    bool confirmed(const ChannelRecord& channel, const QString& text, bool done) const;
};

// The column's row of the table; column 0 for a column out of range.
const ColumnDef& columnDef(int column);
