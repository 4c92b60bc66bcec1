/*
 * Lets the user tick what the panes show, each tick being one bit of a setting value. The table
 * kBoxes ties a checkbox to its value, bit and place, and m_boxes runs parallel to it, so one
 * index serves both. The constructor copies the stored globals, onBoxClicked changes the working
 * values and sends previews, accept rebuilds the values from the boxes and stores them, and reject
 * has the panes reload. The "Other" value differs: its global changes at each click and is put
 * back on cancel.
 */
#include "app/GpControlSet.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/SaveFailure.h"
#include "controls/ThemeButton.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The simple status viewer's form redraws its active page.
constexpr platform::MessageId WM_SSV_REDRAW_ACTIVE = platform::WM_USER + 7620;

// Taller than the 27-pixel row step used in kBoxes, so boxes in neighbouring rows overlap by 4
// pixels: one at y 114 reaches 144, the next starts at 141.
constexpr int kBoxHeight = 31;
// The first of three consecutive control ids; tab t gets kTabDisplay + t.
constexpr int kTabDisplay = 39100;
const QColor kTabText{181, 181, 181};
const QColor kTabTextActive{213, 213, 213};

// One checkbox. `id` becomes its object name and is what box() searches for; `bit` counts from 0
// within `value`, so moving a box to another bit changes the meaning of settings already written.
struct BoxInfo {
    int id;
    CGpControlSet::Value value;
    int bit;
    const char* caption;
    int x, y, width;
};

using V = CGpControlSet;
// The 34 boxes of "Display", the 11 of "Group control", then "Other".
const BoxInfo kBoxes[] = {
    {1598, V::DeviceList, 0, "Label", 56, 114, 170},
    {1599, V::DeviceList, 1, "Tx Name", 56, 141, 170},
    {1985, V::PropertyList, 0, "Number", 56, 189, 170},
    {1986, V::PropertyList, 1, "Label", 56, 216, 170},
    {2004, V::PropertyWindow, 0, "Label", 56, 261, 170},
    {1987, V::StatusViewer, 0, "Number", 243, 114, 180},
    {1988, V::StatusViewer, 1, "Label", 243, 141, 180},
    {1989, V::StatusViewer, 2, "Tx Name", 243, 330, 180},
    {2009, V::StatusViewer, 3, "GP/CH", 243, 168, 180},
    {2010, V::StatusViewer, 4, "Frequency", 243, 195, 180},
    {2011, V::StatusViewer, 5, "RF alert", 243, 222, 180},
    {2012, V::StatusViewer, 6, "RF meter", 243, 249, 180},
    {2013, V::StatusViewer, 7, "QL alert", 243, 276, 180},
    {2014, V::StatusViewer, 8, "QL meter", 243, 303, 180},
    {2015, V::StatusViewer, 9, "Individual muting/unmuting", 243, 357, 180},
    {2016, V::StatusViewer, 10, "AF meter", 243, 384, 180},
    {2017, V::StatusViewer, 11, "AF/Peak alert", 243, 411, 180},
    {2018, V::StatusViewer, 12, "Battery status", 243, 438, 180},
    {2019, V::StatusViewer, 13, "RF power status", 243, 465, 180},
    {2020, V::StatusViewer, 14, "RF remote status", 243, 492, 180},
    {2021, V::StatusViewer, 15, "Word sync status", 243, 519, 180},
    {2005, V::ZuRadavOrevize, 0, "Label", 56, 306, 170},
    {2006, V::ZuRadavOrevize, 1, "Tx Name", 56, 333, 170},
    {1990, V::SimpleStatusViewer, 0, "Number", 435, 114, 190},
    {1997, V::SimpleStatusViewer, 1, "Label", 435, 141, 190},
    {1998, V::SimpleStatusViewer, 2, "Tx Name", 435, 168, 190},
    {1999, V::SimpleStatusViewer, 3, "QL alert", 435, 195, 190},
    {1992, V::SimpleStatusViewer, 4, "QL meter", 435, 222, 190},
    {1993, V::SimpleStatusViewer, 5, "RF meter", 435, 249, 190},
    {1994, V::SimpleStatusViewer, 6, "RF alert", 435, 276, 190},
    {2029, V::SimpleStatusViewer, 7, "Individual muting/unmuting", 435, 330, 190},
    {2030, V::SimpleStatusViewer, 8, "AF meter", 435, 357, 190},
    {2000, V::SimpleStatusViewer, 9, "AF/Peak alert", 435, 303, 190},
    {1995, V::SimpleStatusViewer, 10, "Battery status", 435, 384, 190},
    {1812, V::GroupControl, 0, "Power Save", 31, 84, 300},
    {1813, V::GroupControl, 1, "RF Power", 31, 111, 300},
    {1814, V::GroupControl, 2, "Input Level", 31, 138, 300},
    {1815, V::GroupControl, 3, "ATT", 31, 165, 300},
    {1816, V::GroupControl, 4, "LCF", 31, 192, 300},
    {1817, V::GroupControl, 5, "+48V", 31, 219, 300},
    {1818, V::GroupControl, 6, "Time Reset", 31, 246, 300},
    {1819, V::GroupControl, 7, "Internal SG", 31, 273, 300},
    {1616, V::GroupControl, 8, "Power SW Lock", 31, 300, 300},
    {1617, V::GroupControl, 9, "All muting / unmuting", 31, 327, 300},
    {1618, V::GroupControl, 10, "Clear AF Peak hold", 31, 354, 300},
    {1650, V::Other, 0, "Individual muting / unmuting", 31, 84, 400},
};

