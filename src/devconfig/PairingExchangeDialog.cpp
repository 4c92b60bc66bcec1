/*
 * Holds the frame that the pairing dialogs build on: one text, two buttons and a run of timed
 * steps working on one table entry. DoModal starts the run, lets the derived OnOpen arm the first
 * step and then stays in Run until a step or a button finishes it. A step that sends a request
 * names the step that waits for the reply.
 */
#include "devconfig/PairingExchangeDialog.h"

#include "controls/MessageBox.h"
#include "devconfig/PairingTable.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "link/LinkTables.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr std::uint32_t kStartDelayMs = 100;
constexpr std::uint32_t kEndOnlyDelayMs = 300;
} // namespace

PairingExchangeDialog::PairingExchangeDialog(DeviceFrame& frame, int templateId, int textId, QWidget* parent)
    : ReceiverStepDialog(frame, QRect(6, 6, 203, 100), parent)
{
    setObjectName(QString::number(templateId));
    setWindowTitle(QStringLiteral("Pairing Wizard"));
    placeCentred(QSize(220, 140));
    m_text = makeText(textId, QString(), QRect(83, 31, 100, 15));
    // OK and Cancel occupy the same rectangle, so at most one of them may be visible at a time.
    m_ok = makeButton(1, QStringLiteral("OK"), QRect(60, 66, 100, 26));
    m_ok->hide();
    makeButton(2, QStringLiteral("Cancel"), QRect(60, 66, 100, 26));
}

int PairingExchangeDialog::DoModal()
{
    StartRun();
    // Without an entry no step is armed and the result is Accepted, so SetEntry has to come before
    // DoModal.
    if (!m_entry)
        return QDialog::Accepted;
    OnOpen();
    return Run();
}

// Null when the data manager, the entry, the receiver or the channel is missing, or when
// channelIndex is 2 or more. Callers have to check it at each step, since the receiver can leave
// the list between two steps.
ChannelRecord* PairingExchangeDialog::channel() const
{
    CDataManager* data = m_frame.GetDataManager();
    ReceiverRecord* rx = data && m_entry ? data->Devices().FindReceiver(std::uint32_t(m_entry->address)) : nullptr;
    return rx && m_entry->channelIndex < 2 ? data->Devices().FindChannel(rx->channelIds[m_entry->channelIndex])
                                           : nullptr;
}

void PairingExchangeDialog::send(bool isSet, std::uint8_t command, int waitStep)
{
    const std::uint8_t channelByte = command == cmd::Status ? 0 : std::uint8_t(m_entry->channelIndex + 1);
    SendRequest(std::uint32_t(m_entry->address), channelByte, isSet, command, waitStep);
}

void PairingExchangeDialog::sendRfRemote(std::uint8_t state, int waitStep)
{
    // The record takes the new state before the receiver has confirmed it. Without a record the
    // request is sent all the same.
    if (ChannelRecord* ch = channel())
        ch->transmitterStatus.rfRemoteState = state;
    send(true, cmd::RfRemote, waitStep);
}

void PairingExchangeDialog::setState(int state)
{
    m_entry->state = state;
}

void PairingExchangeDialog::message(const QString& text, int icon)
{
    RunAside([text, icon] { ShowMessageBox(text, QStringLiteral("Pairing Wizard"), icon, MsgButtonsOk); });
}

// Closes with Accepted like a normal end and leaves the entry's state as it was, so a caller
// cannot tell the failure from the dialog's result.
void PairingExchangeDialog::communicationError()
{
    message(QStringLiteral("The pairing process failed : The communication error occurred."), MsgIconError);
    end();
}

void PairingExchangeDialog::showWaiting()
{
    m_text->setText(QStringLiteral("Waiting..."));
    m_ok->hide();
    m_button2->hide();
}

void PairingExchangeDialog::openRun(bool endOnly, const QString& text, int firstStep, int scanOffStep)
{
    if (endOnly) {
        showWaiting();
        Arm(scanOffStep, kEndOnlyDelayMs);
    } else {
        m_text->setText(text);
        m_button2->show();
        Arm(firstStep, kStartDelayMs);
    }
}

void PairingExchangeDialog::scanOffReplied(int step, bool failed, int failStep)
{
    if (StillWaiting(step))
        return;
    // The entry goes idle whether or not the reply was good, so it does not keep a scanning state
    // when failStep goes on to report the error.
    setState(pairing::kIdle);
    if (!ReplyOk()) {
        Arm(failStep, kPollMs);
        return;
    }
    message(failed ? QStringLiteral("The pairing process failed.") : QStringLiteral("The pairing process is canceled."),
            MsgIconError);
    end();
}

void PairingExchangeDialog::OnButton2()
{
    setState(0);
    Finish(QDialog::Rejected);
}
