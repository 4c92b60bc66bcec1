/*
 * Shows one channel of a receiver beside its transmitter, keeps both columns in step with the
 * device records and sends out the user's changes. LoadFromRecords fills the columns and starts a
 * one-shot timer, and refreshTick updates them and arms the next tick while the receiver is
 * connected. The records are looked up anew on each use, so the methods cope with one that is
 * missing. Changes leave through the requester, and device replies arrive in onMessage, where the
 * receiver edits are asked first.
 */
#include "devconfig/ChInfoForm.h"

#include "devconfig/ChInfoReceiverColumn.h"
#include "devconfig/ChInfoReceiverEdits.h"
#include "devconfig/ChInfoTransmitterColumn.h"
#include "devconfig/ChInfoTransmitterEdits.h"

#include "controls/DarkTheme.h"
#include "controls/DspOptComboBox.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/XListHelpers.h"
#include "devconfig/ChannelScanActive.h"
#include "devconfig/ChannelScanClear.h"
#include "devconfig/PaneControls.h"
#include "devconfig/PlanChannelText.h"
#include "devconfig/PropertyPairingWizard.h"
#include "devconfig/PropertyGpChSelection.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "model/FirmwareGates.h"
#include "platform/AnsiText.h"
#include "proplist/SecureKeyWait.h"
#include "proplist/SetPwdForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QSpinBox>

namespace {
// Used for a disconnected receiver, whose single refresh pass need not wait for the usual
// interval.
constexpr std::uint32_t kFirstRefreshDisconnectedMs = 1;
constexpr int kTimerSendName = 800;
} // namespace

CChInfoForm::CChInfoForm(const PropertyWindowContext& context, QWidget* parent, platform::Handle window, int channel)
    : QWidget(parent), m_context(context), m_window(window), m_channel(channel), m_requester(*this, *context.frame)
{
    setObjectName(QString::number(kTemplate));
    resize(540, 499);
    // The edits come first because the receiver column is built on a reference to them.
    m_edits = std::make_unique<ChInfoReceiverEdits>(*this);
    m_column = std::make_unique<ChInfoReceiverColumn>(*this, *m_edits);
    m_tx = std::make_unique<ChInfoTransmitterColumn>(*this);
    m_tx->buildTransmitterColumn();
    // Runs after both columns are built, since only children that exist by now get the filter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

CChInfoForm::~CChInfoForm()
{
    closeHandle();
}

void CChInfoForm::SetReceiver(std::uint32_t address)
{
    m_address = address;
    // Without a record the caption keeps its former text. With one it reads like "Name / CH2".
    if (const ReceiverRecord* rx = receiver())
        m_caption = platform::ansiFieldToString(rx->receiverBlock.name) + QStringLiteral(" / ")
                    + QStringLiteral("CH%1").arg(m_channel);
}

// Null when there is no data manager or no record for the address; callers test it each time
// instead of keeping the pointer.
ReceiverRecord* CChInfoForm::receiver() const
{
    CDataManager* data = m_context.frame->GetDataManager();
    return data ? data->Devices().FindReceiver(m_address) : nullptr;
}

ChannelRecord* CChInfoForm::channel() const
{
    CDataManager* data = m_context.frame->GetDataManager();
    return data ? data->Devices().FindChannel(m_channelId) : nullptr;
}

// Without a socket manager or a socket for the address the handle is kNoHandle, but the address
// and kind are still filled in.
PaneDevice CChInfoForm::device() const
{
    CMMSocket* s = m_context.frame->GetSocketManager() ? m_context.frame->GetSocketManager()->FindReceiverSocket(m_address)
                                                       : nullptr;
    return {s ? s->handle() : platform::kNoHandle, m_address, kKindReceiver};
}

// 0 the fixed receivers without channel bands, 1 DEZ-M08CK, 2 the portable receiver.
int CChInfoForm::modelClass() const
{
    const ReceiverRecord* rx = receiver();
    // A missing record gives the same answer as a fixed receiver.
    if (!rx)
        return 0;
    return rx->modelCode == kModelDezM08CK ? 1 : rx->modelCode == kModelDezH07CK ? 2 : 0;
}

bool CChInfoForm::disconnected() const
{
    return m_context.frame->IsReceiverDisconnected(m_address);
}

// Some models have one band for the whole unit and others one per channel; hasUnitBand picks the
// record to read. The result is -1 while either record is missing, even if only the other one
// would be read.
int CChInfoForm::bandInUse() const
{
    const ReceiverRecord* rx = receiver();
    const ChannelRecord* ch = channel();
    if (!rx || !ch)
        return -1;
    return hasUnitBand(rx->modelCode) ? rx->receiverBlock.band : ch->channelStatus.band;
}

void CChInfoForm::stopRefresh()
{
    stopTimer(kPaneRefreshTimer);
}

// The timer fires once, so each refresh has to be armed again, and offline nothing is armed.
void CChInfoForm::armRefresh()
{
    if (m_context.frame->IsOnline())
        setOneShotTimer(kPaneRefreshTimer, kPaneRefreshMs);
}

void CChInfoForm::set(std::uint8_t command, int changeCode, const std::function<void(ChannelRecord&)>& write)
{
    ChannelRecord* ch = channel();
    if (!ch)
        return;
    // The lambda refers to ch and write on this call's stack, so it is valid only until this
    // method returns.
    m_requester.Change(device(), std::uint8_t(m_channel), command, m_window, changeCode, [&] { write(*ch); });
}

// ---- Lists and labels ------------------------------------------------------------------

void CChInfoForm::FillBandCombo(int destinationCode, int bandBlock)
{
    m_column->FillBandCombo(destinationCode, bandBlock);
}

void CChInfoForm::ShowGpChLabels(int destinationCode)
{
    m_column->ShowGpChLabels(destinationCode);
}

void CChInfoForm::RebuildLists()
{
    if (const ReceiverRecord* rx = receiver())
        m_column->FillBandCombo(rx->destinationCode, rx->receiverBlock.bandBlock);
    // Filled even when the receiver's record is missing, unlike the band list, which depends on
    // its destination code and band block.
    m_column->FillSimpleLists();
}

// ---- Loading, refresh, enable rules -----------------------------------------------------

void CChInfoForm::LoadFromRecords()
{
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!rx || !ch)
        return;
    m_column->Load(*rx, *ch);
    m_tx->loadTransmitter();
    // Applied after both columns are loaded, with the lock state last given to ApplyEnableRules.
    ApplyEnableRules(m_locked);
    m_force = false;
    if (m_context.frame->IsOnline())
        setOneShotTimer(kPaneRefreshTimer, disconnected() ? kFirstRefreshDisconnectedMs : kPaneRefreshMs);
}

