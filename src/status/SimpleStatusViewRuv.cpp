#include "status/SimpleStatusViewRuv.h"

#include "config/Config.h"
#include "controls/Skin.h"
#include "controls/ThemeButton.h"
#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"
#include "platform/AnsiText.h"
#include "status/SimpleStatusImages.h"
#include "status/StatusConversions.h"
#include "status/StatusMessages.h"
#include "status/StatusRowLayout.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cstring>

namespace {
const QColor kBackground(56, 56, 56);
const QColor kSelected(0, 120, 222);
const QColor kText(230, 230, 230);
const QColor kNumberBox(91, 91, 91);
const QColor kNumberBoxSelected(142, 142, 142);
const QColor kInactive(6, 6, 6);
const QColor kAlert(255, 15, 15);
const QColor kWarning(255, 223, 0);
const QColor kSegmentOff(30, 30, 30);
const QColor kSegmentOn(221, 221, 221);
const QColor kAxis(48, 48, 48);
const QColor kGraphLine(180, 180, 180);
const QColor kBarOff(0, 52, 20);
const QColor kBarTopOff(66, 29, 22);
const QColor kBarOn(0, 210, 0);
const QColor kBarTopOn(200, 0, 15);
const QColor kMutingFill(255, 15, 15, 127);
const QColor kStateText(214, 214, 214);

constexpr int kMargin[] = {4, 4, 4};
constexpr int kButtonSize[] = {26, 26, 52};
constexpr int kMeterSegment[] = {6, 17, 16};
constexpr int kMeterGap[] = {2, 3, 4};
constexpr int kLabelFont[] = {16, 18, 24};
constexpr int kBoxFont[] = {18, 24, 36};
constexpr int kLetterFont[] = {16, 20, 32};
constexpr int kAfPeakFont[] = {16, 16, 30};
constexpr double kCodecPoints[] = {7.5, 7.5, 13.5};
constexpr double kMutingPoints[] = {10.5, 10.5, 19.5};
constexpr int kGraphStep[] = {8, 8, 16};
constexpr int kGraphPen[] = {2, 2, 4};
// AF bar and state texts: x without and with the Mute button.
constexpr int kBarX[2][3] = {{25, 25, 50}, {41, 41, 82}};
constexpr int kStateX[2][3] = {{22, 22, 44}, {38, 38, 76}};

QFont arial(int pixels, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(1, pixels * 3 / 4)); // the sizes are cell heights; the glyphs are smaller
    f.setBold(bold);
    return f;
}

QFont arialPoints(double points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

QString cutToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    QString t = text;
    while (!t.isEmpty() && metrics.horizontalAdvance(t) > width)
        t.chop(1);
    return t;
}
} // namespace

CSimpleStatusViewRuv::CSimpleStatusViewRuv(const StatusContext& context, int slot, QWidget* parent)
    : QWidget(parent), m_context(context), m_slot(slot)
{
    setObjectName(QStringLiteral("ssvPanel%1").arg(slot));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_stack = ComputeSimpleStack(m_word, m_scale);
    resize(SimplePanelWidth(m_scale), m_stack.height);
    hide();
}

CSimpleStatusViewRuv::~CSimpleStatusViewRuv()
{
    closeHandle();
}

CDataManager* CSimpleStatusViewRuv::data() const
{
    return m_context.frame ? m_context.frame->GetDataManager() : nullptr;
}

ChannelRecord* CSimpleStatusViewRuv::channel() const
{
    CDataManager* d = data();
    return d && m_bound && m_channelId >= 0 ? d->FindChannel(m_channelId) : nullptr;
}

ReceiverRecord* CSimpleStatusViewRuv::receiver() const
{
    CDataManager* d = data();
    return d && m_bound && m_address ? d->FindReceiver(m_address) : nullptr;
}

bool CSimpleStatusViewRuv::online() const
{
    return m_context.frame && m_context.frame->IsOnline();
}

bool CSimpleStatusViewRuv::channelOff(const ReceiverRecord& rx) const
{
    return IsChannelAbsent(rx, m_channelId);
}

int CSimpleStatusViewRuv::AllTunersRow() const
{
    const ChannelRecord* ch = channel();
    return ch ? ch->pageRows[0] : -1;
}

