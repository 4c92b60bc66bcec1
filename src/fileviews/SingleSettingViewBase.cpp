/*
 * Carries the common life of the single-setting dialogs: it builds the window, fills it through
 * the derived view's initView, and passes the button press to the derived onButton. The caption
 * and button text are chosen from the global mode in the constructor, so that mode must be set
 * before a view is created. A save goes through saveAs, which closes the dialog itself. A load is
 * put together by the derived view from confirmLoad, prepareLoad, runLoad and
 * restartReceiverPolling, in that order, with stopSocket called while the run is prepared.
 */
#include "fileviews/SingleSettingViewBase.h"

#include "controls/DarkTheme.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "controls/WholeWindow.h"
#include "devices/DeviceFrame.h"
#include "files/SettingsFileSave.h"
#include "fileviews/SingleSettingFileOpen.h"
#include "fileviews/SingleSettingGlobals.h"
#include "fileviews/SingleSettingViewHost.h"
#include "link/LinkState.h"
#include "link/SocketMessages.h"
#include "loadsettings/LoadLauncher.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "platform/ModalSeam.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QtEndian>

namespace {

const QString kSaveCaption = QStringLiteral("Save Single Settings");
const QString kLoadCaption = QStringLiteral("Load Single Settings");
const QString kProduct = QStringLiteral("Dezodazizevedar");

platform::MessageId closeControlMessage()
{
    // Registered on the first call and kept, so later calls reuse the same id.
    static const platform::MessageId id = platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL");
    return id;
}

} // namespace

// The field is read as at most 16 bytes. The angle brackets around the address also act as a mark:
// CSingleSettingView::onButton tests for the leading '<' to tell an address from a real name.
QString singleViewDeviceName(const char* name16, std::uint32_t networkAddress)
{
    const QString name = platform::ansiFieldToString(name16, 16);
    if (!name.isEmpty())
        return name;
    // Brought from network to host byte order, so the first byte of the address is the top one on
    // any host and the shifts print the parts in their usual order.
    const std::uint32_t a = qFromBigEndian(networkAddress);
    return QStringLiteral("<%1.%2.%3.%4>").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

SingleSettingViewBase::SingleSettingViewBase(SingleSettingViewHost& host, int templateId, QWidget* parent)
    : QDialog(parent), m_host(host)
{
    setObjectName(QString::number(templateId));
    m_list = new QTableWidget(this);
    m_list->setObjectName(QString::number(kIdList));
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->setVisible(false);
    // Compact rows, so that the receiver's 30 rows fit without scrolling.
    m_list->verticalHeader()->setDefaultSectionSize(18);
    m_list->setWordWrap(false);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->setStyleSheet(QStringLiteral(
        "QTableWidget { background: rgb(22,22,22); color: rgb(215,215,215); gridline-color: rgb(62,62,62); }"
        "QHeaderView::section { background: rgb(37,37,37); color: rgb(215,215,215); border: 0px; "
        "border-right: 1px solid rgb(62,62,62); border-bottom: 1px solid rgb(62,62,62); }"
        "QTableCornerButton::section { background: rgb(37,37,37); border: 0px; }"));
    m_button = new QPushButton(this);
    m_button->setObjectName(QString::number(kIdButton));
    connect(m_button, &QPushButton::clicked, this, [this] { OnBnClickedButton(); });
    // The texts are fixed here, but onButton asks for the mode again when pressed, so the global
    // mode must not change while the view is open. initView is not called from here, because a
    // virtual call in a constructor would not reach the derived class.
    const bool load = loadMode();
    setWindowTitle(load ? kLoadCaption : kSaveCaption);
    m_button->setText(load ? QStringLiteral("Load Settings") : QStringLiteral("Save as"));
    setStyleSheet(QStringLiteral("QLabel { color: rgb(220,220,220); background: transparent; }"));
}

bool SingleSettingViewBase::loadMode() const { return g_singleSettingMode == kSingleSettingLoad; }

CDataManager& SingleSettingViewBase::data() const { return *m_host.loadFrame().Devices().GetDataManager(); }

bool SingleSettingViewBase::OnInitDialog()
{
    // Set before initView rather than after it, so a show event that arrives during or after the
    // filling does not build the view a second time.
    m_initialised = true;
    // Repainting is held back while the cells are filled one by one, and switched on again whether
    // or not initView succeeded.
    m_list->setUpdatesEnabled(false);
    const bool shown = initView();
    m_list->setUpdatesEnabled(true);
    if (!shown) {
        // Closed as cancelled; while shown, once the modal loop runs.
        setResult(QDialog::Rejected);
        if (isVisible())
            QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
    }
    return shown;
}

// The view is built before the modal loop starts, so a refused file or a missing device never
// brings up an empty window.
int SingleSettingViewBase::Run()
{
    if (!m_initialised && !OnInitDialog())
        return QDialog::Rejected;
    return platform::ModalSeam::exec(*this);
}

// Covers a view shown directly instead of through Run; after Run the flag is already set and
// nothing is built again.
void SingleSettingViewBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialised)
        OnInitDialog();
}

void SingleSettingViewBase::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
}

void SingleSettingViewBase::layoutView(int width, int height, const std::vector<int>& columnWidths,
                                       const QStringList& headers)
{
    // The column count comes first, since header labels and widths only apply to columns that
    // exist.
    m_list->setColumnCount(int(columnWidths.size()));
    m_list->setHorizontalHeaderLabels(headers);
    for (std::size_t i = 0; i < columnWidths.size(); ++i)
        m_list->setColumnWidth(int(i), columnWidths[i]);
    // The whole window centred over the owner.
    const QPoint centre = placement::ownerCentre(parentWidget());
    const QSize size(width, height);
    fitInto(size, centre);
    // Size and centre are captured by value, so the callback does not depend on this function's
    // locals. It passes the full wanted size again, not the reduced one, and fitInto works out the
    // limit anew.
    placement::centreWhole(*this, centre, [this, size, centre] { fitInto(size, centre); });
}

