#include "devconfig/ChInfoForm.h"

#include "devconfig/ChInfoTransmitterColumn.h"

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
const QString kNoFunction = QStringLiteral("NO FUNCTION");
constexpr int kNoFunctionData = 255;
constexpr std::uint8_t kEncryptionOff = 1, kEncryptionPassword = 2, kEncryptionSecureKey = 3;
constexpr std::uint8_t kAfUnmuting = 255;
constexpr std::uint32_t kFirstRefreshDisconnectedMs = 1;
constexpr int kCodecTransferPolls = 6;
constexpr std::uint32_t kCodecTransferPollMs = 1000;
constexpr int kCodecCapable = 2;
constexpr std::uint8_t kTransmitterKindOne = 1;
const int kEncryptionIds[3] = {50107, 50108, 50109};
const char* const kEncryptionTexts[3] = {"OFF", "Password", "Secure Key"};
constexpr int kTimerRemoteOn = 400;
constexpr int kTimerRemoteOnReply = 500;
constexpr int kTimerInformationReply = 600;
constexpr int kTimerSendName = 800;
constexpr std::uint32_t kExchangeStepMs = 10;
constexpr std::uint8_t kRemoteOn = 1;
const QString kCodecCaption = QStringLiteral("Codec mode");
const QString kLinkDisconnected =
    QStringLiteral("A remote communication between the receiver and the transmitter is disconnected.");
} // namespace

CChInfoForm::CChInfoForm(const PropertyWindowContext& context, QWidget* parent, platform::Handle window, int channel)
    : QWidget(parent), m_context(context), m_window(window), m_channel(channel), m_requester(*this, *context.frame)
{
    setObjectName(QString::number(kTemplate));
    resize(540, 499);
    m_band = new CDspOptComboBox(this, 50003);
    m_band->setGeometry(117, 36, 130, 26);
    const auto text = [this](int id, QRect r) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::number(id));
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(r);
        label->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: rgb(22,22,22);"));
        return label;
    };
    const auto button = [this](int id, const QString& caption, QRect r) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    m_gpch = text(1558, QRect(117, 66, 100, 23));
    m_select = button(1559, QStringLiteral("..."), QRect(221, 65, 26, 26));
    m_frequency = text(50112, QRect(117, 96, 130, 23));
    m_activeScan = button(50104, QStringLiteral("Active Channel Scan"), QRect(117, 126, 130, 26));
    m_clearScan = button(50103, QStringLiteral("Clear Channel Scan"), QRect(117, 156, 130, 26));
    for (int i = 0; i < 3; ++i)
        m_encryption[std::size_t(i)] = static_cast<QCheckBox*>(
            makeCheck(this, kEncryptionIds[i], QString::fromLatin1(kEncryptionTexts[i]), 117, 193 + 26 * i, 100));
    for (QCheckBox* b : m_encryption)
        b->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    m_codec = new PaneCombo(this, 1318, {117, 276, 130, 26});
    m_bal = new PaneCombo(this, 1317, {117, 306, 130, 26});
    m_bal->setMaxVisibleItems(5);
    m_unbal = new QLineEdit(this);
    m_unbal->setObjectName(QStringLiteral("1629"));
    m_unbal->setGeometry(117, 336, 108, 24);
    m_unbalSpin = new QSpinBox(this);
    m_unbalSpin->setObjectName(QStringLiteral("1626"));
    m_unbalSpin->setGeometry(224, 336, 24, 24);
    m_unbalSpin->setRange(0, kUnbalMax);
    m_unbalSpin->setStyleSheet(QStringLiteral("color: transparent;"));
    m_ground = new PaneCombo(this, 1627, {117, 366, 130, 26});
    m_af = new PaneCombo(this, 1874, {117, 396, 130, 26});

    m_remoteOn = new QRadioButton(QStringLiteral("ON"), this);
    m_remoteOn->setObjectName(QStringLiteral("50106"));
    m_remoteOn->setGeometry(394, 427, 50, 20);
    m_remoteOff = new QRadioButton(QStringLiteral("OFF"), this);
    m_remoteOff->setObjectName(QStringLiteral("50105"));
    m_remoteOff->setGeometry(450, 427, 50, 20);
    auto* remote = new QButtonGroup(this);
    remote->addButton(m_remoteOff, 0);
    remote->addButton(m_remoteOn, 1);
    for (QRadioButton* b : {m_remoteOn, m_remoteOff})
        b->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    m_pairing = button(50124, QStringLiteral("Pairing"), QRect(394, 455, 60, 26));
    QFont pairingFont(QStringLiteral("Arial"));
    pairingFont.setPixelSize(12);
    m_pairing->setFont(pairingFont);
    connect(remote, &QButtonGroup::idClicked, this, [this](int id) { onRfRemote(id); });
    connect(m_pairing, &QPushButton::clicked, this, [this] { onPairing(); });

    connect(m_band, &QComboBox::activated, this, [this](int i) { onBand(i); });
    connect(m_select, &QPushButton::clicked, this, [this] { onGpCh(); });
    connect(m_activeScan, &QPushButton::clicked, this, [this] { onScan(true); });
    connect(m_clearScan, &QPushButton::clicked, this, [this] { onScan(false); });
    connect(m_encryption[0], &QCheckBox::clicked, this, [this] { onEncryptionOff(); });
    connect(m_encryption[1], &QCheckBox::clicked, this, [this] { onEncryptionPassword(); });
    connect(m_encryption[2], &QCheckBox::clicked, this, [this] { onEncryptionSecureKey(); });
    connect(m_codec, &QComboBox::activated, this, [this](int i) { onCodec(i); });
    connect(m_bal, &QComboBox::activated, this, [this](int i) { onBal(i); });
    connect(m_unbalSpin, &QSpinBox::valueChanged, this, [this](int v) { onUnbal(v); });
    connect(m_ground, &QComboBox::activated, this, [this](int i) { onGroundLift(i); });
    connect(m_af, &QComboBox::activated, this, [this](int i) { onAfOutput(i); });
    m_tx = std::make_unique<ChInfoTransmitterColumn>(*this);
    m_tx->buildTransmitterColumn();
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
    if (const ReceiverRecord* rx = receiver())
        m_caption = platform::ansiFieldToString(rx->receiverBlock.name) + QStringLiteral(" / ")
                    + QStringLiteral("CH%1").arg(m_channel);
}

