/*
 * Turns a status viewer button into one group request for the property list. A button id either
 * opens a popup menu, whose chosen action supplies the command id, or is a command itself;
 * GroupControlEntryOf translates that id into a column, value and label, and SendGroupControl
 * builds the request over the visible page and sends it. The ids in the menus and in the
 * translation must therefore stay in step.
 */
#include "app/FrameGroupControl.h"

#include "app/MainFrame.h"
#include "app/PaneCast.h"
#include "config/Config.h"
#include "controls/XListCtrl.h"
#include "controls/XListGroupControlGrid.h"
#include "controls/XListHelpers.h"
#include "model/DataManager.h"
#include "proplist/PropertyListColumn.h"
#include "proplist/PropertyListMessages.h"
#include "proplist/PropertyListPane.h"
#include "status/StatusViewForm.h"

#include <QAbstractButton>
#include <QMenu>

namespace {

constexpr int kClearAfPeakHold = 1620;
constexpr int kAllMuting = 1875;
constexpr int kAllUnmuting = 1876;
constexpr int kTimeReset = 1622;
// The buttons the setting lock disables. 1620 is left out because clearing the peak hold works
// under the lock too.
constexpr int kSettingButtons[] = {1889, 1890, 1891, 1892, 1893, 1894, 1622, 1895, 1897, 1875, 1876};
// LCF steps in 5 Hz units, in the menu's order, and their command ids.
constexpr int kLcfSteps[] = {0, 4, 6, 8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 44};
// Paired with kLcfSteps by position, so both arrays change together. The ids do not run in order:
// step 18 (90Hz) is 39062, between 39055 and 39056.
constexpr int kLcfIds[] = {39048, 39049, 39050, 39051, 39052, 39053, 39054, 39055,
                           39062, 39056, 39057, 39058, 39059, 39060, 39061, 39069};

QString lcfLabel(int step) { return step == 0 ? QStringLiteral("OFF") : QStringLiteral("%1Hz").arg(step * 5); }

struct MenuItem {
    int id;
    const char* text; // null: a separator
};

} // namespace

GroupControlEntry GroupControlEntryOf(int id)
{
    switch (id) {
    case kAllMuting: return {col::AfOutput, 0, QStringLiteral("MUTING")};
    case kAllUnmuting: return {col::AfOutput, 0, QStringLiteral("UNMUTING")};
    case kTimeReset: return {col::Time, 0, QString()};
    case 39063: return {col::PowerSave, 0, QStringLiteral("ACTIVE")};
    case 39064: return {col::PowerSave, 0, QStringLiteral("SLEEP")};
    case 39065: return {col::RfPower, 0, QStringLiteral("Low 1mW")};
    case 39066: return {col::RfPower, 0, QStringLiteral("Mid 10mW")};
    case 39067: return {col::RfPower, 0, QStringLiteral("High 50mW")};
    case 39019: return {col::InputLevel, 0, QStringLiteral("MIC")};
    case 39020: return {col::InputLevel, 0, QStringLiteral("LINE")};
    // The menu shows these two as +3dB and -3dB; the request carries the texts below instead.
    case 39023: return {col::Att, 0, QStringLiteral("P3ATT")};
    case 39024: return {col::Att, 0, QStringLiteral("M3ATT")};
    case 39042: return {col::Phantom, 0, QStringLiteral("OFF")};
    case 39043: return {col::Phantom, 0, QStringLiteral("ON")};
    case 39044: return {col::InternalSg, 0, QStringLiteral("OFF")};
    case 39045: return {col::InternalSg, 0, QStringLiteral("1kHz")};
    case 39046: return {col::PowerSwLock, 0, QStringLiteral("UNLOCK")};
    case 39047: return {col::PowerSwLock, 0, QStringLiteral("LOCK")};
    default: break;
    }
    // Seventeen ids in 3 dB steps: 39025 is 0dB, 39030 is 15dB, 39041 is 48dB.
    if (id >= 39025 && id <= 39041) {
        const int dB = 3 * (id - 39025);
        return {col::Att, dB, QStringLiteral("%1dB").arg(dB)};
    }
    for (std::size_t i = 0; i < std::size(kLcfIds); ++i)
        if (kLcfIds[i] == id)
            return {col::Lcf, kLcfSteps[i], lcfLabel(kLcfSteps[i])};
    // Column -1 tells the caller to send nothing.
    return {};
}