// Places a box by the value it edits: the six pane values share the Display tab, so a new pane
// value lands there without a change here.
int tabOfValue(CGpControlSet::Value v)
{
    return v == V::GroupControl ? V::TabGroupControl : v == V::Other ? V::TabOther : V::TabDisplay;
}

// GroupControl and Other are not part of DisplaySettings and read as 0 here; callers take those
// two from their own variables.
std::uint16_t valueOf(const DisplaySettings& d, CGpControlSet::Value v)
{
    switch (v) {
    case V::DeviceList: return d.deviceList;
    case V::PropertyList: return d.propertyList;
    case V::PropertyWindow: return d.propertyWindow;
    case V::StatusViewer: return d.statusViewer();
    case V::ZuRadavOrevize: return d.zuRadavOrevize;
    case V::SimpleStatusViewer: return d.simpleStatusViewer();
    default: return 0;
    }
}

// Three of the fields written directly, and zuRadavOrevize, are cut to 8 bits, which is enough for
// their boxes on bits 0 and 1. The two viewer values go through setters with the full 16 bits.
// GroupControl and Other are ignored.
void setValue(DisplaySettings& d, CGpControlSet::Value v, std::uint16_t value)
{
    switch (v) {
    case V::DeviceList: d.deviceList = std::uint8_t(value); break;
    case V::PropertyList: d.propertyList = std::uint8_t(value); break;
    case V::PropertyWindow: d.propertyWindow = std::uint8_t(value); break;
    case V::StatusViewer: d.setStatusViewer(value); break;
    case V::ZuRadavOrevize: d.zuRadavOrevize = std::uint8_t(value); break;
    case V::SimpleStatusViewer: d.setSimpleStatusViewer(value); break;
    default: break;
    }
}

// Sets or clears one bit and keeps the others: value 5 with bit 1 on gives 7, and 5 with bit 0 off
// gives 4. The casts bring the promoted result back to 16 bits, so `bit` has to lie in 0 to 15.
std::uint16_t withBit(std::uint16_t value, int bit, bool on)
{
    return on ? std::uint16_t(value | (1u << bit)) : std::uint16_t(value & ~(1u << bit));
}