ReceiverRecord* CChInfoForm::receiver() const
{
    CDataManager* data = m_context.frame->GetDataManager();
    return data ? data->FindReceiver(m_address) : nullptr;
}

ChannelRecord* CChInfoForm::channel() const
{
    CDataManager* data = m_context.frame->GetDataManager();
    return data ? data->FindChannel(m_channelId) : nullptr;
}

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
    if (!rx)
        return 0;
    return rx->modelCode == kModelDezM08CK ? 1 : rx->modelCode == kModelDezH07CK ? 2 : 0;
}

bool CChInfoForm::disconnected() const
{
    return m_context.frame->IsReceiverDisconnected(m_address);
}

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
    m_requester.Change(device(), std::uint8_t(m_channel), command, m_window, changeCode, [&] { write(*ch); });
}

// ---- Lists and labels ------------------------------------------------------------------

void CChInfoForm::FillBandCombo(int destinationCode, int bandBlock)
{
    if (m_band->isDropped())
        return;
    m_band->ResetContent();
    const ChannelRecord* ch = channel();
    if (modelClass() == 0 || !ch) {
        m_band->addItem(kNoFunction, kNoFunctionData);
        m_band->setCurrentIndex(0);
        return;
    }
    ChannelPlanTree& plan = m_context.frame->GetDataManager()->ChannelPlan();
    const ChannelPlanRecommendation* r = plan.Recommendation();
    const int region = plan.FindRegionIndex(destinationCode);
    const int position = region >= 0 ? plan.FindBandBlockPosition(region, bandBlock) : -1;
    const int band = ch->channelStatus.band;
    int selected = -1;
    if (region >= 0 && position >= 0 && position < int(plan.GetRegionAt(region).bandBlocks.size()))
        for (const ChannelPlanBand& b : plan.GetRegionAt(region).bandBlocks[std::size_t(position)].bands) {
            if (r && !r->IsRecommendedBand(b.bandCode))
                continue;
            m_band->addItem(b.bandName, b.bandCode);
            if (b.bandCode == band)
                selected = m_band->count() - 1;
        }
    if (selected >= 0) {
        m_band->setCurrentIndex(selected);
        return;
    }
    if (r && !r->IsRecommendedBand(band) && plan.bandCodeToName.contains(quint8(band)))
        m_band->SetDisplayText(QLatin1Char('(') + plan.bandCodeToName.value(quint8(band)) + QLatin1Char(')'), band);
    m_band->SelectItem(-1);
}

void CChInfoForm::ShowGpChLabels(int destinationCode)
{
    const ChannelRecord* ch = channel();
    if (!ch)
        return;
    ChannelPlanTree& plan = m_context.frame->GetDataManager()->ChannelPlan();
    const int band = bandInUse();
    const int group = ch->channelStatus.group;
    const int number = ch->channelStatus.channelNumber;
    const ChannelPlanChannel* c = findPlanChannel(plan, destinationCode, band, group, number);
    if (!c)
        return;
    const QString label = c->groupName + QLatin1Char('/') + planChannelName(*c);
    const QString mhz = QString::asprintf("%.3fMHz", double(c->frequency));
    const bool recommended = isRecommendedChannel(plan, band, group, number);
    m_gpch->setText(recommended ? label : QLatin1Char('(') + label + QLatin1Char(')'));
    m_frequency->setText(recommended ? mhz : QLatin1Char('(') + mhz + QLatin1Char(')'));
}

void CChInfoForm::FillCodecModeCombo()
{
    m_codec->clear();
    const ChannelRecord* ch = channel();
    if (!ch)
        return;
    const int mode = ch->channelStatus.codecMode;
    if (modelClass() == 0) {
        m_codec->addItem(kNoFunction, mode);
        m_codec->setCurrentIndex(0);
        m_shownCodec = mode;
        return;
    }
    int max = 0;
    if (!m_context.frame->GetDataManager()->GetMaxCodecMode(m_address, max))
        return;
    for (int m = 0; m <= max; ++m)
        m_codec->addItem(QStringLiteral("MODE%1").arg(m + 1), m);
    m_codec->setCurrentIndex(mode <= max ? mode : 0);
    m_shownCodec = mode;
}