// One pass of the refresh: both columns are updated, the next tick is armed, a changed RF Remote
// state is handled and the enable rules are applied again. Missing records or being offline end
// the pass without a new timer, so the refresh then rests until something arms it again.
void CChInfoForm::refreshTick()
{
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!rx || !ch || !m_context.frame->IsOnline())
        return;
    const bool lost = disconnected();
    // A disconnected receiver gets one pass while m_firstDisconnectedPass is set. That pass clears
    // the flag, and later ones stop here.
    if (lost && !m_firstDisconnectedPass)
        return;
    if (lost)
        m_firstDisconnectedPass = false;
    m_column->Refresh(*rx, ch->channelStatus);
    m_tx->refreshTransmitter(lost);
    if (!lost)
        setOneShotTimer(kPaneRefreshTimer, kPaneRefreshMs);
    const bool valid = m_tx->transmitterValid();
    // The radio follows the record; a state that became ON reads the transmitter at once.
    if (ch->transmitterStatus.rfRemoteState != m_column->shownRemote()) {
        m_column->ShowRfRemote();
        if (ch->transmitterStatus.rfRemoteState == ChInfoReceiverEdits::kRemoteOn && !lost) {
            m_edits->BeginInformationRead();
            // Cancels the tick armed a few lines above, so that it does not fall into the
            // information read, whose first step is due in 1 ms.
            stopRefresh();
            setOneShotTimer(ChInfoReceiverEdits::kTimerRemoteOnReply, 1);
        }
    }
    ApplyEnableRules(m_locked);
    m_force = false;
    // Done once, on the first pass with a valid transmitter, so that later ticks do not take the
    // focus from where the user has moved it. If the remembered control is disabled, the form
    // takes the focus itself.
    if (valid && !m_focusArmed) {
        m_focusArmed = true;
        if (m_rememberedFocus && m_rememberedFocus->isEnabled())
            m_rememberedFocus->setFocus();
        else if (m_rememberedFocus)
            setFocus();
        m_rememberedFocus = nullptr;
    }
}

void CChInfoForm::ApplyEnableRules(int locked)
{
    // Kept because loading and refreshing apply the rules again with the same lock.
    m_locked = locked;
    const ReceiverRecord* rx = receiver();
    if (!rx)
        return;
    // The receiver column goes first, since its result is the input for the transmitter's rules.
    m_tx->applyTransmitterEnableRules(m_column->ApplyEnableRules(*rx, locked));
}

// ---- Changes -----------------------------------------------------------------------------

