#pragma once
// The new value of an edited cell into the records, and offline the other
// panes told of it. Online the value is then sent by the cell edits.
#include "proplist/PropertyListPart.h"
#include "platform/MessageTarget.h"

#include <QString>

#include <cstdint>

class QWidget;
class TransmitterCells;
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

// What the cell writer needs of the list's widget.
class CellWriterView {
public:
    virtual ~CellWriterView() = default;
    virtual QWidget* dialogParent() = 0;
    // Where the list's own messages go.
    virtual platform::Handle listHandle() const = 0;
    // Sends one request for the cell; its reply marks the cell.
    virtual std::uint64_t sendCellRequest(int row, int column, std::uint32_t address, std::uint8_t kind,
                                          std::uint8_t channel, std::uint8_t command, bool isSet) = 0;
};

class CellWriter : public PropertyListPart {
public:
    CellWriter(PropertyListModel& model, CXListCtrl& grid, RowCells& cells, CellWriterView& view,
               TransmitterCells& transmitterCells)
        : PropertyListPart(model, grid, cells), m_view(view), m_transmitterCells(transmitterCells)
    {
    }

    // 0 or more (sent online), -1 nothing to send.
    int WriteCellValue(CellChangeRequest& change, ReceiverRecord* rx, ChannelRecord* ch);
    int WriteBaseUnitValue(CellChangeRequest& change, ReceiverRecord* rx);
    void RefreshBaseUnitRows(const ReceiverRecord& rx);
    // A group's encryption change asks its question and its password once.
    void BeginGroupEncryption();
    void EndGroupEncryption() { m_groupEncryption = false; }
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

    CellWriterView& m_view;
    TransmitterCells& m_transmitterCells;
    bool m_groupEncryption = false;
    bool m_encryptionAsked = false;
    bool m_passwordEntered = false;
    QString m_password;
};