void CSimpleStatusViewRuv::Bind(std::uint32_t address, std::int32_t channelId, const SimpleStatusUpdate* update,
                                const SimpleHistories* histories)
{
    m_bound = true;
    m_address = address;
    m_channelId = channelId;
    m_update = update;
    m_histories = histories;
    m_disconnected = update ? update->disconnected : 1;
    m_lastKey = -1;
    updateMuteButton();
    QWidget::update();
}

void CSimpleStatusViewRuv::Unbind()
{
    m_bound = false;
    m_address = 0;
    m_channelId = -1;
    m_update = nullptr;
    m_histories = nullptr;
    m_selected = false;
    m_deviceToolTip.clear();
    m_rowToolTip.clear();
    if (m_muteButton)
        m_muteButton->hide();
    hide();
}

void CSimpleStatusViewRuv::SetScale(int scale)
{
    m_scale = std::clamp(scale, 0, kSimpleScaleCount - 1);
    m_stack = ComputeSimpleStack(m_word, m_scale);
    m_muteImage = -1;
    resize(SimplePanelWidth(m_scale), m_stack.height);
    updateMuteButton();
    update();
}

void CSimpleStatusViewRuv::SetDisplayWord(std::uint16_t word)
{
    m_word = word;
    SetScale(m_scale);
}

void CSimpleStatusViewRuv::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void CSimpleStatusViewRuv::SetDisconnected(int disconnected)
{
    m_disconnected = disconnected;
    update();
}

bool CSimpleStatusViewRuv::IsLive() const
{
    const ReceiverRecord* rx = receiver();
    return rx && channel() && online() && !g_devicesConnected && !m_disconnected && !channelOff(*rx);
}

int CSimpleStatusViewRuv::StateAction() const
{
    const ChannelRecord* ch = channel();
    const ReceiverRecord* rx = receiver();
    if (!ch || !rx)
        return 0;
    const std::uint8_t status0 = ch->channelStatus.status0;
    const bool muted = ch->channelStatus.afOutput == kAfMuted;
    const bool encryption = (status0 & 0x10) != 0;
    const bool codec = (status0 & 0x40) != 0 && rx->modelCode >= kModelDezM08CK;
    const int code = (muted ? 1 : 0) + (codec ? 2 : 0) + (encryption ? 4 : 0);
    if (code == 0)
        return 0;
    const int k = AfConditionCount(code);
    return AfIndicationActionOf(code, m_context.shell ? m_context.shell->BlinkPhase(k) : 0);
}

int CSimpleStatusViewRuv::phaseKey() const
{
    if (!IsLive())
        return 0;
    int key = 1;
    if (m_word & kSsvAfBar)
        key |= StateAction() << 1;
    const ChannelRecord* ch = channel();
    if ((m_word & kSsvBattery) && ch && (ch->transmitterSettings.battery & 0xC0) == 0xC0)
        key |= (m_batteryPhase ? 1 : 0) << 5;
    if ((m_word & kSsvRowLabel) && m_update && m_update->nameFlag)
        key |= (m_sleepPhase ? 1 : 0) << 6;
    return key;
}

bool CSimpleStatusViewRuv::Tick(bool batteryPhase, bool sleepPhase)
{
    if (!m_bound || !isVisible())
        return false;
    if (IsLive()) {
        m_batteryPhase = batteryPhase;
        m_sleepPhase = sleepPhase;
    } else {
        // Not live: both phases rest, and the panel is drawn once more without its live parts.
        m_batteryPhase = m_sleepPhase = false;
    }
    const int key = phaseKey();
    if (key == m_lastKey)
        return false;
    update();
    return true;
}

