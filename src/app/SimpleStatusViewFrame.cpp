/*
 * Frames the simple status grid with a page list, a scale slider, a maximize button and the group
 * control buttons. Everything is positioned by placeControls(), which has two forms: with
 * g_mainDisplay at 1 the group buttons are shown and the grid starts below their rows, otherwise
 * they are hidden and the grid starts at a fixed height. The 16-bit group word decides which
 * buttons appear; it comes from the global setting or, for a preview, from a message. The floating
 * rectangle and maximize state are kept in globals and written to the configuration together.
 */
#include "app/SimpleStatusViewFrame.h"

#include "platform/ScreenFit.h"
#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/ShellGlobals.h"
#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/PaneMessages.h"
#include "controls/ThemeButton.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/SimpleStatusViewForm.h"
#include "status/StatusMessages.h"
#include "status/StatusViewForm.h"
#include "status/StatusViewLayout.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSlider>
#include <QWheelEvent>
#include <algorithm>
#include <bit>
#include <optional>

namespace {
const QColor kHeader(38, 38, 38);
const QColor kStaticText(220, 220, 220);
const QColor kCaption(215, 215, 215);

struct GroupButtonInfo {
    int id;
    const char* text;
};
// Each id used by the layout needs an entry here, because layoutGroupButtons() looks the buttons
// up without checking for null.
constexpr GroupButtonInfo kGroupButtons[] = {
    {1889, "Power Save"}, {1890, "RF Power"},    {1891, "Input Level"},  {1892, "ATT"},
    {1893, "LCF"},        {1894, "+48V"},        {1622, "Time Reset"},   {1895, "Internal SG"},
    {1897, "Power SW Lock"}, {1875, "All muting"}, {1876, "All unmuting"}, {1620, "Clear AF Peak hold"},
};

// Accepts "(10,-20)" but not "(10, 20)": blanks are allowed only around the whole text. Numbers
// too large for an int fail in toInt(). The outputs may be overwritten even when it returns false.
bool parsePair(const QString& text, int& x, int& y)
{
    static const QRegularExpression pair(QStringLiteral("^\\((-?\\d+),(-?\\d+)\\)$"));
    const QRegularExpressionMatch m = pair.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    bool okX = false, okY = false;
    x = m.captured(1).toInt(&okX);
    y = m.captured(2).toInt(&okY);
    return okX && okY;
}

// The floating rectangle the keys hold (right and bottom exclusive), when
// both are there, well formed and on a rectangle a screen can hold.
std::optional<QRect> rectOfKeys(const QString& start, const QString& end)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!parsePair(start, left, top) || !parsePair(end, right, bottom) || right <= left || bottom <= top)
        return std::nullopt;
    // QRect's corner constructor includes the bottom right point, hence the minus one: "(10,20)"
    // and "(510,320)" give a rectangle of 500 x 300.
    const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (!platform::screenCanHold(rect))
        return std::nullopt;
    return rect;
}
} // namespace

