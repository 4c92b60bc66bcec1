/*
 * Hosts the property list's grid and passes what reaches the form on to its parts. The constructor
 * builds the parts on one shared model and one RowCells, then creates the grid's columns and rows
 * and lays the form out. From then on onMessage picks the part that answers each message, and
 * onTimer does the same for expired timers. Status changes missed while the pane is hidden are
 * only marked in the model, and showEvent makes up for them.
 */
#include "proplist/SettingTableForm.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/IpAddressEdit.h"
#include "controls/MultiChangeProgress.h"
#include "controls/PaneMessages.h"
#include "controls/PropertyListColumns.h"
#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceStepEngine.h"
#include "devices/TreeDeviceForm.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "platform/Paths.h"
#include "proplist/PropertyListMessages.h"
#include "proplist/SetTblSettingChange.h"
#include "status/StatusMessages.h"
#include "status/StatusViewForm.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include <arpa/inet.h>

namespace {

constexpr int kRowHeight = 24;
// This is a timer id, not a time; the constructor starts it with a delay of 10 ms.
constexpr int kPageLabelTimer = 3000;
// Both colours are greys with three equal bytes, so the blue-green-red order of a COLORREF makes
// no difference.
constexpr COLORREF kRowNumberText = 0xD4D4D4;
constexpr COLORREF kRowNumberBack = 0x5B5B5B;
const QColor kFormBack(37, 37, 37);

} // namespace

CSettingTableForm::CSettingTableForm(PropertyListContext context, QWidget* parent)
    : QWidget(parent), m_model(std::move(context))
{
    setObjectName(QStringLiteral("191"));
    setFont(QFont(QStringLiteral("Arial"), 9));

    m_grid = new CXListCtrl(true, this);
    m_grid->setObjectName(QString::number(proplist::kIdGrid));
    m_grid->painter().SetPropertyListMode(true);
    m_grid->SetColumnRoles(PropertyListColumnRoles());
    // From here on the grid sends its notices to this form, where onMessage sorts them by id and
    // payload.
    m_grid->SetNotifyWindow(handle());
    // The rows the operator selects are announced to the panes that follow them.
    m_grid->selection().SetSelectionSync(true);
    // The constructor's context parameter has been moved into the model, so it must be read back
    // from there.
    m_grid->selection().SetSelectionFeed(m_model.context().selection);

    m_columnGroups = std::make_unique<PropertyListColumnGroups>(*this, *m_grid);
    m_lockButton = new QPushButton(QStringLiteral("Lock"), this);
    m_lockButton->setObjectName(QString::number(proplist::kIdLockButton));
    m_lockButton->resize(110, 26);
    m_lockButton->setStyleSheet(PropertyListButtonStyle());
    // The lambda looks up m_enableRules only when the button is clicked, which is why it can be
    // connected before that part is built. The same holds for m_pages below.
    connect(m_lockButton, &QPushButton::clicked, this, [this] { m_enableRules->OnLockButton(); });
    m_clearButton = new QPushButton(QStringLiteral("Clear Indication"), this);
    m_clearButton->setObjectName(QString::number(proplist::kIdClearIndication));
    m_clearButton->resize(110, 26);
    m_clearButton->setStyleSheet(PropertyListButtonStyle());
    connect(m_clearButton, &QPushButton::clicked, this, [this] { m_pages->OnClearIndication(); });
    m_pageLabel = new QLabel(QStringLiteral("Page-1"), this);
    m_pageLabel->setObjectName(QString::number(proplist::kIdPageName));
    // Plain text shows a page name as it is, even when it contains markup characters.
    m_pageLabel->setTextFormat(Qt::PlainText);
    m_pageLabel->setGeometry(56, 10, 140, 23);
    m_pageLabel->setStyleSheet(QStringLiteral("QLabel { color: rgb(215,215,215); background: rgb(22,22,22); }"));

    // The parts, each on the model, the grid's cells and its view of this form.
    CXListCtrl& grid = *m_grid;
    m_cells = std::make_unique<RowCells>(m_model, grid);
    RowCells& cells = *m_cells;
    // The view interfaces are private bases, so the conversion to them is allowed only inside this
    // class. Passing *this straight to make_unique would move the conversion into the library,
    // where it does not compile.
    EnableRulesView& rulesView = *this;
    PagesView& pagesView = *this;
    RowFillView& fillView = *this;
    CellWriterView& writerView = *this;
    CellEditView& editView = *this;
    MultiRowView& multiView = *this;
    // The order of construction is fixed by the references handed over: the pages need the
    // transmitter cells, the row fill needs the pages, and the multi-row edits need the writer and
    // the cell edits. A part moved above one it takes would dereference a null pointer.
    m_enableRules = std::make_unique<CellEnableRules>(m_model, grid, cells, rulesView, *m_lockButton);
    m_transmitterCells = std::make_unique<TransmitterCells>(m_model, grid, cells, *m_enableRules);
    m_pages = std::make_unique<PropertyListPages>(m_model, grid, cells, pagesView, *m_transmitterCells, *m_pageLabel);
    m_rowFill = std::make_unique<RowFill>(m_model, grid, cells, fillView, *m_transmitterCells, *m_enableRules, *m_pages);
    m_writer = std::make_unique<CellWriter>(m_model, grid, cells, writerView, *m_transmitterCells);
    m_sequences = std::make_unique<RowSequences>(m_model, grid, cells);
    m_edits = std::make_unique<CellEdits>(m_model, grid, cells, editView, *m_writer, *m_sequences);
    m_multi = std::make_unique<MultiRowEdits>(m_model, grid, cells, multiView, *m_writer, *m_edits);
    // The lock icon is painted by the form.
    connect(&m_model, &PropertyListModel::lockChanged, this, [this] { update(); });
    connect(&m_model, &PropertyListModel::pageChanged, this, [this] { update(); });

    m_lockButton->installEventFilter(this);
    m_clearButton->installEventFilter(this);
    m_model.setDisplaySetting(g_displaySettings.propertyList);

    // OnInitDialog, in its order.
    m_model.setUnlocked(!g_settingLockOn);
    m_lockButton->setText(g_settingLockOn ? QStringLiteral("Unlock Settings") : QStringLiteral("Lock Settings"));
    m_lockButton->setEnabled(g_settingLockOn != 0);
    InitRows();
    QFont labelFont(QStringLiteral("Arial"));
    // Converts 11 points to pixels in whole numbers: at 96 dpi, 11 * 96 / 72 gives 14.
    labelFont.setPixelSize(11 * logicalDpiY() / 72);
    labelFont.setWeight(QFont::Thin);
    m_pageLabel->setFont(labelFont);
    m_pages->BuildPlanLists();
    // If the file cannot be loaded the image stays null, and paintEvent then leaves the icon out.
    m_lockIcon.load(platform::programFolder() + QStringLiteral("/skin/Property/protect_icon.png"));
    m_columnGroups->restore();
    // OnSize ignores calls until InitRows has set m_initialised, so the first layout has to be
    // asked for here.
    OnSize();
    // The page name is shown by showPageNameLabel when this timer fires, not during construction.
    setOneShotTimer(kPageLabelTimer, 10);
}