void CChInfoForm::fillSimpleLists()
{
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!rx || !ch)
        return;
    ChannelStatusBlock& cs = ch->channelStatus;
    const int model = rx->modelCode;
    if (model == kModelDezH07CK)
        m_bal->setItems({kNoFunction}, {kNoFunctionData});
    else
        m_bal->setItems({QStringLiteral("MIC"), QStringLiteral("LINE")}, {0, 1});
    m_bal->setCurrentIndex(model == kModelDezH07CK ? 0 : std::max(0, m_bal->indexOfValue(cs.balOutLevel)));
    m_shownBal = cs.balOutLevel;
    if (cs.unbalOutAtt > kUnbalMax)
        cs.unbalOutAtt = 0;
    showUnbal();
    if (cs.groundLift > 1)
        cs.groundLift = 0;
    if (model == kModelDezM08C || model == kModelDezM08CK) {
        m_ground->setItems({QStringLiteral("GROUND"), QStringLiteral("LIFT")}, {0, 1});
        m_ground->setCurrentIndex(cs.groundLift);
    } else {
        m_ground->setItems({kNoFunction}, {kNoFunctionData});
        m_ground->setCurrentIndex(0);
    }
    m_shownGround = cs.groundLift;
    const bool af = !m_context.frame->IsOnline() || m_context.frame->GetDataManager()->IsAfOutputSupported(m_address);
    if (af) {
        m_af->setItems({QStringLiteral("MUTING"), QStringLiteral("UNMUTING")}, {0, kAfUnmuting});
        m_af->setCurrentIndex(cs.afOutput == kAfUnmuting ? 1 : 0);
    } else {
        m_af->setItems({kNoFunction}, {kNoFunctionData});
        m_af->setCurrentIndex(0);
    }
    m_shownAf = cs.afOutput;
    // The portable receiver has neither balanced nor unbalanced output.
    const bool portable = model == kModelDezH07CK;
    for (QWidget* w : {static_cast<QWidget*>(m_bal), static_cast<QWidget*>(m_unbal), static_cast<QWidget*>(m_unbalSpin),
                       static_cast<QWidget*>(m_ground)})
        w->setVisible(!portable);
    m_af->move(117, portable ? 306 : 396);
    update();
}

void CChInfoForm::showUnbal()
{
    const ReceiverRecord* rx = receiver();
    const ChannelRecord* ch = channel();
    if (!rx || !ch)
        return;
    const int value = ch->channelStatus.unbalOutAtt;
    m_shownUnbal = value;
    if (rx->modelCode != kModelDezM08C) {
        m_unbal->setText(kNoFunction);
        return;
    }
    if (!m_unbal->hasFocus())
        m_unbal->setText(QStringLiteral("%1dB").arg(value * kUnbalStepDb));
    const QSignalBlocker block(m_unbalSpin);
    m_unbalSpin->setValue(value);
}

void CChInfoForm::showEncryption(int mode)
{
    if (mode < kEncryptionOff || mode > kEncryptionSecureKey)
        return;
    m_shownMode = mode;
    for (int i = 0; i < 3; ++i)
        m_encryption[std::size_t(i)]->setChecked(i + 1 == mode);
}

void CChInfoForm::RebuildLists()
{
    if (const ReceiverRecord* rx = receiver())
        FillBandCombo(rx->destinationCode, rx->receiverBlock.bandBlock);
    fillSimpleLists();
}

// ---- Loading, refresh, enable rules -----------------------------------------------------

void CChInfoForm::LoadFromRecords()
{
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!rx || !ch)
        return;
    FillBandCombo(rx->destinationCode, rx->receiverBlock.bandBlock);
    ShowGpChLabels(rx->destinationCode);
    m_shownBandBlock = rx->receiverBlock.bandBlock;
    m_shownBand = ch->channelStatus.band;
    m_shownGroup = ch->channelStatus.group;
    m_shownChannel = ch->channelStatus.channelNumber;
    showEncryption(ch->channelStatus.encryptionMode);
    FillCodecModeCombo();
    fillSimpleLists();
    showRfRemote();
    m_tx->loadTransmitter();
    ApplyEnableRules(m_locked);
    m_force = false;
    if (m_context.frame->IsOnline())
        setOneShotTimer(kPaneRefreshTimer, disconnected() ? kFirstRefreshDisconnectedMs : kPaneRefreshMs);
}