// Pure arithmetic, with no widget touched. Bits 0 to 8 of the word are setting buttons on a 105 x
// 30 grid starting at x 134; two further bits add the muting pair and the peak button,
// right-aligned in the last row. The first row holds fewer buttons because the page and scale
// controls stand at its right. For width 1000 it takes (1000 - 495) / 105 = 4 and later rows 866 /
// 105 = 8.
SimpleGroupLayout ComputeSimpleGroupLayout(int width, std::uint16_t word)
{
    SimpleGroupLayout l;
    // Below 391 pixels the formula gives no room at all: one button still goes first.
    l.firstRow = std::max(1, (width - 495) / 105);
    l.laterRows = (width - 134) / 105;
    // Reached below a width of 239. `laidOut` stays false and the caller keeps its previous
    // arrangement.
    if (l.laterRows < 1)
        return l;
    l.laidOut = true;
    const int n = std::popcount(unsigned(word & 0x1FF));
    const bool allMute = (word & kGroupAllMuteBit) != 0;
    const bool clearPeak = (word & kGroupClearPeakBit) != 0;
    if (n != 0 && n >= l.firstRow) {
        // One more than the buttons left over, so a first row that is exactly full already brings
        // a second row. At width 1000 with nine buttons, m is 9 - 4 + 1 = 6 and the count is 1 +
        // (6 + 7) / 8 = 2 rows.
        const int m = n - l.firstRow + 1;
        l.rows = 1 + (m + l.laterRows - 1) / l.laterRows;
        // The width left in the last row once the right-aligned buttons have their place. If the
        // setting buttons there need more, the right-aligned ones get a row of their own. With
        // nine setting buttons and both extras, width 1000 leaves 679 against 676 needed and stays
        // at 2 rows; width 990 leaves 669 and goes to 3.
        const int free = width + 17 - (allMute ? 210 : 0) - (clearPeak ? 128 : 0);
        const int rest = m % l.laterRows;
        if (free < (rest ? 105 * rest + 46 : 105 * l.laterRows + 46))
            ++l.rows;
    } else {
        // All setting buttons fit in the first row here, but its right end belongs to the page and
        // scale controls, so muting or peak buttons need a second row.
        l.rows = allMute || clearPeak ? 2 : 1;
    }
    int row = 0, column = 0;
    for (int bit = 0; bit < 9; ++bit) {
        if (!(word & (1u << bit)))
            continue;
        // Buttons close up over cleared bits. With all nine set at width 1000, bits 0 to 3 fill
        // the first row and bit 4 starts the second at (134, 34).
        const int capacity = row == 0 ? l.firstRow : l.laterRows;
        if (column >= capacity) {
            ++row;
            column = 0;
        }
        l.settingButtons[std::size_t(bit)] = QRect(134 + 105 * column, 4 + 30 * row, 100, 26);
        ++column;
    }
    // Top of the last row: two rows give 34, the same as 4 + 30 * 1 for the setting buttons. The
    // peak button, when present, moves the muting pair 128 pixels left.
    const int y = l.rows * 30 - 26;
    const int d = clearPeak ? 128 : 0;
    if (allMute) {
        l.allMuting = QRect(width - 210 - d, y, 100, 26);
        l.allUnmuting = QRect(width - 105 - d, y, 100, 26);
    }
    if (clearPeak)
        l.clearPeak = QRect(width - 128, y, 123, 26);
    return l;
}

// Right and bottom are written exclusive, as rectOfKeys() reads them: a 500 x 300 rectangle at
// (10,20) gives "(10,20)" and "(510,320)". A size of 402 x 227 or less in either direction gives
// two empty keys, which rectOfKeys() later refuses.
SimpleStatusRectKeys SimpleStatusRectToKeys(const QRect& rect)
{
    const int left = rect.x(), top = rect.y();
    const int right = rect.x() + rect.width(), bottom = rect.y() + rect.height();
    if (left < right && top < bottom && right - left > 402 && bottom - top > 227)
        return {QStringLiteral("(%1,%2)").arg(left).arg(top), QStringLiteral("(%1,%2)").arg(right).arg(bottom)};
    return {};
}

CSimpleStatusViewFrame::CSimpleStatusViewFrame(CMainFrame& frame, QWidget* parent)
    : FrameStatusPartners(frame), QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("form%1").arg(pane::SimpleStatusViewer));
    // Null when the frame's viewer is of another type.
    groupControl.SetViewer(dynamic_cast<CStatusViewForm*>(frame.GetStatusViewer()));

    m_maximize = new CThemeButton(this, kIdMaximize, QRect(0, 0, 30, 26));
    m_maximize->show();
    connect(m_maximize, &QAbstractButton::clicked, this, [this] { OnMaximizeButton(); });

    m_pageText = new QLabel(QStringLiteral("Page"), this);
    m_scaleText = new QLabel(QStringLiteral("Scale"), this);
    for (QLabel* label : {m_pageText, m_scaleText}) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, kStaticText);
        label->setPalette(pal);
    }
    m_pageText->setObjectName(QString::number(kIdPageText));
    m_scaleText->setObjectName(QString::number(kIdScaleText));
    m_pageList = new QComboBox(this);
    m_pageList->setObjectName(QString::number(kIdPageList));
    m_pageList->installEventFilter(this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QString::number(kIdScale));
    m_slider->setRange(0, 2);
    m_slider->setPageStep(1);
    m_slider->installEventFilter(this);

    for (const GroupButtonInfo& info : kGroupButtons) {
        auto* button = new CThemeButton(this, info.id, QRect(0, 0, 100, 26));
        button->SetBitmap(225); // the status viewer's group button face
        button->SetButtonText(QString::fromLatin1(info.text));
        button->SetTextColors(QColor(215, 215, 215), QColor(215, 215, 215), QColor(215, 215, 215),
                              QColor(120, 120, 120));
        // Hidden until layoutGroupButtons() gives the button a place.
        button->hide();
        connect(button, &QAbstractButton::clicked, this,
                [this, id = info.id] { groupControl.OnGroupControlCommand(id); });
        m_groupButtons[info.id] = button;
    }

    m_grid = new CSimpleStatusViewForm(context, this);
    m_grid->SetPageNameSource([this](int page) { return m_frame.paneServices().GetStatusPageName(page); });
    m_grid->SetBusySource([] { return g_busy != 0; });
    // Connected before Create(), so that a page list announced while the grid is being made
    // reaches the box.
    connect(m_grid, &CSimpleStatusViewForm::pageListChanged, this, &CSimpleStatusViewFrame::onPageListChanged);
    connect(m_pageList, qOverload<int>(&QComboBox::activated), this, &CSimpleStatusViewFrame::onPageChosen);
    m_grid->Create();
    // Set before valueChanged is connected, so the grid's own scale is not sent back to it. The
    // tool tip therefore has to be set by hand once.
    m_slider->setValue(m_grid->Scale());
    m_slider->setToolTip(m_slider->value() == 0 ? QStringLiteral("Small")
                         : m_slider->value() == 1 ? QStringLiteral("Medium") : QStringLiteral("Large"));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        static const char* const kNames[] = {"Small", "Medium", "Large"};
        m_slider->setToolTip(QString::fromLatin1(kNames[std::clamp(value, 0, 2)]));
        m_grid->SetScale(value);
    });
    updateMaximizeLook();
    arrange();
}