CSettingTableForm::~CSettingTableForm()
{
    // Message delivery ends first, because onMessage uses the parts without checking that they
    // exist.
    closeHandle();
    // The multi-row edits go before the in-place controls are closed, while the grid and the parts
    // they refer to still exist.
    m_multi.reset();
    m_pageLabel->setToolTip(QString());
    m_grid->CloseInPlaceControls();
    m_model.clearRfPowerChoices();
}

void CSettingTableForm::InitColumns()
{
    // The region's captions must be in place before the loop below copies the captions into the
    // grid.
    if (g_location == 1)
        ApplyRegionCaptions();
    for (const PropertyListColumn& c : g_propertyListColumns) {
        // The first entry without a caption ends the insertion, so a column placed after it in the
        // table would not be inserted.
        if (!c.caption)
            break;
        const QString caption = QString::fromLatin1(c.caption);
        m_grid->InsertColumn(c.index, caption, Qt::AlignLeft, c.width);
        m_grid->AddColumnInfo(c.index, c.width, c.index, caption);
    }
    m_grid->SetRowHeight(kRowHeight);
    for (const PropertyListColumn& c : g_propertyListColumns)
        if (c.caption)
            m_grid->SetColumnWidth(c.index, c.width);
}

void CSettingTableForm::InitRows()
{
    InitColumns();
    // All rows are created at once, whether or not a channel belongs to them. Code that walks the
    // rows must therefore expect channelAt to return null.
    for (int r = 0; r < kPropertyListRowCount; ++r) {
        m_grid->InsertItem(r, QString(), kRowNumberText, kRowNumberBack);
        for (int c = col::IpAddress; c < kPropertyListColumnCount; ++c)
            m_grid->EnableCell(r, c, 1);
    }
    m_grid->header().UpdateHeaderToolTips();
    // From now on OnSize does its work; before this the grid had no columns or rows to lay out.
    m_initialised = true;
}

void CSettingTableForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize();
}

void CSettingTableForm::OnSize()
{
    if (!m_initialised)
        return;
    // An open editor sits over a cell at its old position, so it is closed before the grid moves.
    m_grid->CloseInPlaceControls();
    // The grid is hidden while the controls move, so that no half-finished layout is painted.
    m_grid->hide();
    // The result is kept in the form because paintEvent needs the lock icon's position from it
    // later.
    m_layout = ComputePropertyListLayout(rect(), g_location == 1);
    m_columnGroups->moveButtons(m_layout.groupButtons);
    m_lockButton->move(m_layout.lock);
    m_clearButton->move(m_layout.clear);
    m_pageLabel->move(m_layout.pageLabel);
    m_grid->setGeometry(m_layout.grid);
    m_grid->show();
    update();
}