// The caller owns the returned menu.
QMenu* MakeGroupControlMenu(int buttonId)
{
    std::vector<MenuItem> items;
    switch (buttonId) {
    case 1889: items = {{39063, "ACTIVE"}, {39064, "SLEEP"}}; break;
    case 1890: items = {{39065, "Low 1mW"}, {39066, "Mid 10mW"}, {39067, "High 50mW"}}; break;
    case 1891: items = {{39019, "MIC"}, {39020, "LINE"}}; break;
    case 1892:
        items = {{39023, "+3dB"}, {39024, "-3dB"}, {0, nullptr}};
        break;
    // No fixed items, but not null either: the LCF entries are added from the tables below.
    case 1893: break;
    case 1894: items = {{39042, "OFF"}, {39043, "ON"}}; break;
    case 1895: items = {{39044, "OFF"}, {39045, "1KHz"}}; break;
    case 1897: items = {{39046, "UNLOCK"}, {39047, "LOCK"}}; break;
    default: return nullptr;
    }
    auto* menu = new QMenu;
    for (const MenuItem& item : items) {
        if (!item.text)
            menu->addSeparator();
        else
            menu->addAction(QString::fromLatin1(item.text))->setData(item.id);
    }
    if (buttonId == 1892)
        for (int k = 0; k <= 16; ++k)
            menu->addAction(QStringLiteral("%1dB").arg(3 * k))->setData(39025 + k);
    if (buttonId == 1893)
        for (std::size_t i = 0; i < std::size(kLcfIds); ++i)
            menu->addAction(lcfLabel(kLcfSteps[i]))->setData(kLcfIds[i]);
    return menu;
}

void FrameGroupControl::OnGroupControlCommand(int id)
{
    // Handled before the lock test, as it only clears a display and changes no setting.
    if (id == kClearAfPeakHold) {
        if (m_viewer)
            platform::sendMessage(m_viewer->handle(), WM_CLEAR_AF_PEAK_HOLD, 0, 0);
        return;
    }
    // The setting lock keeps every other command from being issued.
    if (g_settingLockOn)
        return;
    int command = id;
    // Buttons with a menu have their id replaced by the choice; 1622, 1875 and 1876 get no menu
    // and go on with their own id.
    if (std::unique_ptr<QMenu> menu{MakeGroupControlMenu(id)}) {
        m_frame.statusShell().SetOpenPopupMenu(menu.get(), m_viewer ? m_viewer->handle() : platform::kNoHandle);
        command = m_frame.statusShell().TrackPopupMenu(*menu);
        // Cleared before the menu is deleted at the end of this block.
        m_frame.statusShell().SetOpenPopupMenu(nullptr, platform::kNoHandle);
    }
    const GroupControlEntry entry = GroupControlEntryOf(command);
    if (entry.column >= 0)
        SendGroupControl(entry.column, entry.value, entry.label);
}

void FrameGroupControl::ApplyEnablingRule()
{
    if (!m_viewer)
        return;
    // Buttons are found by object name, which is the id in decimal; missing ones are passed over.
    // The lock is read at this moment, so a change of it needs another call.
    for (int id : kSettingButtons)
        if (auto* button = m_viewer->findChild<QAbstractButton*>(QString::number(id)))
            button->setEnabled(!g_settingLockOn);
}

void FrameGroupControl::SendGroupControl(int column, int value, const QString& label)
{
    const int page = m_viewer ? m_viewer->GetVisiblePageIndex() : -1;
    auto* list = paneAs<PropertyListPane>(m_frame.paneWindow(pane::PropertyList));
    CDataManager* data = m_frame.devices().GetDataManager();
    if (page < 0 || !list || !data)
        return;
    CXListCtrl& grid = *list->grid();
    auto notice = std::make_unique<XListGroupNotice>();
    GroupControlRequest& request = notice->request;
    // Fills the rows and rowCount that the loops below run over, so it must come before the
    // switch.
    data->BuildGroupControlRequest(request, page, column, XListGroupControlGrid(grid));
    request.column = column;
    request.text = label;
    platform::MessageId message = 0;
    switch (column) {
    case col::AfOutput: case col::PowerSave: case col::RfPower: case col::InputLevel: case col::Phantom:
    case col::InternalSg: case col::PowerSwLock:
        request.kind = CellEditorKind::DropDown;
        message = WM_GROUP_COMBO_CHANGE;
        break;
    case col::Att:
        request.kind = CellEditorKind::Spin;
        request.value = value;
        request.unit = QStringLiteral("dB");
        for (int i = 0; i < request.rowCount; ++i)
            grid.SetSpinValue(request.rows[i], col::Att, value);
        message = WM_GROUP_SPIN_CHANGE;
        break;
    case col::Lcf:
        request.kind = CellEditorKind::Spin;
        request.value = value;
        // The value is a step of 5 Hz: step 20 gives 100 here.
        request.secondValue = value * 5;
        request.unit = QStringLiteral("Hz");
        for (int i = 0; i < request.rowCount; ++i) {
            // Rows may have different LCF tables, so the frequency is turned into an index for
            // each row by its own table; a table of 10 entries has 9 as its highest index. Rows
            // without a table keep their spin value.
            const XListCellData* cell = grid.GetCell(request.rows[i], col::Lcf);
            if (cell && !cell->lcfTable.empty())
                grid.SetSpinValue(request.rows[i], col::Lcf,
                                  LcfValueToIndex(value * 5, int(cell->lcfTable.size()) - 1, cell->lcfTable));
        }
        message = WM_GROUP_SPIN_CHANGE;
        break;
    case col::Time:
        request.kind = CellEditorKind::Button;
        message = WM_GROUP_BUTTON_CLICK;
        break;
    default:
        // Nothing is sent for other columns, and the notice is freed on return.
        return;
    }
    // The message takes over the notice, so request must not be used after this.
    platform::Message m(message, 0, 0, std::move(notice));
    platform::sendMessage(list->Handle(), m);
}
