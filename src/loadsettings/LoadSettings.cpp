#include "loadsettings/LoadSettings.h"

#include "config/Config.h"
#include "controls/IpAddressEdit.h"
#include "controls/LogMessage.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/XListHelpers.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceProcessDialog.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadCheckTable.h"
#include "loadsettings/LoadCommandTable.h"
#include "loadsettings/LoadDelays.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"

#include <QtEndian>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <cstring>

Q_LOGGING_CATEGORY(lcLoad, "dez.loadsettings", QtWarningMsg)

int g_loadTargetAddress = 0;
int g_loadTargetChannel = 0;

LoadDelays& loadDelays()
{
    static LoadDelays delays;
    return delays;
}

LoadSequences DefaultLoadSequences()
{
    LoadSequences s;
    s.allDevices = RunAllDevicesStep;
    s.selected = RunAllDevicesStep;
    s.singleReceiver = RunSingleReceiverStep;
    s.singleTransmitter = RunSingleTransmitterStep;
    s.singleBaseUnit = RunSingleBaseUnitStep;
    return s;
}

namespace {

const QString kCaption = QStringLiteral("Load settings");
const QString kProduct = QStringLiteral("Dezodazizevedar");
const QString kNotAppliedSummary = QStringLiteral("Some settings are not applied to devices.\nSettings which are not "
                                                  "applied are indicated by yellow on Property List.\n");

// The property list closes its in-place editor.
platform::MessageId closeControlMessage()
{
    static const platform::MessageId id = platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL");
    return id;
}

} // namespace

CLoadSettings::CLoadSettings(LoadSettingsFrame& frame, LoadSequences sequences, QWidget* parent)
    : QDialog(parent), m_frame(frame), m_data(*frame.Devices().GetDataManager()), m_device(m_data, m_at, frame),
      m_sequences(std::move(sequences)), m_engine([this](int step) { OnTimer(step); })
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(kCaption);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QString::number(kIdStatusText));
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setWordWrap(true);
    // A text of two lines starts at the top and stays clear of the bar below.
    m_statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(kIdProgress));
    m_progress->setTextVisible(false);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QString::number(kIdCancel));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QString::number(kIdOk));
    connect(m_ok, &QPushButton::clicked, this, [this] { done(kIdOk); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { OnBnClickedCancel(); });
    setStyleSheet(QStringLiteral("QLabel { color: rgb(220,220,220); background: transparent; }"));
}

CLoadSettings::~CLoadSettings()
{
    m_engine.Stop();
}

void CLoadSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialised)
        OnInitDialog();
}

void CLoadSettings::reject()
{
    // Escape and the close box act as the Cancel button while it is shown.
    if (m_cancelButton->isVisible() && m_cancelButton->isEnabled())
        OnBnClickedCancel();
    else if (m_ok->isVisible())
        done(kIdOk);
}

void CLoadSettings::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(22, 22, 22));
}

void CLoadSettings::SetStatusText(const QString& text)
{
    m_statusText = text;
    // The text doubles "&" as a control label does; the label shows it once.
    m_statusLabel->setText(RemoveAmpersandPrefixes(text));
}

