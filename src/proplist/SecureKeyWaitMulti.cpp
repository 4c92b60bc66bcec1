/*
 * Acquires the secure keys of a list of channels, one after another, in a single dialog with a
 * progress bar. AddChannel fills the list before the dialog is shown; begin arms kEntry, which
 * loads the current channel's address and number, and the request steps in OnStep work on those. A
 * channel normally ends through next, and kNext stores its result and moves on until kEnd closes
 * the dialog. The results stay in the list for GetResult. A failed channel shows no message; the
 * run just goes on.
 */
#include "proplist/SecureKeyWaitMulti.h"

#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "proplist/SecureKeySteps.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

using namespace securekey;

namespace {
const QString kCaption = QStringLiteral("Encryption");
constexpr std::uint32_t kFirstStepMs = 1;
constexpr std::uint32_t kEndStepMs = 30;
} // namespace

CSecureKeyWaitMulti::CSecureKeyWaitMulti(DeviceFrame& frame, QWidget* parent)
    : ReceiverStepDialog(frame, QRect(), parent)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(kCaption);
    placeCentred(QSize(333, 161));
    m_text = makeText(1554, QString(), QRect(30, 26, 270, 26));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("1553"));
    m_progress->setGeometry(30, 66, 270, 10);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    QPushButton* abort = makeButton(2, QStringLiteral("Abort"), QRect(116, 94, 100, 26));
    abort->setDefault(true);
}

CSecureKeyWaitMulti::~CSecureKeyWaitMulti() = default;

void CSecureKeyWaitMulti::AddChannel(std::int32_t channelId, int key, const QString& receiverName)
{
    auto entry = std::make_unique<SecureKeyChannel>();
    entry->key = key;
    entry->channelId = channelId;
    entry->receiverName = receiverName;
    entry->suffix = channelId % 2 == 0 ? QStringLiteral(" [CH1] ...") : QStringLiteral(" [CH2] ...");
    m_channels.push_back(std::move(entry));
    m_processed = 0;
}

// An unknown key gives 0, the same as a channel that got no secure key. With duplicate keys the
// entry added first answers.
std::uint8_t CSecureKeyWaitMulti::GetResult(int key) const
{
    for (const auto& entry : m_channels)
        if (entry->key == key)
            return entry->result;
    return 0;
}

void CSecureKeyWaitMulti::ClearChannels()
{
    m_channels.clear();
    m_processed = 0;
}

void CSecureKeyWaitMulti::showEvent(QShowEvent* event)
{
    ReceiverStepDialog::showEvent(event);
    // Qt also delivers show events when the window system brings a window back, and those must not
    // restart a run in progress.
    if (!event->spontaneous() && !ComingBack())
        begin();
}

void CSecureKeyWaitMulti::begin()
{
    StartRun();
    m_progressHistory.clear();
    if (m_channels.empty())
        return;
    m_abort = false;
    m_success = false;
    m_polls = 0;
    m_button2->setFocus();
    setProgress(0);
    // Provisional: kNext replaces it when the channel finishes. An entry that an abort leaves
    // unreached keeps the 1.
    for (auto& entry : m_channels)
        entry->result = 1;
    m_current = 0;
    showCurrent();
    m_button2->setEnabled(m_channels.size() != 1);
    Arm(kEntry, kFirstStepMs);
}

// Only raises a flag. kNext acts on it between channels, so the request under way still runs its
// course. begin disables the button for a single channel, where no further channel could be held
// back.
void CSecureKeyWaitMulti::OnButton2()
{
    m_abort = true;
}

void CSecureKeyWaitMulti::setProgress(int percent)
{
    m_progress->setValue(percent);
    m_progressHistory.push_back(percent);
}

void CSecureKeyWaitMulti::showCurrent()
{
    const SecureKeyChannel& entry = *m_channels[m_current];
    m_text->setText(QStringLiteral("Now setting ") + entry.receiverName + entry.suffix);
}

void CSecureKeyWaitMulti::next()
{
    Arm(kNext, kPollMs);
}


ReceiverRecord* CSecureKeyWaitMulti::receiver() const
{
    CDataManager* data = m_frame.GetDataManager();
    return data ? data->Devices().FindReceiver(m_address) : nullptr;
}

ChannelRecord* CSecureKeyWaitMulti::channel() const
{
    CDataManager* data = m_frame.GetDataManager();
    return data ? data->Devices().FindChannel(m_channelId) : nullptr;
}