bool CChInfoForm::ValidateNumberEntry(const QString& text)
{
    const QString caption = QStringLiteral("UNBAL Out ATT input");
    if (text.isEmpty()) {
        ShowMessageBox(QStringLiteral("UNBAL Out ATT input value Error.\nThe input value is null. Please specify a value "
                                      "to number only"),
                       caption, MsgIconError, MsgButtonsOk);
        return false;
    }
    // Each character is tested by itself, with d and B allowed for the unit: "10dB" passes, while
    // "-10" is refused at the minus sign. The first refused character ends the check, so the user
    // sees one message.
    for (QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('d') && c != QLatin1Char('B')) {
            ShowMessageBox(QStringLiteral("UNBAL Out ATT input value Error.\n%1 is not a valid entry. Please specify a "
                                          "value to number only.")
                               .arg(text),
                           caption, MsgIconError, MsgButtonsOk);
            return false;
        }
    return true;
}

// ---- Messages, keys, drawing ---------------------------------------------------------------

platform::Result CChInfoForm::onMessage(platform::Message& message)
{
    if (message.id != linkmsg::WM_DEVICE_REPLY)
        return MessageTarget::onMessage(message);
    // A reply the edits claim stops here; the others belong to the requester's changes.
    if (m_edits->OnReply(int(message.wParam), int(message.lParam)))
        return 0;
    m_requester.OnReply();
    return 0;
}

void CChInfoForm::onTimer(int id)
{
    // Stopped before the work is done, because a handler may arm the same timer again, as
    // refreshTick does; stopping it afterwards would cancel the new one.
    stopTimer(id);
    if (id == kPaneRefreshTimer)
        refreshTick();
    else if (id == kTimerSendName)
        m_tx->edits().SendTransmitterName();
    else if (id == ChInfoReceiverEdits::kTimerRemoteOn || id == ChInfoReceiverEdits::kTimerRemoteOnReply || id == ChInfoReceiverEdits::kTimerInformationReply)
        m_edits->informationStep(id);
}

bool CChInfoForm::eventFilter(QObject* watched, QEvent* event)
{
    return m_column->FilterEvent(watched, event);
}

void CChInfoForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), theme::kBackground);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(12);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(150, 150, 150));
    // drawText takes the baseline of the text, so the font's 12 pixels are added to the top of the
    // line: a top of 12 is drawn at 24.
    p.drawText(QPoint(10, 12 + 12), QStringLiteral("Receiver"));
    p.drawText(QPoint(264, 12 + 12), QStringLiteral("Transmitter"));
    p.drawText(QPoint(264, 398 + 12), QStringLiteral("RF Remote"));
    QFont caption(QStringLiteral("Arial"));
    caption.setPixelSize(12);
    p.setFont(caption);
    p.setPen(theme::kText);
    p.drawText(QPoint(274, 427 + 11), QStringLiteral("RF Remote"));
    QFont regular(QStringLiteral("Arial"));
    regular.setPixelSize(12);
    p.setFont(regular);
    p.setPen(theme::kText);
    const ReceiverRecord* rx = receiver();
    const bool portable = rx && rx->modelCode == kModelDezH07CK;
    struct Caption {
        const char* text;
        // The top of the caption; 11 is added for the baseline, so BAND at 41 is drawn at 52.
        int y;
    };
    static const Caption captions[] = {{"BAND", 41},          {"GP/CH", 71},          {"Frequency", 101},
                                       {"Encryption", 196},   {"Codec mode", 281},    {"BAL Out Level", 311},
                                       {"UNBAL Out ATT", 341}, {"Ground Lift", 371},  {"AF Output", 401}};
    for (const Caption& c : captions) {
        const QString text = QString::fromLatin1(c.text);
        // The portable receiver leaves out these three captions, and AF Output moves up from 401
        // to 311, the place of BAL Out Level. The rows are matched by their text, so a caption
        // renamed in the table must be renamed here too.
        if (portable && (text == QLatin1String("BAL Out Level") || text == QLatin1String("UNBAL Out ATT")
                         || text == QLatin1String("Ground Lift")))
            continue;
        const int y = portable && text == QLatin1String("AF Output") ? 311 : c.y;
        p.drawText(QPoint(20, y + 11), text);
    }
    static const Caption transmitter[] = {{"Transmitter Type", 41}, {"Transmitter Name", 71}, {"Power Save", 101},
                                          {"RF Power", 131},         {"Input Level", 161},      {"ATT", 191},
                                          {"LCF", 221},              {"+48V", 251},             {"Time", 281},
                                          {"Internal SG", 311},      {"Power SW Lock", 341},    {"Power SW State", 371}};
    for (const Caption& c : transmitter)
        p.drawText(QPoint(274, c.y + 11), QString::fromLatin1(c.text));
}

void CChInfoForm::ReloadTransmitterSection()
{
    m_tx->ReloadTransmitterSection();
}