void CLoadSettings::OnInitDialog()
{
    m_initialised = true;
    // 380 x 152 with caption and border: the client the panel fills.
    setFixedSize(DeviceProcessDialog::kClientWidth, DeviceProcessDialog::kClientHeight);
    m_statusLabel->setGeometry(22, 18, 330, 36);
    m_progress->setGeometry(20, 54, 333, 7);
    m_cancelButton->setGeometry(137, 77, 100, 26);
    m_ok->setGeometry(137, 77, 100, 26);
    m_progress->setRange(0, 100);

    if (g_receiverCount == 0 && g_baseUnitCount == 0) {
        SetStatusText(QStringLiteral("There is no device to connect!!"));
        m_ok->setVisible(true);
        m_ok->setEnabled(true);
        m_cancelButton->setVisible(false);
        m_cancelButton->setEnabled(false);
        m_goOnline = 0;
        return;
    }
    const int mode = m_frame.GetLoadMode();
    m_at.currentIndex = 0;
    SetStatusText(QStringLiteral("Now comparing actual devices with settings on Dezodazizevedar..."));
    m_ok->setVisible(false);
    m_ok->setEnabled(false);
    m_cancelButton->setVisible(true);
    m_cancelButton->setEnabled(true);
    m_verdict.error = 0;
    m_verdict.noRegionError = m_verdict.deviceResponded = m_verdict.allApplied = 1;
    m_verdict.modelMatches = m_verdict.destinationMatches = m_verdict.ch1TransmitterMatches
        = m_verdict.ch2TransmitterMatches = 1;
    m_verdict.allReceiversResponded = m_verdict.allDestinationsMatch = m_verdict.spare1 = m_verdict.spare2
        = m_verdict.allModelsMatch = 1;
    m_verdict.allCh1PowerSaveRestored = m_verdict.allCh2PowerSaveRestored = m_verdict.spare3 = 1;
    m_verdict.allEncryptionApplied = m_verdict.allTransmittersApplied = 1;
    m_verdict.baseUnitResponded = m_verdict.baseUnitModelMatches = m_verdict.allBaseUnitsRespond
        = m_verdict.allBaseUnitModelsMatch = 1;
    m_goOnline = 0;
    m_engine.SetReply(kLinkFailed);
    m_targetSocket = platform::kNoHandle;
    m_currentSocket = nullptr;
    m_failureNote.clear();
    m_deviceLabel.clear();
    m_at.currentChannelIndex = m_counts.pairingPollCount = m_counts.statusPollCount = m_counts.secureKeyPollCount
        = m_counts.retryCount = 0;
    m_tx.secureKeyResult = m_at.currentStep = m_at.fixedReceiverPosition = 0;
    m_at.targetConnected = 0;
    m_at.slotDiffers.fill(0);
    update();

    LoadCheckTable& checks = m_frame.GetLoadCheckTable();
    const bool selection = mode == LOAD_SELECTED || mode == LOAD_SELECTED_SPARE;
    if (!selection)
        std::fill(std::begin(checks.receivers), std::end(checks.receivers), ReceiverLoadChecks{});

    for (int i = 0; i < g_receiverCount && i < 41; ++i) {
        ReceiverRecord* rx = m_data.Devices().FindReceiver(g_receiverIps[i]);
        if (!rx)
            continue;
        m_at.currentModelCode = rx->modelCode;
        for (int c = 0; c < 2; ++c) {
            ChannelRecord* ch = m_data.Devices().FindChannel(rx->channelIds[c]);
            if (!ch)
                continue;
            std::lock_guard lock(m_lock);
            if (ch->transmitterSettings.powerSave == 0)
                ch->transmitterSettings.powerSave = 1;
            m_tx.initialPowerSave[std::size_t(2 * i + c)] = ch->transmitterSettings.powerSave;
            m_tx.sleptTransmitters[std::size_t(2 * i + c)] = 0;
            m_tx.powerSaveRestored[std::size_t(2 * i + c)] = 0;
        }
    }

    m_counts.progressCount = 0;
    if (!selection) {
        m_counts.baseUnitsToCompare = m_counts.baseUnitsToSend = g_baseUnitCount;
        m_counts.receiversToCompare = m_counts.receiversToSend = g_receiverCount;
        m_counts.transmitters = 2 * g_receiverCount;
    } else {
        m_counts.baseUnitsToCompare = m_counts.baseUnitsToSend = m_counts.receiversToCompare = m_counts.receiversToSend
            = m_counts.transmitters = 0;
        for (int j = 0; j < g_baseUnitCount && j < LoadCheckTable::kBaseUnits; ++j) {
            const BaseUnitLoadChecks& b = checks.baseUnits[j];
            bool any = b.baseUnit != 0;
            for (const ReceiverLoadChecks& s : b.slotChecks)
                any = any || s.receiver || s.ch1 || s.ch2;
            m_counts.baseUnitsToSend += b.baseUnit != 0;
            m_counts.baseUnitsToCompare += any;
        }
        for (int i = 0; i < g_receiverCount && i < LoadCheckTable::kReceivers; ++i) {
            const ReceiverLoadChecks& r = checks.byReceiverIndex[i];
            m_counts.receiversToSend += r.receiver != 0;
            m_counts.transmitters += (r.ch1 != 0) + (r.ch2 != 0);
            m_counts.receiversToCompare += (r.receiver || r.ch1 || r.ch2) ? 1 : 0;
        }
    }
    if (mode == LOAD_ALL_RECEIVERS)
        m_counts.progressScheme = 0;
    else if (mode == LOAD_ALL_WITH_TRANSMITTERS)
        m_counts.progressScheme = 1;
    else if (m_counts.transmitters == 0)
        m_counts.progressScheme = 0;
    else
        m_counts.progressScheme = (m_counts.baseUnitsToSend || m_counts.receiversToSend) ? 1 : 2;
    m_progress->setValue(0);

    m_data.Queues().ClearPendingRequests();
    m_summaryText.clear();
    m_statusText.clear();

    const int first = mode == LOAD_SINGLE_BASE_UNIT ? 250
                      : (mode == LOAD_SINGLE_PORTABLE_RECEIVER || mode == LOAD_SINGLE_TRANSMITTER_VIA_BASE) ? 0
                                                                                                           : 6;
    m_engine.Arm(first, loadDelays().next);
}