void CSimpleStatusViewRuv::paintEvent(QPaintEvent*)
{
    if (m_frozen)
        return;
    QPainter p(this);
    const int s = m_scale;
    const int w = width();
    const int mx = kMargin[s];
    const int inner = w - 2 * mx;
    const SimpleElementHeights& h = SimpleHeightsOf(s);
    p.fillRect(rect(), m_selected ? kSelected : kBackground);
    m_painted = Painted{};
    ChannelRecord* ch = channel();
    if (!m_bound)
        return;
    const bool live = IsLive();
    m_painted.live = live;
    m_lastKey = phaseKey();
    const std::uint8_t status0 = ch ? ch->channelStatus.status0 : 0;

    if (m_word & kSsvNumber) {
        const QRect box(0, 0, w, m_stack.numberBox);
        p.fillRect(box, m_selected ? kNumberBoxSelected : kNumberBox);
        const bool alone = !(m_word & (kSsvDeviceLabel | kSsvRowLabel));
        static constexpr int kAloneShift[] = {4, 3, 12};
        static constexpr int kShift[] = {-2, 3, -5};
        const int row = AllTunersRow();
        if (row >= 0) {
            p.setFont(arial(m_stack.numberFont, true));
            p.setPen(kText);
            p.drawText(box.translated(0, alone ? kAloneShift[s] : kShift[s]), Qt::AlignCenter,
                       QString::number(row + 1));
        }
    }
    const auto drawLabel = [&](int y, const QString& full, QRect& where) {
        p.setFont(arial(kLabelFont[s], false));
        p.setPen(kText);
        where = QRect(mx, y, inner, h.label);
        const QString shown = cutToWidth(full, p.fontMetrics(), SimpleLabelWidth(s));
        p.drawText(where, Qt::AlignLeft | Qt::AlignVCenter, shown);
        return shown;
    };
    if ((m_word & kSsvDeviceLabel) && ch) {
        const QString full = platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
        m_painted.deviceLabel = drawLabel(m_stack.deviceLabel, full, m_deviceLabelRect);
        m_deviceToolTip = full;
    }
    if ((m_word & kSsvRowLabel) && m_update) {
        QString full = m_update->label;
        if (m_update->nameFlag && live && !m_sleepPhase)
            full = QStringLiteral("SLEEP");
        m_painted.rowLabel = drawLabel(m_stack.rowLabel, full, m_rowLabelRect);
        m_rowToolTip = m_update->label;
    }
    const auto box = [&](int y, int height, const QString& text, const QColor& fill, const QColor& pen, int font) {
        const QRect r(mx, y, inner, height - 2);
        p.fillRect(r, fill);
        p.setFont(arial(font, true));
        p.setPen(pen);
        p.drawText(r, Qt::AlignCenter, text);
    };
    if (m_word & kSsvQl)
        box(m_stack.ql, h.ql, QStringLiteral("QL"), live && (status0 & 0x08) ? kAlert : kInactive, kText, kBoxFont[s]);

    if (m_word & kSsvGraph) {
        const QRect area(mx, m_stack.graph, inner, h.graph - 4);
        p.fillRect(area, kInactive);
        const QRect in = area.adjusted(3, 3, -3, -3);
        p.setPen(kAxis);
        p.drawLine(in.left(), in.bottom(), in.right(), in.bottom());
        p.drawLine(in.right(), in.top(), in.right(), in.bottom());
        const std::deque<int>* history = m_histories ? &m_histories->scale[s] : nullptr;
        if (live && history && !history->empty()) {
            QPolygon line;
            int i = 0;
            for (auto it = history->rbegin(); it != history->rend() && i < kSimpleHistoryMax; ++it, ++i)
                line << QPoint(in.right() - i * kGraphStep[s], in.top() + std::max(0, *it));
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(kGraphLine, kGraphPen[s]));
            p.drawPolyline(line);
            p.setRenderHint(QPainter::Antialiasing, false);
            m_painted.graphPoints = int(line.size());
        }
    }

    if (m_word & kSsvMeters) {
        const QRect area(mx, m_stack.meters, inner, h.meters - 4);
        p.fillRect(area, kInactive);
        const int letterHeight = kLetterFont[s] + 2;
        const int meterWidth = inner / 2 - 8;
        const int bottom = area.bottom() - letterHeight;
        const int lit[2] = {live && m_update ? m_update->rfA : 0, live && m_update ? m_update->rfB : 0};
        for (int m = 0; m < 2; ++m) {
            const int x = area.left() + 4 + m * (inner / 2);
            for (int seg = 0; seg < 8; ++seg) {
                const int y = bottom - (seg + 1) * (kMeterSegment[s] + kMeterGap[s]) + kMeterGap[s];
                p.fillRect(QRect(x, y, meterWidth, kMeterSegment[s]), seg < lit[m] ? kSegmentOn : kSegmentOff);
            }
            p.setFont(arial(kLetterFont[s], false));
            const bool highlighted = live && m_update && ((m_update->indicator == 1) == (m == 0));
            p.setPen(highlighted ? kText : kSegmentOff);
            p.drawText(QRect(x, bottom, meterWidth, letterHeight), Qt::AlignCenter,
                       m == 0 ? QStringLiteral("a") : QStringLiteral("b"));
        }
    }

    if (m_word & kSsvRf) {
        if (live && (status0 & 0x04))
            box(m_stack.rf, h.rf, QStringLiteral("RF"), kAlert, kText, kBoxFont[s]);
        else if (live && (status0 & 0x20))
            box(m_stack.rf, h.rf, QStringLiteral("RF"), kWarning, Qt::black, kBoxFont[s]);
        else
            box(m_stack.rf, h.rf, QStringLiteral("RF"), kInactive, kText, kBoxFont[s]);
    }
    if (m_word & kSsvAfPeak)
        box(m_stack.afPeak, h.afPeak, QStringLiteral("AF/PEAK"), live && (status0 & 0x01) ? kAlert : kInactive, kText,
            kAfPeakFont[s]);

    if ((m_word & kSsvAfBar) && m_stack.block >= 0) {
        const int withButton = (m_word & kSsvMuteButton) ? 1 : 0;
        const int barX = kBarX[withButton][s];
        const int stateX = kStateX[withButton][s];
        const QRect area(stateX, m_stack.block, w - mx - stateX, h.block - 4);
        const bool muted = ch && ch->channelStatus.afOutput == kAfMuted;
        const int lit = live && ch ? SimpleAfBarSegments(ch->channelStatus.afLevel, ch->transmitterSettings.inputLevel >> 4)
                                   : 0;
        const auto drawBar = [&](int segments) {
            for (int i = 0; i < 3; ++i) {
                const int y = m_stack.barFirst + (2 - i) * m_stack.barStep * 2;
                const bool top = i == 2;
                const QColor c = i < segments ? (top ? kBarTopOn : kBarOn) : (top ? kBarTopOff : kBarOff);
                p.fillRect(QRect(barX, y, w - mx - barX, m_stack.barStep * 2 - 2), c);
            }
            m_painted.afSegments = segments;
        };
        const int action = live ? StateAction() : 0;
        m_painted.action = action;
        if (!live || action == 0) {
            drawBar(lit);
        } else if (action == kAfActionMuting) {
            drawBar(lit);
            p.fillRect(area, kMutingFill);
            p.setFont(arialPoints(kMutingPoints[s]));
            p.setPen(kStateText);
            p.drawText(area, Qt::AlignCenter, QStringLiteral("Muting"));
            m_painted.mutingText = true;
        } else if (action == kAfActionNone) {
            if (muted)
                drawBar(lit);
        } else {
            p.fillRect(area, kInactive);
            if (action == kAfActionCodec) {
                p.setFont(arialPoints(kCodecPoints[s]));
                p.setPen(kStateText);
                p.drawText(area, Qt::AlignCenter, QStringLiteral("CODEC\nUNMATCH"));
                m_painted.codecText = true;
            } else if (action == kAfActionEncryption) {
                const QImage& icon = SimpleStatusImages::instance().encryption(s);
                if (!icon.isNull())
                    p.drawImage(QPoint(area.left(), area.top() + (area.height() - icon.height()) / 2), icon);
                m_painted.encryptionIcon = true;
            }
        }
    }

    if ((m_word & kSsvBattery) && live && ch && m_update) {
        const int image = SimpleBatteryImage(m_update->battery, ch->transmitterSettings.batteryValid,
                                             ch->transmitterSettings.battery, m_batteryPhase);
        m_painted.batteryImage = image;
        if (image >= 0) {
            const QImage& icon = SimpleStatusImages::instance().battery(s == 2, image, m_selected);
            if (!icon.isNull())
                p.drawImage(QPoint((w - icon.width()) / 2, m_stack.battery), icon);
        }
    }
    updateMuteButton();
}