void CSettingTableForm::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect area = event->rect().isEmpty() ? rect() : rect();
    p.fillRect(area, kFormBack);
    theme::drawFrame3d(p, area);
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPointSize(11);
    p.setFont(nameFont);
    p.setPen(QColor(220, 220, 220));
    p.drawText(QRect(9, 13, 60, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Name"));
    // The icon marks the locked state only, which is why the constructor connects lockChanged to a
    // repaint.
    if (!m_model.unlocked() && !m_lockIcon.isNull())
        p.drawImage(m_layout.lockIcon, m_lockIcon);
}

// The ids in the switch are compile-time constants. Messages registered by name get their id at
// run time, cannot be case labels and are compared one by one in the default branch.
platform::Result CSettingTableForm::onMessage(platform::Message& message)
{
    switch (message.id) {
    case WM_BIND_CHANNEL:
        return m_rowFill->OnBindChannel(std::int32_t(message.wParam), std::uint32_t(message.lParam));
    case linkmsg::WM_UNREGISTER_LISTENER:
        return m_pages->OnRemoveRow(int(message.wParam));
    case WM_REFRESH_CHANNEL:
        // The second argument asks for a full refresh of the row. It is true only when lParam is 0
        // and no payload came along; a message with a payload asks for a partial one even if
        // lParam is 0.
        return m_rowFill->OnChannelStatusChanged(std::int32_t(message.wParam), message.lParam == 0 && !message.payload);
    case WM_CHANNEL_RENAMED:
        return m_rowFill->OnChannelRenamed(std::int32_t(message.wParam));
    case WM_BASE_UNIT_RENAMED:
        return m_rowFill->OnBaseUnitRenamed(std::uint32_t(message.wParam));
    case linkmsg::WM_ZQ_STATUS_CHANGED:
        return m_rowFill->OnZqStatusChanged(std::uint32_t(message.wParam));
    case WM_STATUS_PAGE_SELECTED:
        return m_pages->OnStatusPageSelected(int(message.wParam));
    case WM_STATUS_PAGE_RENAMED:
        return m_pages->OnStatusPageRenamed(int(message.wParam));
    case WM_REBUILD_PROPERTY_LIST:
        return m_pages->OnRebuildPropertyList();
    case xlist::WM_SELECTION_SYNC:
        return m_pages->OnSelectionSync(int(message.wParam), int(message.lParam));
    case WM_SETTING_LOCK_CHANGED:
        return m_enableRules->OnSettingLockChanged();
    case WM_SETTING_LOCK_REFRESH:
        return m_enableRules->OnSettingLockRefresh();
    case WM_ONLINE_STATE_CHANGED:
        return m_enableRules->OnOnlineStateChanged(int(message.wParam));
    case WM_LOAD_SETTINGS_RESULT:
        return m_pages->OnLoadSettingsResult();
    case linkmsg::WM_DEVICE_LIST_CHANGED:
        return m_pages->OnDeviceListChanged();
    case linkmsg::WM_TRANSMITTER_TYPE_CHANGED:
        return m_pages->OnTransmitterTypeChanged(std::int32_t(message.wParam), std::uint32_t(message.lParam));
    case WM_DISPLAY_SETTING_RELOAD:
        return m_pages->OnDisplaySettingReload();
    case WM_CHANNEL_NAME_FORMAT_CHANGED_ID:
        return m_pages->OnChannelNameFormatChanged();
    case WM_DISPLAY_SETTING_PREVIEW:
        return m_pages->OnDisplaySettingPreview(std::uint8_t(message.lParam));
    default:
        // Another window is about to change what an open editor shows.
        if (message.id == platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL")) {
            m_grid->CloseInPlaceControls();
            // A nonzero wParam also takes the current cell away; with 0 only the editors close.
            if (message.wParam != 0)
                m_grid->ClearCurrentCell();
            m_grid->viewport()->update();
            return 0;
        }
        if (message.id == platform::registerMessage(kMultiChangeAbortName))
            return m_multi->OnMultiChangeAbort();
        // A group change can come under two ids, the grid's own message or a WM_GROUP_ one, and
        // both lead to the same handler. If the payload fits but no id does, the tests below still
        // run.
        if (const auto* group = message.payloadAs<XListGroupNotice>()) {
            const GroupControlRequest& request = group->request;
            if (message.id == xlist::message(xlist::WM_XLISTCTRL_EDITBOX_CHANGE_MULTI) || message.id == WM_GROUP_EDIT_CHANGE)
                return m_multi->OnEditBoxChangeMulti(request);
            if (message.id == xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI)
                || message.id == WM_GROUP_COMBO_CHANGE)
                return m_multi->OnComboBoxChangeMulti(request);
            if (message.id == xlist::message(xlist::WM_XLISTCTRL_BUTTON_CLICKED_MULTI)
                || message.id == WM_GROUP_BUTTON_CLICK)
                return m_multi->OnButtonClickedMulti(request);
            if (message.id == xlist::message(xlist::WM_XLISTCTRL_SPIN_CHANGE_MULTI) || message.id == WM_GROUP_SPIN_CHANGE)
                return m_multi->OnSpinChangeMulti(request);
        }
        // The payload type is tested before the ids because the handlers need the request inside
        // it. A message with one of these ids but without the notice ends up in the base class.
        if (const auto* notice = message.payloadAs<XListCellNotice>()) {
            const CellChangeRequest& change = notice->request;
            if (message.id == xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE))
                return m_edits->OnComboBoxChange(change);
            if (message.id == xlist::message(xlist::WM_XLISTCTRL_EDITBOX_CHANGE))
                return m_edits->OnEditBoxChange(change);
            // The second argument is true when lParam names a window other than this form.
            if (message.id == xlist::message(xlist::WM_XLISTCTRL_SPIN_CHANGE))
                return m_edits->OnSpinChange(change, platform::Handle(message.lParam) != handle());
            if (message.id == xlist::message(xlist::WM_XLISTCTRL_BUTTON_CLICKED))
                return m_edits->OnButtonClicked(change);
        }
        // A close-up counts as handled even without a cell notice; then there is no row to pass on
        // and nothing happens.
        if (message.id == xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CLOSEUP)) {
            if (const auto* notice = message.payloadAs<XListCellNotice>())
                m_pages->OnComboCloseUp(notice->request.row);
            return 0;
        }
        return MessageTarget::onMessage(message);
    }
}