QFont textFont(bool bold)
{
    // Sized in pixels, not points, so the text keeps its size relative to the fixed pixel
    // coordinates used in paintEvent.
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    f.setBold(bold);
    return f;
}

} // namespace

// Without a parent the dialog hangs on the frame. With a null frame it still edits and stores the
// settings, but sends no previews.
CGpControlSet::CGpControlSet(CMainFrame* frame, QWidget* parent)
    : QDialog(parent ? parent : frame), m_frame(frame)
{
    setObjectName(QStringLiteral("235"));
    setWindowTitle(QStringLiteral("Display settings"));
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(657, 648);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);

    const char* const tabTexts[] = {"Display", "Group control", "Other"};
    for (int t = 0; t < 3; ++t) {
        // The buttons start at x 31, 134 and 237: 100 pixels wide with 3 pixels between them.
        auto* b = new CThemeButton(this, kTabDisplay + t, QRect(31 + 103 * t, 34, 100, 24));
        b->SetButtonText(QString::fromLatin1(tabTexts[t]));
        b->setFontHeight(14);
        b->setBold(true);
        // Bitmap 141 marks the selected tab and 142 the others; SelectTab assigns them again on
        // each change.
        b->SetBitmap(t == 0 ? 141 : 142);
        b->SetTextColors(kTabText, kTabText, kTabText, kTabText);
        // A click focuses it too: the arrow and Tab keys go from the focused tab.
        b->setFocusPolicy(Qt::StrongFocus);
        connect(b, &QPushButton::clicked, this, [this, t] { SelectTab(t); });
        m_tabs.push_back(b);
    }

    // Working copies, so that the display and group globals stay untouched until accept.
    // m_otherAtOpening is no working copy but the value reject puts back.
    m_display = g_displaySettings;
    m_group = g_groupControlSetting;
    m_otherAtOpening = g_otherDisplaySetting;
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
        const BoxInfo& info = kBoxes[i];
        auto* b = new QCheckBox(QString::fromLatin1(info.caption), this);
        b->setObjectName(QString::number(info.id));
        b->setGeometry(info.x, info.y, info.width, kBoxHeight);
        // Group control and Other need their own sources because valueOf returns 0 for them.
        const std::uint16_t value = info.value == GroupControl ? m_group
                                    : info.value == Other      ? m_otherAtOpening
                                                               : valueOf(m_display, info.value);
        // With a value of 6, the boxes on bits 1 and 2 start checked and the one on bit 0 does
        // not.
        b->setChecked((value >> info.bit) & 1);
        // clicked, unlike toggled, is not emitted by setChecked, so setting a box from code sends
        // no preview. The index is captured by value and stays good because m_boxes is filled in
        // table order.
        connect(b, &QCheckBox::clicked, this, [this, i] { onBoxClicked(int(i)); });
        m_boxes.push_back(b);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(247, 584, 100, 26);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(357, 584, 100, 26);
    // Buttons in a QDialog are auto-default unless told otherwise, which would let Enter press one
    // of them from another control.
    for (QPushButton* b : {ok, cancel})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CGpControlSet::accept);
    connect(cancel, &QPushButton::clicked, this, &CGpControlSet::reject);

    // Has to come after all the controls are made: findChildren sees just those that exist now,
    // and a control added later would miss the key rules of eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Needs m_tabs and m_boxes complete, as it restyles the tab buttons and hides the boxes of the
    // other two tabs.
    SelectTab(TabDisplay);
    m_tabs[0]->setFocus();
}

// Searches the table by id and returns the box at the same index, or null for an id that is not in
// kBoxes.
QCheckBox* CGpControlSet::box(int id) const
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (kBoxes[i].id == id)
            return m_boxes[i];
    return nullptr;
}