void CChInfoForm::refreshTick()
{
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!rx || !ch || !m_context.frame->IsOnline())
        return;
    const bool lost = disconnected();
    if (lost && !m_firstDisconnectedPass)
        return;
    if (lost)
        m_firstDisconnectedPass = false;
    const ChannelStatusBlock& cs = ch->channelStatus;
    if (rx->receiverBlock.bandBlock != m_shownBandBlock) {
        m_shownBandBlock = rx->receiverBlock.bandBlock;
        if (m_band->isDropped())
            m_band->hidePopup();
        FillBandCombo(rx->destinationCode, rx->receiverBlock.bandBlock);
        m_shownBand = cs.band;
        FillCodecModeCombo();
    } else if (cs.band != m_shownBand) {
        m_shownBand = cs.band;
        if (modelClass() != 0)
            FillBandCombo(rx->destinationCode, rx->receiverBlock.bandBlock);
    }
    if (cs.group != m_shownGroup || cs.channelNumber != m_shownChannel) {
        m_shownGroup = cs.group;
        m_shownChannel = cs.channelNumber;
        ShowGpChLabels(rx->destinationCode);
    }
    if (cs.encryptionMode != m_shownMode)
        showEncryption(cs.encryptionMode);
    if (!m_codec->droppedDown() && cs.codecMode != m_shownCodec && modelClass() != 0) {
        m_shownCodec = cs.codecMode;
        const int at = m_codec->indexOfValue(cs.codecMode);
        m_codec->setCurrentIndex(at < 0 ? 0 : at);
    }
    if (!m_bal->droppedDown() && cs.balOutLevel != m_shownBal && rx->modelCode != kModelDezH07CK) {
        m_shownBal = cs.balOutLevel;
        m_bal->setCurrentIndex(std::max(0, m_bal->indexOfValue(cs.balOutLevel)));
    }
    if (rx->modelCode == kModelDezM08C && cs.unbalOutAtt != m_shownUnbal)
        showUnbal();
    if (!m_ground->droppedDown() && cs.groundLift != m_shownGround
        && (rx->modelCode == kModelDezM08C || rx->modelCode == kModelDezM08CK)) {
        m_shownGround = cs.groundLift;
        m_ground->setCurrentIndex(cs.groundLift > 1 ? 0 : cs.groundLift);
    }
    if (!m_context.frame->GetDataManager()->IsAfOutputSupported(m_address)) {
        m_af->setItems({kNoFunction}, {kNoFunctionData});
        m_af->setCurrentIndex(0);
    } else if (!m_af->droppedDown() && (m_af->count() < 2 || cs.afOutput != m_shownAf)) {
        m_af->setItems({QStringLiteral("MUTING"), QStringLiteral("UNMUTING")}, {0, kAfUnmuting});
        m_af->setCurrentIndex(cs.afOutput == kAfUnmuting ? 1 : 0);
        m_shownAf = cs.afOutput;
    }
    m_tx->refreshTransmitter(lost);
    if (!lost)
        setOneShotTimer(kPaneRefreshTimer, kPaneRefreshMs);
    const bool valid = m_tx->transmitterValid();
    // The radio follows the record; a state that became ON reads the transmitter at once.
    if (ch->transmitterStatus.rfRemoteState != m_shownRemote) {
        showRfRemote();
        if (ch->transmitterStatus.rfRemoteState == kRemoteOn && !lost) {
            m_exchange = true;
            m_replyArrived = true;
            m_replyResult = kLinkDone;
            stopRefresh();
            setOneShotTimer(kTimerRemoteOnReply, 1);
        }
    }
    ApplyEnableRules(m_locked);
    m_force = false;
    if (valid && !m_focusArmed) {
        m_focusArmed = true;
        if (m_rememberedFocus && m_rememberedFocus->isEnabled())
            m_rememberedFocus->setFocus();
        else if (m_rememberedFocus)
            setFocus();
        m_rememberedFocus = nullptr;
    }
}

void CChInfoForm::showRfRemote()
{
    const ChannelRecord* ch = channel();
    if (!ch)
        return;
    m_shownRemote = ch->transmitterStatus.rfRemoteState;
    // A pairing scan shows OFF.
    (m_shownRemote == kRemoteOn ? m_remoteOn : m_remoteOff)->setChecked(true);
}

void CChInfoForm::ApplyEnableRules(int locked)
{
    m_locked = locked;
    const ReceiverRecord* rx = receiver();
    if (!rx)
        return;
    const bool online = m_context.frame->IsOnline();
    const bool lost = online && disconnected();
    const int model = rx->modelCode;
    const int klass = modelClass();
    const bool scanning = online && m_context.shell && m_context.shell->IsReceiverScanning(m_address);
    const bool connected = online && !lost;
    // The portable receiver's slot may hold no channel here.
    const int bit = m_channel == 1 && connected ? 0 : 1;
    const bool gateClosed = model == kModelDezH07CK && !((rx->receiverBlock.channelPresence >> bit) & 1);
    const bool usable = !locked && !lost;
    CDataManager* data = m_context.frame->GetDataManager();
    const bool af = !online || data->IsAfOutputSupported(m_address);
    const bool codec = online ? IsCodecModeSettable(rx, data->host(), true)
                              : (model == kModelDezM08CK || model == kModelDezH07CK);
    bool band = usable && (klass == 1 || klass == 2) && !(connected && scanning);
    bool select = usable && !(connected && scanning);
    bool scans = usable && connected && !scanning;
    bool codecOn = usable && codec;
    bool afOn = usable && af;
    bool bal = usable && model != kModelDezH07CK;
    bool unbal = usable && model == kModelDezM08C;
    bool ground = usable && (model == kModelDezM08C || model == kModelDezM08CK);
    if (model == kModelDezH07CK) {
        if (gateClosed)
            band = select = scans = codecOn = afOn = false;
        bal = unbal = ground = false;
    }
    if (m_band->count() < 2)
        band = false;
    m_band->setEnabled(band);
    m_select->setEnabled(select);
    m_activeScan->setEnabled(scans);
    m_clearScan->setEnabled(scans);
    m_codec->setEnabled(codecOn);
    m_bal->setEnabled(bal);
    m_unbal->setEnabled(unbal);
    m_unbalSpin->setEnabled(unbal);
    m_ground->setEnabled(ground);
    m_af->setEnabled(afOn);
    const bool encryption = !gateClosed && usable;
    for (QCheckBox* b : m_encryption)
        b->setEnabled(encryption);
    const bool remote = !gateClosed && !locked && !lost;
    m_remoteOn->setEnabled(remote);
    m_remoteOff->setEnabled(remote);
    m_pairing->setEnabled(remote && connected);
    m_tx->applyTransmitterEnableRules(gateClosed);
}