void CSimpleStatusViewRuv::updateMuteButton()
{
    const ChannelRecord* ch = channel();
    const ReceiverRecord* rx = receiver();
    if (!(m_word & kSsvMuteButton) || !m_bound || !ch || !rx) {
        if (m_muteButton)
            m_muteButton->hide();
        return;
    }
    const int s = m_scale;
    if (!m_muteButton) {
        m_muteButton = new CThemeButton(this, kIdMuteButton, QRect(0, 2, 22, 21));
        m_muteButton->SetToolTipText(QStringLiteral("Unmute"));
        connect(m_muteButton, &QAbstractButton::clicked, this, [this] { OnMuteButton(); });
    }
    const int x = (m_word & kSsvAfBar) ? (s == 2 ? 25 : 8) : (s == 2 ? 78 : 35);
    m_muteButton->setGeometry(x, m_stack.block, kButtonSize[s], kButtonSize[s]);
    const std::uint8_t mute = ch->channelStatus.afOutput;
    const bool muted = mute == kAfMuted;
    const int image = s == 2 ? (muted ? 275 : 273) : (muted ? 276 : 274);
    if (image != m_muteImage) {
        m_muteImage = image;
        m_muteButton->SetBitmap(image);
        m_muteButton->SetToolTipText(muted ? QStringLiteral("Mute") : QStringLiteral("Unmute"));
    }
    m_muteButton->setEnabled(IsAfOutputSupported(rx) && (g_otherDisplaySetting & 1));
    m_muteButton->show();
}