CSimpleStatusViewFrame::~CSimpleStatusViewFrame()
{
    // Done in the destructor body, while the members and child widgets still exist.
    closeHandle();
}

platform::Result CSimpleStatusViewFrame::onMessage(platform::Message& message)
{
    switch (message.id) {
    case WM_GROUP_CONTROL_SETTING_PREVIEW:
        // The preview word is the low 16 bits of lParam; the stored setting is not changed.
        PreviewGroupControl(std::uint16_t(message.lParam));
        return 0;
    case WM_GROUP_CONTROL_SETTING_RELOAD:
        // A reload drops any preview and lays out at once, without the timer.
        m_groupWord = g_groupControlSetting;
        if (g_mainDisplay == 1)
            placeControls();
        else
            hideGroupButtons();
        return 0;
    default:
        return platform::MessageTarget::onMessage(message);
    }
}

void CSimpleStatusViewFrame::onTimer(int id)
{
    // The display mode is checked again because it may have changed since the timer was started.
    if (id == kTimerGroupLayout && g_mainDisplay == 1)
        placeControls();
}

platform::Handle CSimpleStatusViewFrame::FormHandle() const
{
    return m_grid->handle();
}

CThemeButton* CSimpleStatusViewFrame::groupButton(int id) const
{
    const auto it = m_groupButtons.find(id);
    return it == m_groupButtons.end() ? nullptr : it->second;
}

bool CSimpleStatusViewFrame::floating() const
{
    return m_titleShown;
}

void CSimpleStatusViewFrame::ShowTitleDialog(bool show)
{
    m_titleShown = show;
    arrange();
}

// Missing or unusable keys leave the floating rectangle as it was.
void CSimpleStatusViewFrame::LoadStoredRect()
{
    // Stored on a monitor that is gone, or larger than this one, it comes whole onto a monitor.
    if (const auto keys = rectOfKeys(g_ssvStartPoint, g_ssvEndPoint))
        m_floatingRect = platform::fitOnScreen(*keys);
}

void CSimpleStatusViewFrame::SaveWindowSettings()
{
    // The floating rectangle is saved even while maximized, so that Restore has something to go
    // back to. One that is too small clears both keys.
    const SimpleStatusRectKeys keys = SimpleStatusRectToKeys(m_floatingRect);
    g_ssvStartPoint = keys.start;
    g_ssvEndPoint = keys.end;
    const QString general = QStringLiteral("General");
    writeConfigInt(general, QLatin1String(ConfigKey::SSV_MaximizeSetting), g_ssvMaximize);
    writeConfigString(general, QLatin1String(ConfigKey::SSV_StartPoint), g_ssvStartPoint);
    writeConfigString(general, QLatin1String(ConfigKey::SSV_EndPoint), g_ssvEndPoint);
}