void CSettingTableForm::redrawGrid()
{
    // Once the model has frozen the redraw this call changes nothing, and the update request below
    // is still made.
    SetGridRedraw(true);
    m_grid->viewport()->update();
}

void CSettingTableForm::SetGridRedraw(bool on)
{
    if (!m_model.redrawFrozen())
        m_grid->setUpdatesEnabled(on);
}

// A true result tells the caller to leave the update out. The mark set here is what makes the next
// showEvent refresh the rows.
bool CSettingTableForm::DeferStatusWhileHidden()
{
    if (!m_model.paneHidden())
        return false;
    m_model.setStatusMissed(true);
    return true;
}

void CSettingTableForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The mark is left in place while the model still counts the pane as hidden, so that a later
    // show can do the refresh.
    if (!m_model.statusMissed() || m_model.paneHidden())
        return;
    // Every row shows its records' current values at once.
    m_model.setStatusMissed(false);
    for (int row = 0; row < kPropertyListRowCount; ++row)
        if (const ChannelRecord* ch = m_model.channelAt(row))
            m_rowFill->OnChannelStatusChanged(ch->id, true);
}

void CSettingTableForm::RefreshChannelRow(std::int32_t channelId, bool full)
{
    m_rowFill->OnChannelStatusChanged(channelId, full);
}

std::uint64_t CSettingTableForm::sendCellRequest(int row, int column, std::uint32_t address, std::uint8_t kind,
                                                 std::uint8_t channel, std::uint8_t command, bool isSet)
{
    return m_edits->sendCellRequest(row, column, address, kind, channel, command, isSet);
}

bool CSettingTableForm::AskSettingLockAccess()
{
    const PropertyListContext& context = m_model.context();
    // Without a lockAccess in the context the answer is false, the same as a refusal.
    return context.lockAccess && context.lockAccess->RunSettingLockAccess(this);
}

void CSettingTableForm::onTimer(int id)
{
    // The timer is stopped before its handler runs, so a handler can start the same id again.
    // Stopping it afterwards would cancel the new timer.
    stopTimer(id);
    if (id == CellEdits::kConfirmTimer)
        m_edits->onConfirmationTimer();
    else if (MultiRowEdits::IsGroupStep(id))
        m_multi->onGroupStep(id);
    else if (id == kPageLabelTimer)
        m_pages->showPageNameLabel();
}

bool CSettingTableForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter presses the focused Lock or Clear Indication button, as Space does.
    if ((watched == m_lockButton || watched == m_clearButton)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QKeyEvent space(event->type(), Qt::Key_Space, key->modifiers(), QStringLiteral(" "));
            // The new event passes through this filter as well, but its key is Space, so it fails
            // the Enter test and goes on to the button.
            QCoreApplication::sendEvent(watched, &space);
            // Returning true consumes the original Enter, so it does not reach the button as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