void CLoadSettings::OnTimer(int step)
{
    m_at.currentStep = step;
    if (m_cancel && (step < kFirstSecureKeyStep || step > kLastSecureKeyStep))
        return;
    const int mode = m_frame.GetLoadMode();
    const LoadStepHandler* handler = nullptr;
    switch (mode) {
    case LOAD_SELECTED:
    case LOAD_SELECTED_SPARE: handler = &m_sequences.selected; break; // a stored 3 runs as 2, whose totals it has
    case LOAD_SINGLE_RECEIVER: handler = &m_sequences.singleReceiver; break;
    case LOAD_SINGLE_TRANSMITTER:
    case LOAD_SINGLE_TRANSMITTER_VIA_BASE: handler = &m_sequences.singleTransmitter; break;
    case LOAD_SINGLE_BASE_UNIT:
    case LOAD_SINGLE_PORTABLE_RECEIVER: handler = &m_sequences.singleBaseUnit; break;
    default:
        m_failureNote.clear();
        handler = &m_sequences.allDevices;
        break;
    }
    if (*handler && (*handler)(*this, step))
        return;
    if (step == kStepLoaded) {
        finishLoaded();
        return;
    }
    if (step == kStepFailed) {
        finishFailed();
        return;
    }
    // A step no sequence knows would leave the dialog waiting: the load fails.
    qCDebug(lcLoad, "load mode %d: no step %d", mode, step);
    m_engine.Arm(kStepFailed, loadDelays().next);
}

void CLoadSettings::finishLoaded()
{
    m_progress->setValue(100);
    RefreshAllChannelRows();
    platform::sendMessage(m_frame.GetPropertyListWnd(), WM_LOAD_SETTINGS_RESULT, 0, 0);
    m_cancelButton->setVisible(false);
    m_cancelButton->setEnabled(false);
    sendLogMessage(m_frame.GetMessageLogWnd(), kProduct,
                   QStringLiteral("The process of loading settings was finished."));
    m_goOnline = 1;
    m_engine.Stop();
    done(kIdOk);
}

void CLoadSettings::finishFailed()
{
    RefreshAllChannelRows();
    platform::sendMessage(m_frame.GetPropertyListWnd(), WM_LOAD_SETTINGS_RESULT, 0, 0);
    m_cancelButton->setVisible(false);
    m_cancelButton->setEnabled(false);
    sendLogMessage(m_frame.GetMessageLogWnd(), kProduct, QStringLiteral("The process of loading settings was failed."));
    m_engine.Stop();
    if (m_summaryText == kNotAppliedSummary) {
        done(kIdOk);
        if (ShowMessageBox(
                QStringLiteral(" Dezodazizevedar failed to load some setting to some devices.\n They are "
                               "indicated by yellow on Property List.\n\n It is possible to change to Online "
                               "mode.are you sure to change?"),
                kCaption, MsgIconWarning, MsgButtonsYesNo)
            == 1)
            m_goOnline = 1;
        return;
    }
    // A run that failed before any sentence was gathered has nothing to show.
    if (!m_summaryText.isEmpty())
        ShowMessageBox(m_summaryText, kCaption, MsgIconError, MsgButtonsOk);
    done(kIdOk);
}