void CSimpleStatusViewFrame::SetMaximizedState(bool maximized)
{
    // The setting follows the state, so that whatever ends it is saved.
    m_maximizeState = maximized ? 0 : 2;
    g_ssvMaximize = maximized ? 1 : 0;
    updateMaximizeLook();
}

void CSimpleStatusViewFrame::updateMaximizeLook()
{
    const bool maximized = m_maximizeState == 0;
    m_maximize->SetBitmap(maximized ? kBitmapRestore : kBitmapMaximize);
    m_maximize->SetToolTipText(maximized ? QStringLiteral("Restore") : QStringLiteral("Maximize"));
    m_maximize->setEnabled(true);
}

void CSimpleStatusViewFrame::OnMaximizeButton()
{
    if (m_maximizeState == 2) {
        // Read before the pane is fitted to the monitor; afterwards it would be the maximized
        // size. If the pane has no rectangle to give, the earlier one stays.
        QRect rect;
        if (m_frame.paneServices().GetPaneRect(pane::SimpleStatusViewer, rect))
            m_floatingRect = rect;
        m_frame.paneServices().FitSimpleStatusViewToMonitor();
        SetMaximizedState(true);
    } else {
        // Without usable keys the pane is not moved, but its state still changes to not maximized.
        // The move call gets exclusive edges, hence the + 1 on right and bottom.
        if (rectOfKeys(g_ssvStartPoint, g_ssvEndPoint)) {
            LoadStoredRect();
            const QRect& r = m_floatingRect;
            m_frame.paneServices().MoveSimpleStatusViewPane(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        }
        SetMaximizedState(false);
    }
    SaveWindowSettings();
}

void CSimpleStatusViewFrame::PreviewGroupControl(std::uint16_t word)
{
    m_groupWord = word;
    if (g_mainDisplay == 1)
        setOneShotTimer(kTimerGroupLayout, kGroupLayoutMs);
    else
        hideGroupButtons();
}

void CSimpleStatusViewFrame::hideGroupButtons()
{
    // A preview still waiting for its timer must not bring the buttons back.
    stopTimer(kTimerGroupLayout);
    for (auto& [id, button] : m_groupButtons)
        button->hide();
    m_buttonRows = 1;
    update();
}

void CSimpleStatusViewFrame::layoutGroupButtons(int width)
{
    const SimpleGroupLayout l = ComputeSimpleGroupLayout(width, m_groupWord);
    // Too narrow to lay out: the buttons, the row count and the enabled states stay as they were.
    if (!l.laidOut)
        return;
    m_buttonRows = l.rows;
    for (int bit = 0; bit < 9; ++bit) {
        CThemeButton* b = m_groupButtons[kGroupSettingButtonIds[std::size_t(bit)]];
        const QRect& r = l.settingButtons[std::size_t(bit)];
        b->setGeometry(r);
        // A button whose bit is clear has an empty rectangle, and that is what hides it.
        b->setVisible(!r.isEmpty());
    }
    const auto place = [&](int id, const QRect& r) {
        m_groupButtons[id]->setGeometry(r);
        m_groupButtons[id]->setVisible(!r.isEmpty());
    };
    place(kIdAllMuting, l.allMuting);
    place(kIdAllUnmuting, l.allUnmuting);
    place(kIdClearAfPeakHold, l.clearPeak);
    UpdateGroupControlState();
    update();
}

void CSimpleStatusViewFrame::RelabelChannel(std::int32_t channelId) { m_grid->RelabelChannel(channelId); }

void CSimpleStatusViewFrame::UpdateGroupControlState()
{
    // Locked, only the AF peak hold can still be cleared.
    for (auto& [id, button] : m_groupButtons)
        button->setEnabled(id == kIdClearAfPeakHold || !g_settingLockOn);
}

void CSimpleStatusViewFrame::arrange()
{
    // A preview lasts until the next size change.
    if (g_mainDisplay == 1)
        m_groupWord = g_groupControlSetting;
    placeControls();
}

void CSimpleStatusViewFrame::placeControls()
{
    const int w = width();
    const int t = 0;
    // The style draws the groove mid-height: the slider is centred on the
    // "Scale" text and the page list, its handle whole inside the band, and
    // starts after the text so that the handle at its left end covers none of it.
    constexpr int kSliderTop = 5;
    constexpr int kSliderLeft = 108;
    constexpr int kSliderWidth = 104;
    if (g_mainDisplay == 1) {
        layoutGroupButtons(w);
        m_pageText->setGeometry(w - 361, 10, 34, 20);
        m_pageList->setGeometry(w - 317, 6, 150, 26);
        m_scaleText->setGeometry(w - 147, 10, 34, 20);
        m_slider->setGeometry(w - kSliderLeft, kSliderTop, kSliderWidth, 28);
        // The pane is fixed in the client area here: nothing to maximize.
        m_maximize->hide();
        // Each button row takes 30 pixels plus a margin of 6, so two rows start the grid at 66.
        // The height is held at zero or more for a window shorter than its header.
        m_grid->setGeometry(0, m_buttonRows * 30 + t + 6, w, std::max(0, height() - (m_buttonRows * 30 + t + 6)));
        return;
    }
    hideGroupButtons();
    // Floating, the controls move 58 pixels left to make room for the maximize button: the slider
    // then ends at w - 62 and the button starts at w - 38.
    const int shift = floating() ? 58 : 0;
    m_pageText->setGeometry(w - 361 - shift, 10, 34, 20);
    m_pageList->setGeometry(w - 317 - shift, 6, 150, 26);
    m_scaleText->setGeometry(w - 147 - shift, 10, 34, 20);
    m_slider->setGeometry(w - kSliderLeft - shift, kSliderTop, kSliderWidth, 28);
    if (floating())
        m_maximize->setGeometry(w - 38, 6, 30, 26);
    m_maximize->setVisible(floating());
    m_grid->setGeometry(0, t + 36, w, std::max(0, height() - (t + 36)));
}

void CSimpleStatusViewFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// The blink tick is looked at once the show or hide is over; a hide while
// the frame goes away asks nothing, as this window goes with it.
void CSimpleStatusViewFrame::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    QMetaObject::invokeMethod(this, [this] { m_frame.statusShell().UpdateBlinkTick(); }, Qt::QueuedConnection);
}

void CSimpleStatusViewFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Queued with this window as context, so the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this] { m_frame.statusShell().UpdateBlinkTick(); }, Qt::QueuedConnection);
    m_frame.panes().channelFeed().ResendHeld();
}

void CSimpleStatusViewFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kHeader);
    theme::drawFrame3d(p, rect());
    // The caption stands in the 134 pixels left of the first button, and only when at least one of
    // the nine setting bits is set.
    if (g_mainDisplay == 1 && (m_groupWord & 0x1FF)) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kCaption);
        p.drawText(QPoint(4, 8 + 12), QStringLiteral("Group control settings"));
    }
}

bool CSimpleStatusViewFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel never changes the page or the scale.
    if (event->type() == QEvent::Wheel && (watched == m_pageList || watched == m_slider))
        return true;
    return QWidget::eventFilter(watched, event);
}

void CSimpleStatusViewFrame::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base call leaves the event accepted, so Escape and Enter do not travel
    // on to the parent.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QWidget::keyPressEvent(event);
}

void CSimpleStatusViewFrame::onPageListChanged(const QStringList& names, int current)
{
    // While this flag is up onPageChosen() does nothing, so refilling the box is not taken for a
    // choice by the user.
    m_filling = true;
    m_pageList->clear();
    m_pageList->addItems(names);
    m_pageList->setCurrentIndex(current);
    m_filling = false;
}

void CSimpleStatusViewFrame::onPageChosen(int index)
{
    if (m_filling || index < 0)
        return;
    m_grid->SelectPage(index);
    if (g_mainDisplay == 1) {
        // In this mode the main status viewer follows the choice. The grid has already changed
        // page, so SelectPage() is called with false just to inform the property list.
        if (auto* viewer = dynamic_cast<CStatusViewForm*>(m_frame.GetStatusViewer()))
            viewer->ShowPage(index);
        SelectPage(index, false);
    }
}

void CSimpleStatusViewFrame::SelectPage(int page, bool select)
{
    // A page outside the list changes nothing, but the message is still sent. It carries the index
    // the box really shows, not the one asked for.
    if (select && page >= 0 && page < m_pageList->count()) {
        m_grid->SelectPage(page);
        m_filling = true;
        m_pageList->setCurrentIndex(page);
        m_filling = false;
    }
    platform::sendMessage(m_frame.paneServices().GetPropertyListWnd(), WM_STATUS_PAGE_SELECTED,
                          platform::WParam(m_pageList->currentIndex()));
}

int CSimpleStatusViewFrame::SelectedPage() const
{
    return m_pageList->currentIndex();
}