// `tab` must be 0 to 2, because paintEvent uses m_tab as an index into its texts. Focus is not
// moved here; callers that want it on the new tab set it themselves.
void CGpControlSet::SelectTab(int tab)
{
    m_tab = tab;
    for (int t = 0; t < 3; ++t) {
        CThemeButton* b = m_tabs[std::size_t(t)];
        b->SetBitmap(t == tab ? 141 : 142);
        const QColor c = t == tab ? kTabTextActive : kTabText;
        b->SetTextColors(c, c, c, c);
    }
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setVisible(tabOfValue(kBoxes[i].value) == tab);
    // The intro line and the headings are painted, not widgets, so a repaint is needed to change
    // them with the tab.
    update();
}

// Takes one of three routes by the value the box edits. The box has already switched when clicked
// arrives, so isChecked gives the new state.
void CGpControlSet::onBoxClicked(int index)
{
    const BoxInfo& info = kBoxes[std::size_t(index)];
    const bool on = m_boxes[std::size_t(index)]->isChecked();
    using platform::sendMessage;
    if (info.value == GroupControl) {
        m_group = withBit(m_group, info.bit, on);
        m_groupChanged = true;
        if (m_frame) {
            // The preview carries the whole group value, not just the changed bit, so a receiver
            // needs no earlier message to make sense of it.
            sendMessage(m_frame->devices().GetStatusViewerWnd(), WM_GROUP_CONTROL_SETTING_PREVIEW, 0, m_group);
            sendMessage(m_frame->paneServices().SimpleStatusViewFrameHandle(), WM_GROUP_CONTROL_SETTING_PREVIEW, 0,
                        m_group);
        }
        return;
    }
    if (info.value == Other) {
        m_otherChanged = true;
        // The redraw messages below carry no value, so the global has to be changed before they
        // are sent.
        g_otherDisplaySetting = withBit(g_otherDisplaySetting, info.bit, on);
        if (m_frame) {
            sendMessage(m_frame->devices().GetStatusViewerWnd(), WM_REDRAW_STATUS);
            if (SimpleStatusViewPane* ssv = m_frame->paneServices().SimpleStatusView())
                sendMessage(ssv->FormHandle(), WM_SSV_REDRAW_ACTIVE);
        }
        return;
    }
    m_displayChanged = true;
    // Starts from the working copy, so earlier unsaved clicks on the same pane stay in the
    // previewed value.
    const std::uint16_t value = withBit(valueOf(m_display, info.value), info.bit, on);
    setValue(m_display, info.value, value);
    if (!m_frame)
        return;
    // Stays kNoHandle when the recorder or the simple status viewer is not there.
    platform::Handle to = platform::kNoHandle;
    switch (info.value) {
    case DeviceList: to = m_frame->devices().GetDeviceListWnd(); break;
    case PropertyList: to = m_frame->paneServices().GetPropertyListWnd(); break;
    case StatusViewer: to = m_frame->devices().GetStatusViewerWnd(); break;
    case ZuRadavOrevize:
        if (RecorderPane* live = m_frame->paneServices().Recorder(pane::ZuRadavOrevize))
            to = live->ChartHandle();
        break;
    case SimpleStatusViewer:
        if (SimpleStatusViewPane* ssv = m_frame->paneServices().SimpleStatusView())
            to = ssv->FormHandle();
        break;
    // Group control and Other have returned above, so only PropertyWindow gets here, with its
    // change already in m_display.
    default: // the property window has no preview
        return;
    }
    sendMessage(to, WM_DISPLAY_SETTING_PREVIEW, 0, value);
}

