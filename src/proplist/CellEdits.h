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

struct ChannelRecord;
struct ReceiverRecord;

class CellEdits : public PropertyListPart {
public:
    explicit CellEdits(CSettingTableForm& form) : PropertyListPart(form) {}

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

private:
    struct CellContext {
        ChannelRecord* ch = nullptr;
        ReceiverRecord* rx = nullptr;
        std::uint32_t address = 0;
    };
    bool editAllowed(const CellChangeRequest& change, CellContext& out);
    void startConfirmation(const CellChangeRequest& change, const QString& text, std::uint64_t serial);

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
