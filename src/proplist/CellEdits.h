#pragma once
// One-row edits of the property list: the new value into the records and,
// online, the set request that carries it to the device. Each request
// remembers the cell it was sent for, so its reply marks that cell and no
// other, however many requests are in flight. A transmitter setting is
// confirmed by the transmitter's status, and sent again when it is not.
#include "proplist/PropertyListPart.h"
#include "controls/XListCellData.h"

#include <QString>

#include <cstdint>

class CellWriter;
class QWidget;
class RowSequences;
struct ChannelRecord;
struct ReceiverRecord;
namespace platform {
class TimerService;
}

// What the one-row edits need of the list's widget.
class CellEditView {
public:
    virtual ~CellEditView() = default;
    virtual QWidget* dialogParent() = 0;
    // One-shot timers of the list; each comes back to the part whose id it is.
    virtual void startStepTimer(int id, int ms) = 0;
    virtual void stopStepTimer(int id) = 0;
    virtual platform::TimerService& timers() = 0;
};

class CellEdits : public PropertyListPart {
public:
    CellEdits(PropertyListModel& model, CXListCtrl& grid, RowCells& cells, CellEditView& view, CellWriter& writer,
              RowSequences& sequences)
        : PropertyListPart(model, grid, cells), m_view(view), m_writer(writer), m_sequences(sequences)
    {
    }

    // The confirmation's timer id on the form.
    static constexpr int kConfirmTimer = 2100;

    // Each returns 0, or -1 when the value was refused. `resend`: the form
    // sends the change of a pending transmitter confirmation again.
    int OnComboBoxChange(const CellChangeRequest& change, bool resend = false);
    int OnEditBoxChange(const CellChangeRequest& change, bool resend = false);
    // `fromGrid`: the operator changed the value (not a re-send).
    int OnSpinChange(const CellChangeRequest& change, bool fromGrid, bool resend = false);
    int OnButtonClicked(const CellChangeRequest& change, bool resend = false);
    // The reply to a request sent for the cell (row, column).
    void OnCellReply(int row, int column, int command, int result, std::uint64_t serial);
    // Sends one request for the cell; its reply comes back to OnCellReply.
    // No socket window: answered at once as failed (5).
    std::uint64_t sendCellRequest(int row, int column, std::uint32_t address, std::uint8_t kind,
                                  std::uint8_t channel, std::uint8_t command, bool isSet = true);
    bool IsTransmitterSettingConfirmed(const ChannelRecord& channel, int column, const QString& text, int result) const;
    bool ConfirmationPending() const { return m_confirm.active; }
    int ResendCount() const { return m_confirm.resendCount; }
    void onConfirmationTimer();
    // The text the grid's edit box left when it lost the focus.
    void SetEditedText(const QString& text) { m_lastText = text; }
    const QString& EditedText() const { return m_lastText; }

private:
    struct CellContext {
        ChannelRecord* ch = nullptr;
        ReceiverRecord* rx = nullptr;
        std::uint32_t address = 0;
    };
    bool editAllowed(const CellChangeRequest& change, CellContext& out);
    void startConfirmation(const CellChangeRequest& change, const QString& text, std::uint64_t serial);

    CellEditView& m_view;
    CellWriter& m_writer;
    RowSequences& m_sequences;
    QString m_lastText;
    std::uint64_t m_nextSerial = 1;
    std::uint64_t m_failedAtOnce = 0;
    bool m_inResend = false;
    // The pending transmitter confirmation.
    struct TxConfirmation {
        bool active = false;
        CellChangeRequest change;
        QString text;
        std::uint64_t serial = 0;
        bool replied = false;
        int result = 4;
        int resendCount = 0;
        std::uint32_t setTime = 0;
    } m_confirm;
};