void CLoadSettings::OnBnClickedCancel()
{
    m_cancel = 1;
    ShowMessageBox(QStringLiteral("The process of loading settings is canceled."), kCaption, MsgIconInformation,
                   MsgButtonsOk);
    const int mode = m_frame.GetLoadMode();
    if (mode == LOAD_SINGLE_RECEIVER || mode == LOAD_SINGLE_TRANSMITTER) {
        if (!m_frame.Devices().IsReceiverDisconnected(std::uint32_t(g_loadTargetAddress)) && m_at.targetConnected) {
            m_frame.ClearOnline();
            m_goOnline = 1;
        } else {
            m_goOnline = 0;
        }
    }
    if (m_at.currentStep >= kFirstSecureKeyStep && m_at.currentStep <= kLastSecureKeyStep) {
        m_engine.Arm(kSecureKeyCancelStep, loadDelays().next);
        return;
    }
    m_engine.Stop();
    done(kIdCancel);
}

void CLoadSettings::UpdateProgress(int phase, int count)
{
    const float a = float(m_counts.receiversToCompare + m_counts.baseUnitsToCompare);
    const float b = float(m_counts.receiversToSend + m_counts.baseUnitsToSend);
    const float t = float(m_counts.transmitters);
    const float n = float(count);
    // Position = base + span * count / total, or base + span at or past the total.
    const auto part = [&](int base, float span, float total, int full) {
        if (n >= total)
            return full;
        return int(float(base) + span * n / total);
    };
    int pos = 0;
    switch (m_counts.progressScheme) {
    case 0:
        switch (phase) {
        case 0: pos = part(0, 50.0f, a, 50); break;
        case 1: pos = part(50, 50.0f, b, 100); break;
        default: pos = 100; break;
        }
        break;
    case 1:
        switch (phase) {
        case 0: pos = part(0, 10.0f, a, 10); break;
        case 1: pos = part(10, 10.0f, b, 20); break;
        case 2: pos = part(20, 20.0f, t, 40); break;
        case 3: pos = part(40, 40.0f, t, 80); break;
        case 4: pos = part(80, 20.0f, t, 100); break;
        default: pos = 0; break;
        }
        break;
    case 2:
        switch (phase) {
        case 0: pos = part(0, 11.111111f, a, 11); break;
        case 1: pos = 11; break;
        case 2: pos = part(11, 22.222222f, t, 33); break;
        case 3: pos = part(33, 44.444444f, t, 77); break;
        case 4: pos = part(77, 22.222222f, t, 100); break;
        default: pos = 0; break;
        }
        break;
    default: pos = 0; break;
    }
    m_progress->setValue(std::min(pos, 100));
}

void CLoadSettings::SetProgressPosition(int position)
{
    m_progress->setValue(std::clamp(position, 0, 100));
}

void CLoadSettings::HideCancel()
{
    m_cancelButton->setVisible(false);
    m_cancelButton->setEnabled(false);
}

int CLoadSettings::progressPosition() const
{
    return m_progress->value();
}

void CLoadSettings::RefreshAllChannelRows()
{
    const platform::Handle list = m_frame.GetPropertyListWnd();
    platform::sendMessage(list, closeControlMessage());
    for (int i = 0; i < g_receiverCount; ++i) {
        ReceiverRecord* rx = m_data.Devices().FindReceiver(g_receiverIps[i]);
        if (!rx)
            continue;
        for (int c = 0; c < 2; ++c)
            if (ChannelRecord* ch = m_data.Devices().FindChannel(rx->channelIds[c]))
                platform::sendMessage(list, WM_REFRESH_CHANNEL, platform::WParam(ch->id), 0);
    }
    repaint();
}