void SingleSettingViewBase::fitInto(QSize size, QPoint centre)
{
    // A work area lower than the view makes the list shorter (it scrolls);
    // the button stays below it.
    size = size.boundedTo(placement::clientRoom(centre, placement::expectedFrameMargins(*this)));
    setFixedSize(size);
    // The button is placed from the bottom right corner and the list takes the rest. At 545 by 710
    // the list covers y 15 to 623 and the button starts at 635, so 12 pixels stay between them.
    // The 30 rows of 18 need 540 of the list's 608.
    m_button->setGeometry(size.width() - 140, size.height() - 75, 119, 30);
    m_list->setGeometry(15, 15, size.width() - 35, size.height() - 102);
}

void SingleSettingViewBase::setRowCount(int rows) { m_list->setRowCount(rows); }

void SingleSettingViewBase::setText(int row, int column, const QString& text)
{
    // A cell has no item until its first text; the item is then created, owned by the table, and
    // reused for later texts.
    auto* item = m_list->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_list->setItem(row, column, item);
    }
    item->setText(text);
}

QString SingleSettingViewBase::cellText(int row, int column) const
{
    const QTableWidgetItem* item = m_list->item(row, column);
    // A cell that was never written reads as empty, like the value column beside a heading row.
    return item ? item->text() : QString();
}

void SingleSettingViewBase::OnBnClickedButton() { onButton(); }

// `write` fills the file it is handed and reports success; returning false counts as a failed
// save, just like a file that cannot be written.
void SingleSettingViewBase::saveAs(SingleFileKind kind, const QString& defaultName, const QString& fallbackFolder,
                                   const std::function<bool(QIODevice&)>& write)
{
    const QString extension = SingleFileExtension(kind);
    const QString path = filechooser::saveFile(
        this, QStringLiteral("Save as a setting file"), QStringLiteral("Single Setting file (*.%1)").arg(extension),
        SingleSettingFolderPath(QStringLiteral("Dezodazizevedar/Setting_File"), fallbackFolder), defaultName,
        extension);
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // Written whole to a temporary file first: a failed save keeps the old
    // file, and the view stays open for another name.
    if (!SaveFileAtomically(path, write)) {
        ShowMessageBox(QStringLiteral("File Open Error"), kProduct, MsgIconError, MsgButtonsOk);
        return;
    }
    done(QDialog::Accepted);
}

bool SingleSettingViewBase::confirmLoad()
{
    return ShowMessageBox(QStringLiteral("Are you sure you want to send all settings to your select devices?"),
                          QStringLiteral("Load settings"), MsgIconQuestion, MsgButtonsYesNo)
           == 1;
}

// Called before runLoad, so the mode is already in place when the load dialog starts.
void SingleSettingViewBase::prepareLoad(int mode)
{
    platform::sendMessage(m_host.loadFrame().GetPropertyListWnd(), closeControlMessage());
    m_host.setLoadMode(mode);
}

void SingleSettingViewBase::stopSocket(std::uint32_t address, bool baseUnit)
{
    platform::sendMessage(m_host.loadFrame().FindLoadSocket(address, baseUnit).window, linkmsg::WM_SOCKET_STOP);
}

bool SingleSettingViewBase::runLoad(const std::function<void(LoadRun&)>& prepare)
{
    const bool online = m_host.loadLauncher().RunLoad(this, [&](LoadRun& run) {
        // The loading flag goes up only after `prepare` has finished, so it is not yet set while
        // records are backed up and overwritten.
        prepare(run);
        m_host.setLoadingSettings(true);
    });
    // Cleared on every return from the dialog, whatever its answer, so a cancelled load does not
    // leave the flag set.
    m_host.setLoadingSettings(false);
    return online;
}

void SingleSettingViewBase::restartReceiverPolling(std::uint32_t address, bool housed)
{
    LoadSettingsFrame& frame = m_host.loadFrame();
    const LoadSocket receiver = frame.FindLoadSocket(address, false);
    // A socket without state or with a lost link is left alone.
    if (receiver.state && !receiver.state->linkLost)
        platform::sendMessage(receiver.window, linkmsg::WM_POLL_RECEIVER, 1);
    if (housed) {
        // The base unit is looked up by the receiver's address, and its own address then leads to
        // its socket. When no unit is found, the empty LoadSocket fails the check below and
        // nothing is sent.
        const BaseUnitRecord* unit = data().Devices().FindBaseUnit(address);
        const LoadSocket zq = unit ? frame.FindLoadSocket(unit->address, true) : LoadSocket{};
        if (zq.state && !zq.state->linkLost) {
            platform::sendMessage(zq.window, linkmsg::WM_POLL_ZQ, 0);
            platform::sendMessage(zq.window, linkmsg::WM_POLL_ZQ, 1);
        }
    }
    update();
}

void SingleSettingViewBase::ClampSyncSource(std::uint8_t& syncSource)
{
    constexpr std::uint8_t kSyncHighest = 2;
    // Only the low four bits are limited and the high four are kept: 0x15 has 5 in its low part
    // and becomes 0x12, while 0x11 stays as it is.
    if ((syncSource & 0x0F) > kSyncHighest)
        syncSource = std::uint8_t((syncSource & 0xF0) | kSyncHighest);
}
