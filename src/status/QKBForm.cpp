#include "status/QKBForm.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"
#include "platform/AnsiText.h"
#include "status/MenuCommand.h"
#include "status/MuteRequests.h"
#include "status/QKBBaseForm.h"
#include "status/StatusConversions.h"
#include "status/StatusMessages.h"

#include <QFocusEvent>
#include <QHostAddress>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstring>

using platform::Message;

void MeterHistory::append(int bars)
{
    if (m_size == kCapacity) {
        std::move(m_values.begin() + 1, m_values.end(), m_values.begin());
        --m_size;
    }
    m_values[std::size_t(m_size++)] = bars;
}

namespace {
QString dotted(std::uint32_t networkOrder) { return QHostAddress(qFromBigEndian(networkOrder)).toString(); }

} // namespace

CQKBForm::CQKBForm(CQKBBaseForm& page, const StatusContext& context, int rowIndex, int pageIndex, QWidget* parent)
    : QWidget(parent), m_page(page), m_context(context), m_rowIndex(rowIndex), m_pageIndex(pageIndex)
{
    setObjectName(QStringLiteral("320"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The page decides which row holds the focus.
    setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);
    m_lastPeakSecond = m_context.shell ? m_context.shell->CurrentSecond() : 0;
    m_ssvMessage.payload = std::make_unique<SimpleStatusUpdate>();
    m_maskMessage.payload = std::make_unique<StatusChangeMask>();
}

CQKBForm::~CQKBForm() { closeHandle(); }

CDataManager& CQKBForm::data() const { return *m_context.frame->GetDataManager(); }
bool CQKBForm::online() const { return m_context.frame->IsOnline(); }
bool CQKBForm::pageVisible() const { return m_page.isVisiblePage(); }
ChannelRecord* CQKBForm::channel() const { return m_channelId < 0 ? nullptr : data().FindChannel(m_channelId); }

ReceiverRecord* CQKBForm::receiver()
{
    if (m_channelId >= 0) {
        const std::uint32_t now = data().FindReceiverIpByChannel(m_channelId);
        if (now != 0)
            m_address = now;
    }
    return m_address ? data().FindReceiver(m_address) : nullptr;
}

platform::Handle CQKBForm::socketWindow() const
{
    const CMSocketManager* sockets = m_context.frame->GetSocketManager();
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(m_address) : nullptr;
    return socket ? socket->handle() : platform::kNoHandle;
}

void CQKBForm::readActive()
{
    const CMSocketManager* sockets = m_context.frame->GetSocketManager();
    if (const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(m_address) : nullptr)
        m_active = socket->customSettingState != 0;
}

bool CQKBForm::afLive(const ReceiverRecord& rx) const
{
    return m_active && online() && !m_disconnected && !IsChannelAbsent(rx, m_channelId);
}

CQKBForm* CQKBForm::allTunersRow() const
{
    CQKBBaseForm* all = m_context.pages ? m_context.pages->GetPage(0) : nullptr;
    return all ? all->FindRowByChannel(m_channelId) : nullptr;
}

void CQKBForm::setStateText(const QString& text)
{
    m_stateText = text;
    if (m_context.deviceList)
        m_context.deviceList->SetChannelStateText(m_channelId, text);
}

// ---- Messages ----

platform::Result CQKBForm::onMessage(Message& m)
{
    switch (m.id) {
    case WM_BIND_CHANNEL:
        OnBindChannel(std::uint32_t(m.wParam), std::int32_t(m.lParam));
        return 0;
    case WM_BIND_MOVED_ROW:
        if (const auto* moved = m.payloadAs<RowMoveRecord>())
            OnBindMovedRow(*moved);
        return 0;
    case linkmsg::WM_CHANNEL_STATUS_CHANGED:
        OnChannelStatusChanged();
        return 0;
    case linkmsg::WM_RECEIVER_CONNECTION:
        if (std::uint32_t(m.lParam) == m_address)
            m_disconnected = m.wParam == 1;
        if (m_context.pages)
            platform::sendMessage(m_context.pages->SimpleStatusViewerHandle(), WM_SSV_CONNECTION, m.wParam, m.lParam);
        update();
        return 0;
    case WM_CHANNEL_ACTIVATED:
        m_active = true;
        return 0;
    case platform::WM_CLOSE:
        m_history.clear();
        return 0;
    default:
        return 0;
    }
}

// ---- Binding ----

void CQKBForm::OnBindChannel(std::uint32_t address, std::int32_t channelId)
{
    if (g_deviceProcedureGaveUp)
        return;
    if (m_snapshots)
        m_snapshots->clear();
    if (!m_bound) {
        bindFree(address, channelId, nullptr);
        return;
    }
    readActive();
    if (!pageVisible())
        return;
    ChannelRecord* ch = channel();
    if (!ch)
        return;
    const ChannelLabel label = BuildChannelLabel(*ch, online());
    m_label = m_previousLabel = label.text;
    m_nameFlag = label.nameFlag;
    m_labelChanged = true;
    setStateText(m_label);
    tellPropertyListBound(*ch, true);
}

void CQKBForm::OnBindMovedRow(const RowMoveRecord& moved)
{
    if (g_deviceProcedureGaveUp)
        return;
    if (m_snapshots)
        m_snapshots->clear();
    if (m_bound) {
        readActive();
        return;
    }
    bindFree(std::uint32_t(moved.address), moved.channelId, &moved);
}

void CQKBForm::bindFree(std::uint32_t address, std::int32_t channelId, const RowMoveRecord* moved)
{
    ReceiverRecord* rx = data().FindReceiver(address);
    if (!rx)
        return;
    ChannelRecord* ch = data().FindChannel(channelId);
    if (!ch)
        return;
    m_address = address;
    m_channelId = channelId;
    m_namesSeen = false;
    m_receiverName = platform::ansiFieldToString(rx->receiverBlock.name);
    if (std::all_of(std::begin(rx->receiverBlock.name), std::end(rx->receiverBlock.name), [](char c) { return c == 0; }))
        m_receiverName = dotted(address);
    m_channelNameSeen = platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
    m_disconnected = m_context.frame->IsReceiverDisconnected(address);
    readActive();
    m_history.clear();
    m_meterCounter = 0;
    ch->pageRows[m_pageIndex] = m_rowIndex;
    m_bound = true;

    const ChannelLabel label = BuildChannelLabel(*ch, online());
    m_label = m_previousLabel = label.text;
    m_nameFlag = label.nameFlag;
    m_labelChanged = true;
    setStateText(m_label);
    m_labelChanged = false;
    m_labelChangedBeforePaint = true;

    const GpChTexts texts = ChannelGpChTexts(m_context.shell, *rx, *ch);
    m_gpChText = texts.gpCh;
    m_frequencyText = texts.frequency;

    const bool live = afLive(*rx);
    m_rfA = LevelToSegments(ch->channelStatus.rfLevelA);
    m_rfB = LevelToSegments(ch->channelStatus.rfLevelB);
    m_af = AfLevelToSegments(ch->channelStatus.afLevel, live);
    m_battery = BatteryToSegments(ch->transmitterSettings.battery, ch->transmitterSettings.batteryValid);
    m_linkQuality = LinkQualityLevel(ch->transmitterStatus.linkQuality);
    m_indicator = ch->channelStatus.status3;
    m_meterBars = MeterBarsOf(ch->channelStatus.meterWord);
    m_history.append(m_meterBars);

    if (m_displayWord & 0x200)
        updateMuteButton(*rx, *ch);

    if (moved) {
        m_selected = moved->selected != 0;
        const std::uint8_t level = ch->transmitterStatus.status3 ? ch->channelStatus.status23 : ch->channelStatus.afLevel;
        m_afPeak = std::max<std::uint8_t>(moved->afPeak, std::uint8_t(AfLevelToSegments(level, live)));
    } else if (const CQKBForm* all = allTunersRow()) {
        m_afPeak = all->m_afPeak;
    }

    sendSimpleStatusUpdate(WM_SSV_BIND_SLOT, moved ? -1 : ch->channelStatus.meterWord, 0);
    RedrawNow();
    if (const platform::Handle socket = socketWindow())
        platform::sendMessage(socket, linkmsg::WM_REGISTER_LISTENER, handle());

    if (!moved)
        tellPropertyListBound(*ch, online());
    else if (pageVisible() && !g_deviceProcedureGaveUp && m_context.propertyList)
        platform::sendMessage(m_context.propertyList->Handle(), WM_BIND_CHANNEL, platform::WParam(ch->id), address);
}

// The property list shows the channels of the visible page. wParam is the
// channel-record id (the list looks the record up), lParam the address.
void CQKBForm::tellPropertyListBound(ChannelRecord& ch, bool checkRow)
{
    if (!pageVisible() || !m_context.propertyList)
        return;
    if (checkRow && m_context.propertyList->GetRowRecord(ch.pageRows[m_pageIndex]) == &ch)
        return;
    platform::sendMessage(m_context.propertyList->Handle(), WM_BIND_CHANNEL, platform::WParam(ch.id), m_address);
}

void CQKBForm::Unbind()
{
    if (!m_bound)
        return;
    ChannelRecord* ch = channel();
    m_bound = m_selected = m_disconnected = false;
    if (ch) {
        if (pageVisible() && m_context.propertyList)
            platform::sendMessage(m_context.propertyList->Handle(), linkmsg::WM_UNREGISTER_LISTENER,
                                  platform::WParam(ch->pageRows[m_pageIndex]));
        ch->pageRows[m_pageIndex] = -1;
    }
    m_channelId = -1;
    m_afPeak = 1;
    if (const platform::Handle socket = socketWindow())
        platform::sendMessage(socket, linkmsg::WM_UNREGISTER_LISTENER, handle());
    m_address = 0;
    delete m_muteButton;
    m_muteButton = nullptr;
    m_muteImage = -1;
    update();
}

void CQKBForm::Release()
{
    if (const platform::Handle socket = m_bound ? socketWindow() : platform::kNoHandle)
        platform::sendMessage(socket, linkmsg::WM_UNREGISTER_LISTENER, handle());
    m_bound = m_selected = m_disconnected = false;
    m_channelId = -1;
    m_address = 0;
    delete m_muteButton;
    m_muteButton = nullptr;
    m_muteImage = -1;
}

void CQKBForm::ClearAfPeak()
{
    m_afPeak = m_heldPeak = 1;
    RedrawNow();
}

void CQKBForm::SetLabel(const QString& text)
{
    m_label = m_previousLabel = text;
    setStateText(text);
    RedrawNow();
}

void CQKBForm::SetGpChTexts(const QString& gpCh, const QString& frequency)
{
    m_gpChText = gpCh;
    m_frequencyText = frequency;
    update();
}

// ---- Status ----

int CQKBForm::peakSegments(const ReceiverRecord& rx, const ChannelRecord& ch, int af) const
{
    return IsExtendedStatusReceiver(&rx) ? AfLevelToSegments(ch.channelStatus.status23, afLive(rx)) : af;
}

void CQKBForm::convertFromRecord(const ReceiverRecord& rx, const ChannelRecord& ch)
{
    m_rfA = LevelToSegments(ch.channelStatus.rfLevelA);
    m_rfB = LevelToSegments(ch.channelStatus.rfLevelB);
    m_af = AfLevelToSegments(ch.channelStatus.afLevel, afLive(rx));
    m_afPeak = std::uint8_t(std::max<int>(m_afPeak, peakSegments(rx, ch, m_af)));
    m_battery = BatteryToSegments(ch.transmitterSettings.battery, ch.transmitterSettings.batteryValid);
    m_linkQuality = LinkQualityLevel(ch.transmitterStatus.linkQuality);
    m_indicator = ch.channelStatus.status3;
}

void CQKBForm::copyFromAllTuners(const ReceiverRecord& rx, const ChannelRecord& ch)
{
    const CQKBForm* all = allTunersRow();
    if (!all)
        return;
    m_rfA = all->m_rfA;
    m_rfB = all->m_rfB;
    m_af = all->m_af;
    if (g_afPeakHold == 1)
        m_afPeak = all->m_afPeak;
    else
        m_afPeak = std::uint8_t(std::max<int>(m_afPeak, peakSegments(rx, ch, m_af)));
    m_battery = all->m_battery;
    m_linkQuality = all->m_linkQuality;
    m_indicator = all->m_indicator;
    m_history = all->m_history;
    m_meterBars = all->m_meterBars;
}

void CQKBForm::OnChannelStatusChanged()
{
    m_disconnected = false;
    const bool visible = pageVisible();
    if (m_pageIndex != 0 && !visible)
        return;
    ChannelRecord* ch = channel();
    ReceiverRecord* rx = ch ? receiver() : nullptr;
    if (!ch || !rx)
        return;

    bool meterRefresh = false;
    if (m_pageIndex != 0) {
        copyFromAllTuners(*rx, *ch);
    } else {
        convertFromRecord(*rx, *ch);
        if (m_meterCounter < kMeterRefreshCount) {
            ++m_meterCounter;
        } else {
            m_meterCounter = 0;
            m_meterBars = MeterBarsOf(ch->channelStatus.meterWord);
            m_history.append(m_meterBars);
            meterRefresh = true;
        }
        if (m_context.recorder) {
            // The names are converted again only when their bytes change.
            bool renamed = false;
            const auto& rxName = rx->receiverBlock.name;
            const auto& txName = ch->transmitterSettings.transmitterName;
            if (!m_namesSeen || std::memcmp(m_rawNames.data(), rxName, sizeof rxName) != 0
                || std::memcmp(m_rawNames.data() + sizeof rxName, txName, sizeof txName) != 0) {
                const QString channelName = platform::ansiFieldToString(txName);
                QString receiverName = platform::ansiFieldToString(rxName);
                if (receiverName.isEmpty())
                    receiverName = dotted(m_address);
                renamed = receiverName != m_receiverName || channelName != m_channelNameSeen;
                m_receiverName = receiverName;
                m_channelNameSeen = channelName;
                std::memcpy(m_rawNames.data(), rxName, sizeof rxName);
                std::memcpy(m_rawNames.data() + sizeof rxName, txName, sizeof txName);
                m_namesSeen = true;
            }
            if (m_context.recorder->IsCapturing())
                m_context.recorder->OnChannelStatus(*ch, m_rowIndex, true);
            else if (renamed)
                m_context.recorder->OnChannelStatus(*ch, m_rowIndex, false);
        }
        if (m_context.alertViewer)
            m_context.alertViewer->RelabelChannelRows(*ch);
    }

    const ChannelLabel label = BuildChannelLabel(*ch, online());
    m_label = label.text;
    m_nameFlag = label.nameFlag;
    if (m_label != m_previousLabel) {
        m_labelChanged = true;
        m_previousLabel = m_label;
    }
    updateStateText(m_labelChanged);

    sendSimpleStatusUpdate(WM_SSV_STATUS_UPDATE, meterRefresh ? ch->channelStatus.meterWord : -1, ch->pageRows[0]);
    if (m_labelChanged) {
        m_labelChanged = false;
        m_labelChangedBeforePaint = true;
    }

    // A row out of sight (its viewer closed) asks no repaint: showing it paints it whole.
    if (visible && !isVisible()) {
        m_lookStale = true;
    } else if (visible) {
        // Statuses come 20 times a second per receiver: the page repaints the
        // rows that changed once a frame, and of those only the parts whose
        // picture changed.
        RowLook look = currentLook(*rx, *ch);
        if (!(look == m_lookRequested) || m_lookStale) {
            // The texts are redrawn only when the label or its "SLEEP" blink changed.
            const bool whole = look.label != m_lookRequested.label || look.nameFlag != m_lookRequested.nameFlag
                               || (look.nameFlag && look.blink1000 != m_lookRequested.blink1000);
            m_pendingParts |= m_lookStale ? kAllRowParts : ChangedRowParts(m_lookRequested, look);
            m_lookStale = false;
            m_lookRequested = std::move(look);
            m_page.requestRowPaint(*this, whole);
        }
    }
    if (visible)
        notifyPropertyList(*rx, *ch);
    holdPeak();
}

void CQKBForm::updateStateText(bool changed)
{
    if (m_nameFlag) {
        const CQKBBaseForm* visible = m_context.pages ? m_context.pages->GetPage(m_context.pages->VisiblePageIndex())
                                                      : nullptr;
        const bool phaseOn = visible && visible->blinkPhase1000();
        if (phaseOn) {
            if (m_stateText != m_label)
                setStateText(m_label);
        } else if (m_stateText != QLatin1String("SLEEP")) {
            setStateText(QStringLiteral("SLEEP"));
        }
        m_treeTextSpecial = true;
    } else if (changed || m_treeTextSpecial) {
        setStateText(m_label);
        m_treeTextSpecial = false;
    }
}

void CQKBForm::sendSimpleStatusUpdate(platform::MessageId id, std::int32_t meterWord, std::int32_t page0Row)
{
    const platform::Handle to = m_context.pages ? m_context.pages->SimpleStatusViewerHandle() : platform::kNoHandle;
    if (!platform::isWindow(to))
        return;
    auto& u = static_cast<SimpleStatusUpdate&>(*m_ssvMessage.payload);
    u.address = std::int32_t(m_address);
    u.channelId = m_channelId;
    u.meterWord = meterWord;
    u.indicator = m_indicator;
    u.rfA = m_rfA;
    u.rfB = m_rfB;
    u.af = m_af;
    u.battery = m_battery;
    u.afPeak = m_afPeak;
    u.disconnected = m_disconnected;
    u.active = m_active;
    u.nameFlag = m_nameFlag;
    u.label = m_label;
    m_ssvMessage.id = id;
    m_ssvMessage.wParam = 0;
    m_ssvMessage.lParam = page0Row;
    platform::sendMessage(to, m_ssvMessage);
}

void CQKBForm::notifyPropertyList(ReceiverRecord& rx, ChannelRecord& ch)
{
    StatusPropertyList* list = m_context.propertyList;
    auto& mask = static_cast<StatusChangeMask&>(*m_maskMessage.payload);
    mask.clear();
    if (!list || !online() || list->CellChangeBusy() || list->MultiChangeBusy())
        return;
    // A closed list catches up when shown: nothing is compared for it meanwhile.
    if (list->DeferStatusWhileHidden())
        return;
    const int row = ch.pageRows[m_pageIndex];
    if (list->RowNeedsFullRefresh(row)) {
        platform::sendMessage(list->Handle(), linkmsg::WM_CHANNEL_STATUS_CHANGED, platform::WParam(ch.id), 0);
        list->ClearRowNeedsFullRefresh(row);
        return;
    }
    // Only rows shown on a page ever compare: the others keep no copies.
    if (!m_snapshots)
        m_snapshots = std::make_unique<StatusSnapshots>();
    bool changed = m_snapshots->Compare(rx, ch, mask);
    const bool scanning = m_context.analyzer && m_context.analyzer->IsReceiverScanning(m_address);
    if (scanning != m_scanning) {
        m_scanning = scanning;
        changed = true;
    }
    if (!changed)
        return;
    m_maskMessage.id = linkmsg::WM_CHANNEL_STATUS_CHANGED;
    m_maskMessage.wParam = platform::WParam(ch.id);
    m_maskMessage.lParam = 1; // the mask rides as the payload; 0 would mean a full refresh
    platform::sendMessage(list->Handle(), m_maskMessage);
}

void CQKBForm::holdPeak()
{
    if (g_afPeakHold != 0 || !m_context.shell)
        return;
    const std::int64_t now = m_context.shell->CurrentSecond();
    if (now - m_lastPeakSecond >= 1) {
        m_heldPeak = m_afPeak;
        m_afPeak = 1;
        m_lastPeakSecond = now;
    }
    if (m_afPeak >= m_heldPeak) {
        m_heldPeak = m_afPeak;
        m_afPeak = 1;
    }
}

// ---- Mute button ----

void CQKBForm::updateMuteButton(const ReceiverRecord& rx, const ChannelRecord& ch)
{
    if (!m_muteButton) {
        m_muteButton = new CThemeButton(this, kIdMuteButton, QRect(0, 2, 22, 22));
        connect(m_muteButton, &QAbstractButton::clicked, this, [this] { OnMuteButton(); });
        m_muteButton->show();
    }
    const std::uint8_t mute = ch.channelStatus.afOutput;
    m_buttonShowsMute = mute == kAfMuted || (m_buttonShowsMute && mute != kAfUnmuted);
    // Loading the image reads a file: only when it changes (rows repaint 20 times a second).
    const int image = mute == kAfMuted ? kImageMute : mute == kAfUnmuted ? kImageUnmute : m_muteImage;
    if (image != m_muteImage) {
        m_muteImage = image;
        m_muteButton->SetBitmap(image);
        m_muteButton->SetToolTipText(image == kImageMute ? QStringLiteral("Mute") : QStringLiteral("Unmute"));
    }
    m_muteButton->setEnabled(IsAfOutputSupported(&rx) && (g_otherDisplaySetting & 1) && g_settingLockOn != 1);
}

void CQKBForm::SendMuteToPropertyList(const QString& text)
{
    if (!m_context.propertyList)
        return;
    SendAfOutputToPropertyList(*m_context.propertyList, m_rowIndex, text);
}

void CQKBForm::OnMuteButton()
{
    ChannelRecord* ch = channel();
    ReceiverRecord* rx = ch ? receiver() : nullptr;
    if (!ch || !rx)
        return;
    const QString text = ToggleAfOutput(ch->channelStatus.afOutput);
    if (!text.isEmpty()) {
        updateMuteButton(*rx, *ch);
        SendMuteToPropertyList(text);
        if (online() && IsAfOutputSupported(rx))
            SendAfOutputRequest(socketWindow(), handle(), m_address, m_channelId);
    }
    platform::sendMessage(m_page.handle(), WM_REDRAW_STATUS);
}

// ---- Menu and commands ----

void CQKBForm::FillContextMenu(QMenu& menu) const
{
    menu.setObjectName(QString::number(kIdRowMenu));
    QAction* remove = addMenuCommand(menu, kCmdRowDelete, "Delete");
    QAction* property = addMenuCommand(menu, kCmdRowProperty, "Property");
    QAction* sub = addMenuCommand(menu, kCmdAddSubMonitor, "Add to sub monitor for ZU Radav Orevize");
    if (g_deviceProcedureGaveUp) {
        remove->setEnabled(false);
        property->setEnabled(false);
        sub->setEnabled(false);
        return;
    }
    remove->setEnabled(m_pageIndex != 0);
    const bool several = m_page.CountSelected() >= 2;
    property->setEnabled(!several);
    sub->setEnabled(!several && !(m_context.recorder && m_context.recorder->SubMonitorCount() >= kMaxSubMonitors));
}

void CQKBForm::ShowContextMenu()
{
    if (!m_bound)
        return;
    if (!m_selected) {
        for (platform::Handle to : {m_context.deviceList ? m_context.deviceList->Handle() : platform::kNoHandle,
                                    m_context.frame->GetStatusViewerWnd(),
                                    m_context.propertyList ? m_context.propertyList->Handle() : platform::kNoHandle})
            platform::sendMessage(to, xlist::WM_SELECTION_SYNC, kSelClear, 0);
        m_page.takeFocus(*this);
    }
    QMenu menu(this);
    FillContextMenu(menu);
    int command = 0;
    if (m_context.shell) {
        m_context.shell->SetOpenPopupMenu(&menu, handle());
        command = m_context.shell->TrackPopupMenu(menu);
        m_context.shell->SetOpenPopupMenu(nullptr, platform::kNoHandle);
    }
    if (command)
        OnCommand(command);
    platform::sendMessage(m_page.handle(), WM_REDRAW_STATUS);
}

void CQKBForm::OnCommand(int id)
{
    switch (id) {
    case kCmdRowDelete: {
        if (m_pageIndex == 0)
            return;
        const int row = m_rowIndex;
        m_page.RemoveSelectedRows();
        if (m_context.pages)
            platform::sendMessage(m_context.pages->SimpleStatusViewerHandle(), WM_SSV_RELAYOUT,
                                  platform::WParam(m_context.pages->VisiblePageIndex()), row);
        if (m_context.propertyList)
            platform::sendMessage(m_context.propertyList->Handle(), WM_DISPLAY_SETTING_PREVIEW, 0,
                                  g_displaySettings.propertyList);
        return;
    }
    case kCmdRowProperty: {
        ReceiverRecord* rx = receiver();
        if (!rx || !m_context.shell)
            return;
        ReceiverPropertyRequest r;
        r.title = m_receiverName;
        r.address = m_address;
        r.ch1Id = rx->channelIds[0];
        r.ch2Id = rx->channelIds[1];
        if (ChannelRecord* c1 = data().FindChannel(r.ch1Id))
            r.ch1Caption = BuildChannelLabel(*c1, online()).text;
        if (ChannelRecord* c2 = data().FindChannel(r.ch2Id))
            r.ch2Caption = BuildChannelLabel(*c2, online()).text;
        r.firstPage = m_channelId == r.ch1Id ? kPropertyPageCh1
                      : m_channelId == r.ch2Id ? kPropertyPageCh2
                                               : kPropertyPageUtility;
        if (CQKBBaseForm* all = m_context.pages ? m_context.pages->GetPage(0) : nullptr) {
            const CQKBForm* row1 = all->FindRowByChannel(r.ch1Id);
            const CQKBForm* row2 = all->FindRowByChannel(r.ch2Id);
            if (row1 && row2) {
                r.peaksGiven = true;
                r.ch1Peak = row1->m_afPeak;
                r.ch2Peak = row2->m_afPeak;
            }
        }
        m_context.shell->RunReceiverProperty(r);
        platform::sendMessage(m_page.handle(), WM_REDRAW_STATUS);
        return;
    }
    case kCmdAddSubMonitor: {
        ChannelRecord* ch = channel();
        if (!ch || !m_context.recorder)
            return;
        SubMonitorRequest request;
        request.row = ch->pageRows[0];
        Message m(WM_SR_SYNC, 1, 0);
        m.payload = std::make_unique<SubMonitorRequest>(request);
        platform::sendMessage(m_context.recorder->ViewHandle(), m);
        return;
    }
    default:
        return;
    }
}

// ---- Painting and input ----

void CQKBForm::RedrawNow() { repaint(); }

void CQKBForm::mousePressEvent(QMouseEvent* event)
{
    m_page.onRowPress(*this, event->button(), event->modifiers());
    if (event->button() == Qt::RightButton)
        ShowContextMenu();
}

void CQKBForm::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        m_page.onRowDragMove(*this, event->globalPosition().toPoint());
}

void CQKBForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_page.onRowRelease(*this, event->globalPosition().toPoint(), event->modifiers());
}

void CQKBForm::wheelEvent(QWheelEvent* event) { m_page.onWheel(event); }

void CQKBForm::keyPressEvent(QKeyEvent* event)
{
    // System keys (Alt and a key) belong to the main window's menus.
    if (event->modifiers() & Qt::AltModifier) {
        window()->setFocus(Qt::OtherFocusReason);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;
    case Qt::Key_Delete:
        if (m_pageIndex != 0)
            OnCommand(kCmdRowDelete);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CQKBForm::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_page.consumeQuietFocus(*this))
        return;
    if (m_bound) {
        m_selected = true;
        m_page.PublishSelection(kSelSelect);
    }
}

void CQKBForm::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_bound) {
        m_selected = false;
        update();
    }
}