// The run's own steps: take the next channel, count it done, end.
void CSecureKeyWaitMulti::entryStep(int step)
{
    switch (step) {
    case kEntry: {
        showCurrent();
        CDataManager* data = m_frame.GetDataManager();
        m_channelId = m_channels[m_current]->channelId;
        m_channel = std::uint8_t(m_channelId % 2 + 1);
        m_address = data ? data->Devices().FindReceiverIpByChannel(m_channelId) : 0;
        // receiver() and channel() search by m_address and m_channelId, so both must be set before
        // this test. An unreachable channel is passed over and gets result 0, because m_success is
        // still false.
        if ((m_frame.IsOnline() && m_frame.IsReceiverDisconnected(m_address)) || !receiver() || !channel())
            next();
        else
            Arm(kReadStatus, kPollMs);
        return;
    }
    case kNext:
        if (m_current + 1 < m_channels.size()) {
            ++m_processed;
            if (m_processed <= int(m_channels.size()))
                setProgress(int(float(m_processed) / float(m_channels.size()) * 100.0f));
            m_channels[m_current]->result = m_success ? 1 : 0;
            ++m_current;
            m_success = false;
            // m_address and m_channel change only in kEntry, so after an abort the stop request
            // goes to the channel just finished and not to the next one.
            Arm(m_abort ? kStop : kEntry, kPollMs);
        } else {
            setProgress(100);
            m_channels[m_current]->result = m_success ? 1 : 0;
            Arm(kEnd, kEndStepMs);
        }
        return;
    case kEnd:
        if (m_abort)
            MessageAside(QStringLiteral("          Aborted.          "), kCaption, MsgIconWarning, MsgButtonsOk);
        Finish(1);
        return;
    default: return;
    }
}

void CSecureKeyWaitMulti::OnStep(int step)
{
    if (Finished() || m_channels.empty())
        return;
    // The run's own steps bypass the lost-receiver check below. That check arms kNext, so a kNext
    // that had to pass it would be armed again without end.
    if (step < kReadStatus) {
        entryStep(step);
        return;
    }
    // A receiver lost or removed meanwhile ends its entry without a request.
    if ((m_frame.IsOnline() && m_frame.IsReceiverDisconnected(m_address)) || !receiver() || !channel()) {
        next();
        return;
    }
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    const bool ok = ReplyOk();
    switch (step) {
    case kReadStatus:
        SendRequest(m_address, 0, false, cmd::Status, kStatusRead);
        return;
    case kStatusRead:
        if (StillWaiting(step))
            return;
        ok && IsTransmitterLinkUp(*ch) ? Arm(kStart, kPollMs) : next();
        return;
    case kStart:
    case kStop:
        rx->secureKeyMode = step == kStart ? kStartCommand : kStopCommand;
        // Relies on each reply step being its request step plus one: 1200 leads to 1201 and 1400
        // to 1401.
        SendRequest(m_address, m_channel, true, cmd::SecureKey, step + 1);
        return;
    case kStarted:
    case kStopped:
        if (StillWaiting(step))
            return;
        if (!ok) {
            next();
            return;
        }
        m_polls = step == kStarted ? kStartPolls : kStopPolls;
        Arm(step == kStarted ? kPoll : kStopPoll, kPollMs);
        return;
    case kPoll:
    case kStopPoll:
        SendRequest(m_address, m_channel, false, cmd::SecureKeyStatus, step + 1);
        return;
    case kPolled: {
        if (StillWaiting(step))
            return;
        const std::uint8_t* status = rx->secureKeyStatus[m_channel - 1];
        if (!ok) {
            next();
        } else if (status[0] == kBusy) {
            // The sixth busy reply uses up kStartPolls, and the receiver is told to stop before
            // the run moves on.
            if (--m_polls > 0) {
                Arm(kPoll, kStatusPollMs);
            } else {
                m_polls = kStopPolls;
                Arm(kStop, kPollMs);
            }
        } else if (status[1] == kKeyAcquired) {
            Arm(kSetMode, kPollMs);
        } else {
            next();
        }
        return;
    }
    case kSetMode:
        ch->channelStatus.encryptionMode = kEncryptionSecureKey;
        SendRequest(m_address, m_channel, true, cmd::EncryptionMode, kModeSet);
        return;
    case kModeSet:
        if (StillWaiting(step))
            return;
        // The one place that makes a channel a success: a key that arrived without the encryption
        // mode being switched still leaves result 0.
        if (ok)
            m_success = true;
        next();
        return;
    case kStopPolled: {
        if (StillWaiting(step))
            return;
        const std::uint8_t* status = rx->secureKeyStatus[m_channel - 1];
        // The second busy reply uses up the stop polls. After an abort the run then goes to kEnd
        // and leaves the remaining channels alone, as it does on a confirmed cancellation; after a
        // mere polling timeout it carries on with the next channel.
        if (!ok)
            next();
        else if (status[0] == kBusy)
            (--m_polls > 0) ? Arm(kStopPoll, kStatusPollMs) : (m_abort ? Arm(kEnd, kPollMs) : next());
        else if (status[1] == kKeyCancelled && m_abort)
            Arm(kEnd, kPollMs);
        else
            next();
        return;
    }
    default: return;
    }
}
