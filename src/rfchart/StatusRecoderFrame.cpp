/*
 * Builds the strip of buttons along the top of a chart window and places the chart view below it.
 * Clicks and the activating keys end in OnCommand, which turns a button id into a command for the
 * main chart or the view. News comes back through onMessage: which buttons may be used, which
 * settings window has closed, and when the focus leaves a chart. m_mode chooses between the live
 * and the file set of buttons throughout. The constructor's order matters, since messages can
 * arrive while the view is still being built.
 */
#include "rfchart/StatusRecoderFrame.h"
#include "rfchart/RecorderFrame.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/ThemeButton.h"
#include "rfchart/ChartModel.h"
#include "rfchart/RecorderChart.h"
#include "rfchart/StatusRecoderView.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kText(213, 213, 213);
const QColor kTextDisabled(108, 108, 108);

// The buttons in creation order: live id, file id (0 none), caption of each, rectangle.
struct ButtonLayout {
    int liveId;
    int fileId;
    const char* liveCaption;
    const char* fileCaption;
    // A QRect made from two points includes both corners, so 833 to 932 is 100 pixels wide and 9
    // to 34 is 26 high, the sizes ArrangeButtons uses too.
    QRect rect;
};
// An entry's place here is also its place in m_buttons, which needs room for them all; an entry
// without an id in the current mode fills no place.
const ButtonLayout kButtons[] = {
    {1632, 1632, "Display settings", "Display settings", QRect(QPoint(833, 9), QPoint(932, 34))},
    {1858, 0, "Save settings", "", QRect(QPoint(619, 9), QPoint(718, 34))},
    {1129, 1133, "Capture", "Open", QRect(QPoint(9, 9), QPoint(84, 34))},
    {1130, 1134, "Quit", "Close", QRect(QPoint(93, 9), QPoint(168, 34))},
    {1131, 1135, "Clear all", "Close all", QRect(QPoint(177, 9), QPoint(252, 34))},
    {1132, 1136, "Save all", "Save all", QRect(QPoint(261, 9), QPoint(336, 34))},
    {1137, 1137, "Mark all", "Mark all", QRect(QPoint(391, 9), QPoint(466, 34))},
};

} // namespace

CStatusRecoderFrame::CStatusRecoderFrame(const CDataManager& manager, RecorderFrame& frame, int mode,
                                         QWidget* parent, const platform::WallClock& clock)
    : QWidget(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("30026"));
    CreateButtons();
    // The handle must be known before the view is built, because the main chart already sends its
    // button states to this frame from there.
    frame.ChartFrameCreated(mode, handle());
    m_view = new CStatusRecoderView(manager, frame, mode, this, clock);
    m_sync = new QCheckBox(QStringLiteral("Sync control"), this);
    m_sync->setObjectName(QString::number(IdSyncControl));
    QPalette light = m_sync->palette();
    light.setColor(QPalette::WindowText, QColor(215, 215, 215));
    light.setColor(QPalette::Window, QColor(37, 37, 37));
    m_sync->setPalette(light);
    m_sync->setGeometry(949, 9, 95, 26);
    m_sync->setChecked(true);
    m_sync->installEventFilter(this);
    connect(m_sync, &QCheckBox::clicked, this, [this] { OnCommand(IdSyncControl); });
    // Set last: until then resizeEvent leaves the view and the check box alone.
    m_initialised = true;
}

CStatusRecoderFrame::~CStatusRecoderFrame() { closeHandle(); }

RecorderChart* CStatusRecoderFrame::mainChart() const { return m_view->recorderChart(); }

void CStatusRecoderFrame::CreateButtons()
{
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonLayout& entry = kButtons[i];
        const int id = m_mode ? entry.liveId : entry.fileId;
        if (id == 0)
            continue;
        auto* b = new CThemeButton(this, id, entry.rect);
        b->SetBitmap(225);
        b->SetTextColors(kText, kText, kTextDisabled, kTextDisabled);
        b->SetButtonText(QString::fromLatin1(m_mode ? entry.liveCaption : entry.fileCaption));
        // Tab can reach the buttons, but a mouse click does not give them the focus.
        b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(this);
        connect(b, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        b->show();
        m_buttons[i] = b;
    }
}