// Works in locals and touches the globals only after the check has passed, so a refused OK changes
// no stored setting.
void CGpControlSet::accept()
{
    // From the boxes themselves; bits without a box are 0.
    DisplaySettings display;
    // Clears whatever DisplaySettings starts with, since the loop below adds only the bits that
    // have a box.
    for (Value v : {DeviceList, PropertyList, PropertyWindow, StatusViewer, ZuRadavOrevize, SimpleStatusViewer})
        setValue(display, v, 0);
    std::uint16_t group = 0, other = 0;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const BoxInfo& info = kBoxes[i];
        const bool on = m_boxes[i]->isChecked();
        if (info.value == GroupControl)
            group = withBit(group, info.bit, on);
        else if (info.value == Other)
            other = withBit(other, info.bit, on);
        else
            setValue(display, info.value, withBit(valueOf(display, info.value), info.bit, on));
    }
    // At least one of the eleven simple status viewer boxes must be ticked. Otherwise the dialog
    // stays open with the boxes as they are, and nothing is stored or written.
    if (display.simpleStatusViewer() == 0) {
        ShowMessageBox(QStringLiteral("Please select one item at least in Simple Status Viewer setting.   "),
                       QStringLiteral("Display settings"), MsgIconError, MsgButtonsOk);
        return;
    }
    // The panes are not messaged here: apart from the property window, which has no preview, they
    // were sent their values at the clicks.
    g_displaySettings = display;
    g_groupControlSetting = group;
    g_otherDisplaySetting = other;
    const QString path = configFilePathIn(platform::programFolder());
    const QString general = QString::fromLatin1(ConfigKey::General);
    const std::pair<const char*, int> keys[] = {
        {ConfigKey::DisplaySetting_DeviceListSetting, display.deviceList},
        {ConfigKey::DisplaySetting_PropertyListSetting, display.propertyList},
        {ConfigKey::DisplaySetting_PropertyWindowSetting, display.propertyWindow},
        {ConfigKey::DisplaySetting_ZURadavOrevizeSetting, display.zuRadavOrevize},
        {ConfigKey::DisplaySetting_StatusViewerSetting, display.statusViewer()},
        {ConfigKey::DisplaySetting_SimpleStatusViewerSetting, display.simpleStatusViewer()},
        {ConfigKey::DisplaySetting_GroupControlSetting, group},
        {ConfigKey::DisplaySetting_OtherSetting, other},
    };
    // Each value is written as one decimal number under the general section: both device list
    // boxes ticked give 1 + 2 = 3.
    std::vector<IniKeyValue> values;
    for (const auto& [key, value] : keys)
        values.push_back({general, QString::fromLatin1(key), QString::number(value)});
    WriteIniKeys(path, values);
    QDialog::accept();
}

// Also runs for the close box. The change flags record clicks, not differences, so ticking a box
// and clearing it again still causes a reload, while an untouched dialog sends nothing.
void CGpControlSet::reject()
{
    using platform::sendMessage;
    if (m_frame) {
        if (m_displayChanged) {
            // One flag covers all the display values, so every previewed pane is told to reload,
            // even if only one was changed.
            sendMessage(m_frame->devices().GetDeviceListWnd(), WM_DISPLAY_SETTING_RELOAD);
            sendMessage(m_frame->paneServices().GetPropertyListWnd(), WM_DISPLAY_SETTING_RELOAD);
            sendMessage(m_frame->devices().GetStatusViewerWnd(), WM_DISPLAY_SETTING_RELOAD);
            if (RecorderPane* live = m_frame->paneServices().Recorder(pane::ZuRadavOrevize))
                sendMessage(live->ChartHandle(), WM_DISPLAY_SETTING_RELOAD);
            if (SimpleStatusViewPane* ssv = m_frame->paneServices().SimpleStatusView())
                sendMessage(ssv->FormHandle(), WM_DISPLAY_SETTING_RELOAD);
        }
        if (m_groupChanged) {
            sendMessage(m_frame->devices().GetStatusViewerWnd(), WM_GROUP_CONTROL_SETTING_RELOAD);
            sendMessage(m_frame->paneServices().SimpleStatusViewFrameHandle(), WM_GROUP_CONTROL_SETTING_RELOAD);
        }
    }
    if (m_otherChanged) {
        // Undoes the direct writes of onBoxClicked; this has to happen before the redraw and also
        // without a frame.
        g_otherDisplaySetting = m_otherAtOpening;
        if (m_frame)
            sendMessage(m_frame->devices().GetStatusViewerWnd(), WM_REDRAW_STATUS);
    }
    QDialog::reject();
}