// ---- Changes -----------------------------------------------------------------------------

void CChInfoForm::onBand(int index)
{
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!rx || !ch || index < 0)
        return;
    const int band = m_band->itemData(index).toInt();
    if (band == ch->channelStatus.band || band == kNoFunctionData)
        return;
    int group = -1, number = -1;
    m_context.frame->GetDataManager()->ChannelPlan().GetDefaultGroupChannel(rx->destinationCode, band, group, number);
    if (group < 0 || number < 0)
        return;
    const bool online = m_context.frame->IsOnline();
    set(cmd::Band, -1, [&](ChannelRecord& c) {
        c.channelStatus.band = std::uint8_t(band);
        c.currentBand = std::uint8_t(band);
        c.channelStatus.group = std::uint8_t(group);
        c.channelStatus.channelNumber = std::uint16_t(number);
    });
    m_shownBand = band;
    if (online)
        return;
    ShowGpChLabels(rx->destinationCode);
    platform::sendMessage(m_window, linkmsg::WM_GPCH_CHANGED, m_address, platform::LParam(m_channelId));
    platform::sendMessage(m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_channel), change::kGpCh);
}

void CChInfoForm::onGpCh()
{
    ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!rx || !ch)
        return;
    stopRefresh();
    CPropertyGpChSelection dialog(*m_context.frame, this);
    dialog.SetDestinationCode(rx->destinationCode);
    dialog.SetAddress(m_address);
    dialog.SetChannelIndex(m_channel - 1);
    dialog.SetBand(bandInUse());
    dialog.SetGroup(ch->channelStatus.group);
    dialog.SetChannel(ch->channelStatus.channelNumber);
    const int code = dialog.DoModal();
    if (m_context.frame->IsOnline()) {
        armRefresh();
        return;
    }
    if (code != QDialog::Accepted)
        return;
    ShowGpChLabels(rx->destinationCode);
    platform::sendMessage(m_window, linkmsg::WM_GPCH_CHANGED, m_address, platform::LParam(m_channelId));
    platform::sendMessage(m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_channel), change::kGpCh);
}

void CChInfoForm::onScan(bool active)
{
    std::unique_ptr<ChannelScanDialog> dialog;
    if (active)
        dialog = std::make_unique<CChannelScanActive>(*m_context.frame, this);
    else
        dialog = std::make_unique<CChannelScanClear>(*m_context.frame, this);
    dialog->SetAddress(m_address);
    dialog->SetChannelIndex(m_channel - 1);
    dialog->SetMode(ChannelScanDialog::kModeStart);
    if (dialog->DoModal() == QDialog::Rejected) {
        dialog->SetMode(ChannelScanDialog::kModeStop);
        dialog->DoModal();
    }
}

void CChInfoForm::onEncryptionOff()
{
    ChannelRecord* ch = channel();
    const int previous = m_shownMode;
    if (!ch || previous == kEncryptionOff) {
        showEncryption(previous);
        return;
    }
    showEncryption(kEncryptionOff);
    stopRefresh();
    if (ShowMessageBox(QStringLiteral("\nStop encryption?"), QStringLiteral("Encryption - ") + m_caption,
                       MsgIconQuestion, MsgButtonsYesNo)
        != 1) {
        showEncryption(previous);
        armRefresh();
        return;
    }
    set(cmd::EncryptionMode, change::kAny, [](ChannelRecord& c) { c.channelStatus.encryptionMode = kEncryptionOff; });
    showEncryption(kEncryptionOff);
}

void CChInfoForm::onEncryptionPassword()
{
    ChannelRecord* ch = channel();
    const int previous = m_shownMode;
    if (!ch)
        return;
    showEncryption(kEncryptionPassword);
    stopRefresh();
    const QString current = platform::ansiFieldToString(ch->channelStatus.encryptionPassword).trimmed();
    CSetPwdForm form(this);
    form.SetTitle(m_caption);
    form.SetPassword(current);
    bool ok = form.Run() == QDialog::Accepted;
    const QString typed = form.GetPassword().trimmed();
    if (ok && typed != current)
        ok = ShowMessageBox(QStringLiteral("              Change password?              "),
                            QStringLiteral("Encryption - ") + m_caption, MsgIconQuestion, MsgButtonsYesNo)
             == 1;
    if (!ok) {
        showEncryption(previous);
        armRefresh();
        return;
    }
    const QString padded = typed.leftJustified(8, QLatin1Char(' '), true);
    set(cmd::EncryptionPassword, -1, [&](ChannelRecord& c) {
        platform::stringToAnsiField(padded, c.channelStatus.encryptionPassword);
    });
    set(cmd::EncryptionMode, change::kAny, [](ChannelRecord& c) { c.channelStatus.encryptionMode = kEncryptionPassword; });
    showEncryption(kEncryptionPassword);
}

