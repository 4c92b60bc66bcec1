#pragma once
// The new value of an edited cell into the records, and offline the other
// panes told of it. Online the value is then sent by the cell edits.
#include "proplist/PropertyListPart.h"
#include "platform/MessageTarget.h"

#include <QString>

#include <cstdint>

struct CellChangeRequest;
struct ChannelRecord;
struct ReceiverRecord;

namespace proplist {
// Transmitter models whose input level is always MIC.
bool micOnlyTransmitter(int model);
// The milliwatts of an RF power text: from its first blank on, without "m" and "W".
int milliwattsOf(const QString& text);
// The receiver channel (1 or 2) of a channel record.
std::uint8_t channelOf(const ChannelRecord& ch);
inline const QString kNotAppliedText = QStringLiteral(
    "Some settings are not applied to devices.\nSettings which are not applied are indicated by yellow on Property "
    "List.");
} // namespace proplist

class CellWriter : public PropertyListPart {
public:
    explicit CellWriter(CSettingTableForm& form) : PropertyListPart(form) {}

    // 0 or more (sent online), -1 nothing to send.
    int WriteCellValue(CellChangeRequest& change, ReceiverRecord* rx, ChannelRecord* ch);
    int WriteBaseUnitValue(CellChangeRequest& change, ReceiverRecord* rx);
    void RefreshBaseUnitRows(const ReceiverRecord& rx);
    int ConfirmEncryptionChange(int mode);
    int AskEncryptionPassword();
    void SendEncryptionPassword(ChannelRecord& channel, const QString& password, int row);

    void sendToSelf(platform::MessageId id, platform::WParam w, platform::LParam l = 0);
    void notifyStatusViewer(platform::MessageId id, platform::WParam w, platform::LParam l);
    void refreshBothChannels(const ReceiverRecord& rx);

private:
    int writeSimpleValue(const CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch);
    int writeReceiverType(CellChangeRequest& change, ReceiverRecord& rx);
    int writeDestination(CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch);
    int writeBandBlock(CellChangeRequest& change, ReceiverRecord& rx);
    int writeUtilityBand(CellChangeRequest& change, ReceiverRecord& rx);
    int writeReceiverBand(CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch);
    int writeEncryption(CellChangeRequest& change, ChannelRecord& ch);
    int writeTransmitterType(CellChangeRequest& change, ChannelRecord& ch);
    int writeRfPower(CellChangeRequest& change, ChannelRecord& ch);
    void announceGpCh(const ReceiverRecord& rx, bool both, const ChannelRecord* only = nullptr);
    // Clears `column`'s mark on the rows of the receiver's channels and refreshes them.
    void refreshChannelRows(const ReceiverRecord& rx, int column);
    // A group change takes a row that fits the first row's choice (the cell
    // marked good) and refuses one that does not (marked failed).
    bool takeGroupRow(int row, int column, bool fits);
};