// Gives the index of a tab button, or -1 for any other widget; eventFilter uses the sign to tell
// the two apart.
int CGpControlSet::tabOf(QObject* widget) const
{
    for (int t = 0; t < 3; ++t)
        if (m_tabs[std::size_t(t)] == widget)
            return t;
    return -1;
}

// The event filter sits on the children only, so an Escape that reaches the dialog itself has to
// be stopped here.
void CGpControlSet::keyPressEvent(QKeyEvent* event)
{
    // Escape never closes the dialog; the close box still cancels.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// Sees the keys of every child before the child does. Returning true drops the key, false lets the
// widget handle it as usual.
bool CGpControlSet::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape)
        return true;
    const bool press = type == QEvent::KeyPress;
    // The release and the shortcut override are swallowed along with the press, so the control is
    // clicked once and Enter goes no further.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // As the space bar: the focused control, never OK.
        if (press)
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                button->click();
        return true;
    }
    // From here on only presses matter; releases and shortcut overrides go to the widget.
    if (!press)
        return false;
    const int tab = tabOf(watched);
    auto* cancel = findChild<QPushButton*>(QStringLiteral("2"));
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Dropped on the tab buttons and Cancel, where the arrows would otherwise move the focus
        // to another button.
        return tab >= 0 || watched == cancel;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (tab >= 0) {
            // Adding 2 modulo 3 steps back without going negative: Left from tab 0 gives 2, and
            // Right from tab 2 gives 3 % 3 = 0.
            const int next = (tab + (key == Qt::Key_Right ? 1 : 2)) % 3;
            SelectTab(next);
            m_tabs[std::size_t(next)]->setFocus();
        }
        return true; // elsewhere discarded
    case Qt::Key_Tab:
        if (static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
            return false;
        if (tab >= 0) {
            // The first box of each tab, in the order of the Tab enum. All three ids are in
            // kBoxes, which the unchecked box() call relies on; keep them in step with the table.
            const int first[] = {1598, 1812, 1650};
            box(first[tab])->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == cancel) {
            // Tab from Cancel wraps round to the selected tab's button, not to the first one.
            m_tabs[std::size_t(m_tab)]->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CGpControlSet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
    // Both corners belong to the rectangle, so it is 610 by 522 pixels. Its top row, y 57, is also
    // the last row of the tab buttons, which join it there.
    theme::drawFrame3d(p, QRect(QPoint(20, 57), QPoint(629, 578)));
    p.setPen(theme::kText);
    const QFont plain = textFont(false);
    p.setFont(plain);
    // drawText places the baseline, so adding the ascent lets the coordinates here name the top of
    // the text.
    const int ascent = QFontMetrics(plain).ascent();
    p.drawText(QPoint(18, 12 + ascent), QStringLiteral("You can configure display settings in Dezodazizevedar."));
    const char* const intro[] = {
        "Please select items you want to display on Dezodazizevedar.",
        "Please select the function you want to control in a group on Status Viewer.",
        "Please select the function you want to control on Status Viewer and Simple Status Viewer.",
    };
    p.drawText(QPoint(30, 67 + ascent), QString::fromLatin1(intro[m_tab]));
    // The other two tabs have no column headings.
    if (m_tab != TabDisplay)
        return;
    const QFont bold = textFont(true);
    p.setFont(bold);
    const int boldAscent = QFontMetrics(bold).ascent();
    const struct {
        const char* text;
        int x, y;
    } headings[] = {
        {"Device list", 48, 98},    {"Property list", 48, 173},  {"Property window", 48, 245},
        {"ZU Radav Orevize", 48, 291}, {"Status Viewer", 233, 98}, {"Simple Status Viewer", 429, 98},
    };
    for (const auto& h : headings)
        p.drawText(QPoint(h.x, h.y + boldAscent), QString::fromLatin1(h.text));
}