void CChInfoForm::onEncryptionSecureKey()
{
    ChannelRecord* ch = channel();
    const int previous = m_shownMode;
    if (!ch)
        return;
    showEncryption(kEncryptionSecureKey);
    if (!m_context.frame->IsOnline()) {
        set(cmd::EncryptionMode, change::kAny,
            [](ChannelRecord& c) { c.channelStatus.encryptionMode = kEncryptionSecureKey; });
        return;
    }
    stopRefresh();
    CSecureKeyWait wait(*m_context.frame, this);
    wait.SetAddress(m_address);
    wait.SetChannel(std::uint8_t(m_channel));
    const int code = wait.Run();
    if (code == QDialog::Rejected) {
        CSecureKeyWait stop(*m_context.frame, this);
        stop.SetAddress(m_address);
        stop.SetChannel(std::uint8_t(m_channel));
        stop.SetStopOnly(true);
        stop.Run();
        if (ChannelRecord* c = channel())
            c->channelStatus.encryptionMode = std::uint8_t(previous);
        showEncryption(previous);
    } else if (wait.GetResultCode() != 0) {
        showEncryption(previous);
    }
    armRefresh();
}

// Waits for the reply of one request, letting other windows go on; a
// request that cannot be sent (no socket window) ends at once with result 5.
bool CChInfoForm::waitForReply(std::uint8_t command, bool isSet, std::uint8_t channelByte, int& result)
{
    m_waitArrived = false;
    m_waitResult = kLinkFailed;
    if (!m_requester.Request(device(), channelByte, isSet, command)) {
        result = kLinkTimeout;
        return false;
    }
    while (!m_waitArrived) {
        if (!m_context.frame->IsOnline() || disconnected()) {
            result = kLinkTimeout;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    result = m_waitResult;
    return result == kLinkDone;
}

void CChInfoForm::onCodec(int index)
{
    ChannelRecord* ch = channel();
    if (!ch || index < 0 || modelClass() == 0)
        return;
    const std::uint8_t mode = index == 1 ? 1 : index == 2 ? 2 : 0;
    stopRefresh();
    if (!m_context.frame->IsOnline()) {
        set(cmd::CodecMode, change::kAny, [&](ChannelRecord& c) { c.channelStatus.codecMode = mode; });
        m_shownCodec = mode;
        return;
    }
    m_codecRunning = true;
    int result = 0;
    waitForReply(cmd::Status, false, 0, result);
    ch = channel();
    const TransmitterStatusBlock& t = ch ? ch->transmitterStatus : TransmitterStatusBlock{};
    const std::uint8_t kind = std::uint8_t(t.status0 >> 4);
    const std::uint8_t first = t.status21[3], second = t.status21[4];
    const bool capable = kind == kTransmitterKindOne ? first >= kCodecCapable : first >= kCodecCapable && second >= kCodecCapable;
    const bool toTransmitter = ch && result == kLinkDone && t.rfRemoteState == 1 && (t.status0 & 0x0F) == 0 && capable;
    const QString question =
        toTransmitter ? QStringLiteral("Are you sure to change the receiver's codec mode\r\nsetting, and send the setting to the transmitter?")
                      : QStringLiteral("Are you sure to change the receiver's codec mode setting?");
    if (ch && ShowMessageBox(question, kCodecCaption, MsgIconQuestion, MsgButtonsYesNo) == 1) {
        {
            std::lock_guard lock(m_requester.lock());
            ch->channelStatus.codecMode = mode;
        }
        m_shownCodec = mode;
        const bool taken = waitForReply(cmd::CodecMode, true, std::uint8_t(m_channel), result);
        if (toTransmitter && taken) {
            if (!waitForReply(cmd::TxSendCodecMode, true, std::uint8_t(m_channel), result)) {
                ShowMessageBox(kLinkDisconnected, kCodecCaption, MsgIconError, MsgButtonsOk);
            } else {
                bool done = false;
                for (int poll = 0; poll < kCodecTransferPolls && !done; ++poll) {
                    if (waitForReply(cmd::TxCodecResult, false, std::uint8_t(m_channel), result) && channel()
                        && channel()->codecResult[0] == 0) {
                        done = true;
                        if (channel()->codecResult[1] == 1)
                            ShowMessageBox(QStringLiteral("It succeeded in the setting of Codec mode to Transmitter."),
                                           kCodecCaption, MsgIconInformation, MsgButtonsOk);
                        else
                            ShowMessageBox(kLinkDisconnected, kCodecCaption, MsgIconError, MsgButtonsOk);
                        break;
                    }
                    QElapsedTimer waited;
                    waited.start();
                    while (waited.elapsed() < kCodecTransferPollMs)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                }
                if (!done)
                    ShowMessageBox(QStringLiteral("The setting of Codec mode to the transmitter was not completed in time."),
                                   kCodecCaption, MsgIconError, MsgButtonsOk);
            }
        }
    } else if (ch) {
        const int at = m_codec->indexOfValue(ch->channelStatus.codecMode);
        m_codec->setCurrentIndex(at < 0 ? 0 : at);
    }
    m_codecRunning = false;
    armRefresh();
}

void CChInfoForm::onBal(int index)
{
    const ReceiverRecord* rx = receiver();
    const ChannelRecord* ch = channel();
    if (!rx || !ch || index < 0 || rx->modelCode == kModelDezH07CK)
        return;
    const std::uint8_t value = std::uint8_t(index == 1 ? 1 : 0);
    if (value == ch->channelStatus.balOutLevel)
        return;
    set(cmd::BalOutLevel, change::kAny, [&](ChannelRecord& c) { c.channelStatus.balOutLevel = value; });
    m_shownBal = value;
}

void CChInfoForm::onUnbal(int value)
{
    const ReceiverRecord* rx = receiver();
    ChannelRecord* ch = channel();
    if (!rx || !ch || value < 0 || value > kUnbalMax || value == ch->channelStatus.unbalOutAtt)
        return;
    {
        std::lock_guard lock(m_requester.lock());
        ch->channelStatus.unbalOutAtt = std::uint8_t(value);
    }
    showUnbal();
    if (!m_context.frame->IsOnline())
        platform::sendMessage(m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_channel), change::kAny);
    else if (rx->modelCode == kModelDezM08C)
        m_requester.Request(device(), std::uint8_t(m_channel), true, cmd::UnbalOutAtt);
}

bool CChInfoForm::ValidateNumberEntry(const QString& text)
{
    const QString caption = QStringLiteral("UNBAL Out ATT input");
    if (text.isEmpty()) {
        ShowMessageBox(QStringLiteral("UNBAL Out ATT input value Error.\nThe input value is null. Please specify a value "
                                      "to number only"),
                       caption, MsgIconError, MsgButtonsOk);
        return false;
    }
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

void CChInfoForm::onUnbalEntered()
{
    const QString text = m_unbal->text();
    if (!ValidateNumberEntry(text))
        return;
    QString digits = text;
    digits.remove(QLatin1Char('d')).remove(QLatin1Char('B'));
    const int value = std::min(RoundToStep(digits.toInt(), kUnbalStepDb) / kUnbalStepDb, kUnbalMax);
    onUnbal(value);
    m_ground->setFocus();
}

void CChInfoForm::onGroundLift(int index)
{
    const ReceiverRecord* rx = receiver();
    const ChannelRecord* ch = channel();
    if (!rx || !ch || index < 0 || (rx->modelCode != kModelDezM08C && rx->modelCode != kModelDezM08CK))
        return;
    const std::uint8_t value = std::uint8_t(index == 1 ? 1 : 0);
    if (value == ch->channelStatus.groundLift)
        return;
    set(cmd::GroundLift, change::kAny, [&](ChannelRecord& c) { c.channelStatus.groundLift = value; });
    m_shownGround = value;
}

void CChInfoForm::onAfOutput(int index)
{
    const ChannelRecord* ch = channel();
    if (!ch || index < 0 || m_af->count() < 2)
        return;
    const std::uint8_t value = index == 1 ? kAfUnmuting : 0;
    if (value == ch->channelStatus.afOutput)
        return;
    const bool supported = m_context.frame->GetDataManager()->IsAfOutputSupported(m_address);
    if (m_context.frame->IsOnline() && !supported)
        return;
    set(cmd::AfOutput, change::kAfOutput, [&](ChannelRecord& c) { c.channelStatus.afOutput = value; });
    m_shownAf = value;
}

// ---- Messages, keys, drawing ---------------------------------------------------------------

platform::Result CChInfoForm::onMessage(platform::Message& message)
{
    if (message.id != linkmsg::WM_DEVICE_REPLY)
        return MessageTarget::onMessage(message);
    const int command = int(message.wParam);
    const bool sequence = m_codecRunning
                          && (command == cmd::Status || command == cmd::CodecMode || command == cmd::TxSendCodecMode
                              || command == cmd::TxCodecResult);
    if (sequence) {
        m_waitResult = int(message.lParam);
        m_waitArrived = true;
        return 0;
    }
    if (m_exchange && (command == cmd::RfRemote || command == cmd::TransmitterInfo)) {
        m_replyResult = int(message.lParam);
        m_replyArrived = true;
        return 0;
    }
    m_requester.OnReply();
    return 0;
}

void CChInfoForm::onTimer(int id)
{
    stopTimer(id);
    if (id == kPaneRefreshTimer)
        refreshTick();
    else if (id == kTimerSendName)
        m_tx->SendTransmitterName();
    else if (id == kTimerRemoteOn || id == kTimerRemoteOnReply || id == kTimerInformationReply)
        informationStep(id);
}

void CChInfoForm::onRfRemote(int value)
{
    ChannelRecord* ch = channel();
    if (!ch || value == ch->transmitterStatus.rfRemoteState)
        return;
    {
        std::lock_guard lock(m_requester.lock());
        stopRefresh();
        ch->transmitterStatus.rfRemoteState = std::uint8_t(value);
    }
    m_shownRemote = value;
    if (!m_context.frame->IsOnline()) {
        platform::sendMessage(m_window, WM_OFFLINE_SETTING_CHANGED, platform::WParam(m_channel), change::kAny);
        platform::sendMessage(m_context.statusViewer, WM_REDRAW_STATUS, 0, 0);
        return;
    }
    if (value == kRemoteOn) {
        m_exchange = true;
        setOneShotTimer(kTimerRemoteOn, 1);
        return;
    }
    m_requester.Request(device(), std::uint8_t(m_channel), true, cmd::RfRemote);
}

// RF remote on, then the transmitter's information; a request that cannot
// be sent ends the exchange at once.
void CChInfoForm::informationStep(int timer)
{
    const auto end = [this] {
        m_exchange = false;
        armRefresh();
    };
    const auto send = [this](std::uint8_t command, bool isSet) {
        m_replyArrived = false;
        m_replyResult = kLinkFailed;
        if (!m_requester.Request(device(), std::uint8_t(m_channel), isSet, command)) {
            m_replyArrived = true;
            m_replyResult = kLinkTimeout;
        }
    };
    switch (timer) {
    case kTimerRemoteOn:
        if (ChannelRecord* ch = channel())
            ch->transmitterStatus.rfRemoteState = kRemoteOn;
        send(cmd::RfRemote, true);
        setOneShotTimer(kTimerRemoteOnReply, kExchangeStepMs);
        return;
    case kTimerRemoteOnReply:
        if (!m_replyArrived) {
            setOneShotTimer(kTimerRemoteOnReply, kExchangeStepMs);
            return;
        }
        if (m_replyResult != kLinkDone) {
            end();
            return;
        }
        send(cmd::TransmitterInfo, false);
        setOneShotTimer(kTimerInformationReply, kExchangeStepMs);
        return;
    case kTimerInformationReply:
        if (!m_replyArrived) {
            setOneShotTimer(kTimerInformationReply, kExchangeStepMs);
            return;
        }
        if (m_replyResult == kLinkDone)
            m_force = true;
        end();
        return;
    }
}

void CChInfoForm::onPairing()
{
    stopRefresh();
    CPropertyPairingWizard wizard(*m_context.frame, this);
    wizard.SetAddress(m_address);
    wizard.SetChannelIndex(m_channel - 1);
    wizard.Run();
    ReloadTransmitterSection();
    showRfRemote();
    if (m_context.frame->IsOnline())
        setOneShotTimer(kPaneRefreshTimer, 1);
}

bool CChInfoForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        const QWidget* w = qobject_cast<QWidget*>(watched);
        if (w == m_band || w == m_codec || w == m_bal || w == m_unbal || w == m_unbalSpin || w == m_ground 
            || m_tx->isCombo(w))
            return true;
        return false;
    }
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && m_tx->transmitterFocus(watched, event->type() == QEvent::FocusIn))
        return false;
    if (event->type() == QEvent::FocusIn && watched == m_unbal) {
        QString t = m_unbal->text();
        if (t != kNoFunction) {
            t.remove(QLatin1Char('d')).remove(QLatin1Char('B'));
            m_unbal->setText(t);
            m_unbal->selectAll();
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut && watched == m_unbal) {
        const ChannelRecord* ch = channel();
        const ReceiverRecord* rx = receiver();
        if (ch && rx && rx->modelCode == kModelDezM08C)
            m_unbal->setText(QStringLiteral("%1dB").arg(ch->channelStatus.unbalOutAtt * kUnbalStepDb));
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* e = static_cast<QKeyEvent*>(event);
    if (watched == m_unbal && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        onUnbalEntered();
        return true;
    }
    // At most two characters are typed.
    if (watched == m_unbal && !e->text().isEmpty() && e->text().at(0).isPrint()
        && m_unbal->text().size() - m_unbal->selectedText().size() >= 2)
        return true;
    if (watched == m_unbal && e->key() == Qt::Key_Escape) {
        m_ground->setFocus();
        return true;
    }
    if (m_tx->transmitterKey(watched, e))
        return true;
    if (e->key() == Qt::Key_Escape)
        return true;
    for (int i = 0; i < 3; ++i) {
        if (watched != m_encryption[std::size_t(i)])
            continue;
        if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Up) {
            m_encryption[std::size_t((i + 2) % 3)]->setFocus();
            return true;
        }
        if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Down) {
            m_encryption[std::size_t((i + 1) % 3)]->setFocus();
            return true;
        }
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (watched == m_select || watched == m_activeScan || watched == m_clearScan || watched == m_pairing)) {
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    return false;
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
        int y;
    };
    static const Caption captions[] = {{"BAND", 41},          {"GP/CH", 71},          {"Frequency", 101},
                                       {"Encryption", 196},   {"Codec mode", 281},    {"BAL Out Level", 311},
                                       {"UNBAL Out ATT", 341}, {"Ground Lift", 371},  {"AF Output", 401}};
    for (const Caption& c : captions) {
        const QString text = QString::fromLatin1(c.text);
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