void CSimpleStatusViewRuv::sendMuteToPropertyList(const QString& text) const
{
    // The list's rows are those of the status viewer's visible page: tell it
    // the row that holds this channel there, and nothing when none does.
    StatusPropertyList* list = m_context.propertyList;
    const ChannelRecord* ch = channel();
    if (!list || !ch)
        return;
    int row = -1;
    for (int r = 0; r < 82 && row < 0; ++r)
        if (list->GetRowRecord(r) == ch)
            row = r;
    if (row < 0)
        return;
    auto notice = std::make_unique<XListCellNotice>();
    notice->request.kind = CellEditorKind::DropDown;
    notice->request.row = row;
    notice->request.column = kColumnAfOutput;
    notice->request.text = text;
    xlist::RegisterMessages();
    platform::sendMessage(list->Handle(),
                          platform::Message(xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE), 0, 0, std::move(notice)));
}

void CSimpleStatusViewRuv::OnMuteButton()
{
    ChannelRecord* ch = channel();
    ReceiverRecord* rx = receiver();
    if (!ch || !rx)
        return;
    std::uint8_t& mute = ch->channelStatus.afOutput;
    QString text;
    if (mute == kAfUnmuted) {
        mute = kAfMuted;
        text = QStringLiteral("MUTING");
    } else if (mute == kAfMuted) {
        mute = kAfUnmuted;
        text = QStringLiteral("UNMUTING");
    }
    if (!text.isEmpty()) {
        updateMuteButton();
        sendMuteToPropertyList(text);
    }
    if (online() && IsAfOutputSupported(rx)) {
        const CMSocketManager* sockets = m_context.frame->GetSocketManager();
        const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(m_address) : nullptr;
        DeviceRequest request;
        InitDeviceRequest(request, g_networkTimeout);
        request.address = m_address;
        request.kind = kKindReceiver;
        request.channel = std::uint8_t(1 + m_channelId % 2);
        request.isSet = 1;
        request.command = kCmdSetAfOutput;
        SendDeviceRequest(socket ? socket->handle() : platform::kNoHandle, handle(), request);
    }
    update();
}

void CSimpleStatusViewRuv::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(m_slot, event->modifiers());
}

void CSimpleStatusViewRuv::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_bound && event->reason() == QContextMenuEvent::Mouse)
        emit contextMenuAsked(m_slot, event->globalPos());
}

bool CSimpleStatusViewRuv::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_bound) {
        auto* help = static_cast<QHelpEvent*>(event);
        if ((m_word & kSsvDeviceLabel) && m_deviceLabelRect.contains(help->pos()))
            QToolTip::showText(help->globalPos(), m_deviceToolTip, this, m_deviceLabelRect);
        else if ((m_word & kSsvRowLabel) && m_rowLabelRect.contains(help->pos()))
            QToolTip::showText(help->globalPos(), m_rowToolTip, this, m_rowLabelRect);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