void CLoadSettings::RefreshTargetChannelRow()
{
    const platform::Handle list = m_frame.GetPropertyListWnd();
    platform::sendMessage(list, closeControlMessage());
    if (ReceiverRecord* rx = m_data.Devices().FindReceiver(std::uint32_t(g_loadTargetAddress)))
        if (ChannelRecord* ch = m_data.Devices().FindChannel(rx->channelIds[g_loadTargetChannel == 0 ? 0 : 1]))
            platform::sendMessage(list, WM_REFRESH_CHANNEL, platform::WParam(ch->id), 0);
    repaint();
}

void CLoadSettings::CloseListEditor()
{
    platform::sendMessage(m_frame.GetPropertyListWnd(), closeControlMessage());
    repaint();
}

void CLoadSettings::SetSecureKeyResult(int code)
{
    const ReceiverRecord* receiver = m_device.m_currentReceiver;
    const QString name = receiver ? AnsiFieldToString(16, receiver->receiverBlock.name) : QString();
    m_deviceLabel = name + QStringLiteral(" / ") + QStringLiteral("CH") + QString::number(m_at.currentChannelIndex + 1);
    m_tx.secureKeyResult = code;
}

QString CLoadSettings::DottedAddress(std::uint32_t networkOrder) const
{
    return IpAddressEdit::toDotted(qFromBigEndian(networkOrder));
}

void CLoadSettings::AppendFailure(std::uint32_t address, const char* label)
{
    // Only the address and the transaction's name: never a setting's value.
    m_failureNote += DottedAddress(address) + QStringLiteral("TCP ERROR : ") + QLatin1String(label)
                     + QStringLiteral(" \n");
    qCDebug(lcLoad) << m_failureNote;
}

LoadSocket FindLoadSocketOf(CMSocketManager* sockets, std::uint32_t address, bool baseUnit)
{
    CMMSocket* s = !sockets ? nullptr
        : baseUnit          ? sockets->FindZqSocket(address)
                            : sockets->FindReceiverSocket(address);
    return s ? LoadSocket{s->handle(), &s->state, [s] { s->ClearTransmitterInfoMatch(); }} : LoadSocket{};
}

// --- Requests over the command table ---

std::uint32_t CLoadSettings::TableDestination(int kind) const
{
    const auto at = [&](const std::uint32_t* table, int count) {
        return m_at.currentIndex >= 0 && m_at.currentIndex < count ? table[m_at.currentIndex] : 0u;
    };
    switch (kind) {
    case kDestReceiverAtIndex:
    case kDestReceiver: return at(g_receiverIps, g_receiverCount);
    case kDestRemoteUnit: return at(g_remoteUnitIps, g_remoteUnitCount);
    case kDestBaseUnit: return at(g_baseUnitIps, g_baseUnitCount);
    case kDestSingleTarget: return m_at.singleTargetAddress;
    }
    return kind >= 4 && kind <= 99 ? std::uint32_t(kind) : 0u;
}

void CLoadSettings::SendTableRequest(int commandIndex, int destinationKind, bool keep, int channel)
{
    const LoadCommand c = loadCommand(commandIndex);
    const std::uint32_t address = TableDestination(destinationKind);
    const LoadSocket socket = m_frame.FindLoadSocket(address, destinationIsBaseUnit(destinationKind));
    m_currentSocket = socket.state;
    m_targetSocket = socket.window;
    if (!keep && socket.clearTransmitterInfoMatch)
        socket.clearTransmitterInfoMatch();
    // No socket window: the engine fails the request at once (result 5).
    m_engine.Send(m_targetSocket, address, c.kind, std::uint8_t(channel), c.isSet, c.code);
}

int CLoadSettings::FindStepRow(const int (*table)[9], int rows, int step)
{
    for (int i = 0; i < rows && i < 282; ++i)
        if (table[i][0] == step)
            return i;
    return -1;
}