// Gives null for an id without a button in this mode, such as IdSaveSettings with files, so
// callers must test the result.
CThemeButton* CStatusRecoderFrame::button(int id) const
{
    for (CThemeButton* b : m_buttons)
        if (b && b->objectName() == QString::number(id))
            return b;
    return nullptr;
}

std::vector<int> CStatusRecoderFrame::TabOrder() const
{
    if (m_mode)
        return {IdCapture, IdQuit, IdClearAll, IdSaveAllLive, IdMarkAll, IdSaveSettings, IdDisplaySettings,
                IdSyncControl};
    return {IdOpen, IdClose, IdCloseAll, IdSaveAllFiles, IdMarkAll, IdDisplaySettings, IdSyncControl};
}

// Chart commands end by giving the focus to the main chart's channel list; the settings and sync
// commands return earlier and leave it where it is.
void CStatusRecoderFrame::OnCommand(int id)
{
    m_view->ClearListSelections();
    using Command = RecorderChart::Command;
    RecorderChart& chart = *mainChart();
    switch (id) {
    case IdCapture: chart.RunCommand(Command::Capture); break;
    case IdOpen: chart.RunCommand(Command::Open); break;
    case IdQuit:
    case IdClose: chart.RunCommand(Command::QuitOrClose); break;
    case IdClearAll:
    case IdCloseAll: chart.RunCommand(Command::ClearAll); break;
    case IdSaveAllLive:
    case IdSaveAllFiles: chart.RunCommand(Command::SaveAll); break;
    case IdMarkAll: chart.RunCommand(Command::MarkAll); break;
    case IdSaveSettings:
        chart.RunCommand(Command::AutoSaveSettings);
        // Stays disabled until onMessage gets SyncAutoSaveSettingClosed, so the strip cannot ask
        // for the same window again meanwhile.
        if (CThemeButton* b = button(IdSaveSettings))
            b->setEnabled(false);
        return;
    case IdDisplaySettings:
        chart.RunCommand(Command::DisplaySettings);
        if (CThemeButton* b = button(IdDisplaySettings))
            b->setEnabled(false);
        return;
    case IdSyncControl:
        m_view->ApplySyncControl(m_sync->isChecked());
        return;
    default:
        return;
    }
    chart.channelList()->setFocus();
}

// Shares out the width beyond the nominal one. With m_shift at 200, Mark all moves by half of it
// to 491 and Display settings by all of it to 1033, while the buttons on the left stay put.
void CStatusRecoderFrame::ArrangeButtons()
{
    const auto place = [](QWidget* w, int x, int width) {
        if (w) {
            w->setGeometry(x, 9, width, 26);
            w->update();
        }
    };
    place(button(IdMarkAll), m_shift / 2 + 391, 76);
    place(button(IdSaveSettings), m_shift + 619, 100);
    place(button(IdDisplaySettings), m_shift + 833, 100);
    place(m_sync, m_shift + 949, 95);
    update();
}

void CStatusRecoderFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_initialised)
        return;
    m_view->setGeometry(0, kStripHeight, width(), std::max(0, height() - kStripHeight));
    m_view->LayoutCharts();
    m_view->update();
    // Set before ArrangeButtons and on each resize, as paintEvent places its texts by it too. The
    // floor of 0 keeps the right-hand group from sliding left in a narrow window.
    m_shift = std::max(0, width() - kNominalWidth);
    if (width() != m_lastWidth) {
        m_lastWidth = width();
        ArrangeButtons();
    }
}

void CStatusRecoderFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    const QRect band(0, 0, width(), 42);
    p.fillRect(band, QColor(38, 38, 38));
    theme::drawFrame3d(p, band);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(214, 214, 214));
    // drawText takes the baseline as its y, so the ascent is added to a top of 14.
    const int baseline = 14 + p.fontMetrics().ascent();
    if (m_mode) {
        p.drawText(m_shift + 521, baseline, QStringLiteral("Auto save :"));
        p.drawText(m_shift + 584, baseline,
                   g_autoSaveSettings.autoSave == 1 ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
    p.drawText(m_shift + 735, baseline, QStringLiteral("Time :"));
    const bool relative = mainChart()->RelativeTimeLabels();
    p.drawText(m_shift + 772, baseline, relative ? QStringLiteral("Relative") : QStringLiteral("Absolute"));
}

void CStatusRecoderFrame::focusControl(QWidget* w)
{
    w->setFocus(Qt::TabFocusReason);
    w->update();
}

// Returns true when the key is used up. Tab goes to the next enabled control in TabOrder and, past
// the last, into the main chart's channel list instead of back to the first. Arrow keys are
// swallowed so they cannot move the focus. Shift+Tab comes from Qt as Key_Backtab and passes
// through.
bool CStatusRecoderFrame::onStripKey(QWidget* control, int key)
{
    const std::vector<int> order = TabOrder();
    const int id = control->objectName().toInt();
    if (key == Qt::Key_Tab) {
        auto at = std::find(order.begin(), order.end(), id);
        for (auto it = at == order.end() ? order.begin() : at + 1; it != order.end(); ++it) {
            QWidget* w = *it == IdSyncControl ? static_cast<QWidget*>(m_sync) : button(*it);
            if (!w || !w->isEnabled())
                continue;
            focusControl(w);
            return true;
        }
        focusControl(mainChart()->channelList());
        return true;
    }
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (control == m_sync) {
            // Enter is used up on the check box without toggling it. click() emits clicked, which
            // leads to OnCommand.
            if (key == Qt::Key_Space)
                m_sync->click();
            return true;
        }
        OnCommand(id);
        return true;
    }
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Sees a key before the control does, so Tab follows onStripKey and not Qt's own order.
bool CStatusRecoderFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (control && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (event->type() == QEvent::KeyRelease)
            // The press did the work; a release must not click again.
            return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        return onStripKey(control, key);
    }
    return QWidget::eventFilter(watched, event);
}

// The empty body leaves the event accepted, so a right click on the strip does not travel on to
// the parent.
void CStatusRecoderFrame::contextMenuEvent(QContextMenuEvent*) {}

platform::Result CStatusRecoderFrame::onMessage(platform::Message& message)
{
    if (message.id != WM_SR_SYNC)
        return 0;
    switch (int(message.wParam)) {
    case SyncButtonStates:
        if (const std::uint8_t* bits = message.payloadAs<std::uint8_t>()) {
            // The ids must stand in the bit order that NotifyFrameButtons sends: 0x11 enables
            // Capture or Open and Mark all, and disables the other three. Bit 4 also drives the
            // mark buttons of the sub charts.
            const int ids[5] = {m_mode ? IdCapture : IdOpen, m_mode ? IdQuit : IdClose,
                                m_mode ? IdClearAll : IdCloseAll, m_mode ? IdSaveAllLive : IdSaveAllFiles, IdMarkAll};
            for (int i = 0; i < 5; ++i)
                if (CThemeButton* b = button(ids[i]))
                    b->setEnabled((*bits >> i) & 1);
            // The main chart's first report comes while the view is being built.
            if (m_view)
                m_view->EnableSubChartMarkButtons((*bits >> 4) & 1);
        }
        break;
    case SyncFocusNextChart: {
        // The main chart hands the focus to index 0, and chart k to k + 1. If the view finds no
        // chart to take it, the focus goes round to the first enabled control of the strip.
        const int k = int(message.lParam);
        const int next = k == ChartModel::kMainChart ? 0 : k + 1;
        if (!m_view->FocusNextChart(next)) {
            for (int id : TabOrder()) {
                QWidget* w = id == IdSyncControl ? static_cast<QWidget*>(m_sync) : button(id);
                if (w && w->isEnabled()) {
                    focusControl(w);
                    break;
                }
            }
        }
        break;
    }
    case SyncHeaderTexts:
        update();
        break;
    case SyncDisplaySettingClosed:
        if (CThemeButton* b = button(IdDisplaySettings))
            b->setEnabled(true);
        break;
    case SyncAutoSaveSettingClosed:
        if (CThemeButton* b = button(IdSaveSettings))
            b->setEnabled(true);
        break;
    default:
        break;
    }
    return 0;
}
