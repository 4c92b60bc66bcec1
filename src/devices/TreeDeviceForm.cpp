/*
 * Runs the docked device pane: a tree of receivers, base units and channels above, a flat tree of
 * remote units below, and five buttons on top. Connection, list, selection and setting changes
 * arrive in onMessage, which passes them to handlers that update icons, labels and button states.
 * Building tree items is left to m_builder, menus to m_menu, and deleting and unregistering to
 * m_commands. The handlers share m_activeTree, the tree last addressed, and m_displayBits, the
 * parts a channel's text is made of. The layout does nothing until createControls has made the
 * trees and set m_initialised.
 */
#include "devices/TreeDeviceForm.h"

#include "config/Config.h"
#include "controls/Skin.h"
#include "controls/ThemeButton.h"
#include "controls/SelectionFeed.h"
#include "controls/XListMessages.h"
#include "controls/PaneMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceListHost.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceTreeTexts.h"
#include "devices/ProcedureFlags.h"
#include "devices/ViewTree.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

using xlist::kSyncRowCleared;
using xlist::kSyncSelectedRow;
using xlist::WM_SELECTION_SYNC;

namespace {

// The panes that follow the device list's selection drop theirs.
void announceClear(DeviceListHost& host)
{
    // A host without a selection feed is allowed; the notice is then dropped.
    if (SelectionFeed* feed = host.Selection())
        feed->Announce({SelectionNotice::From::DeviceList, kSelClear});
}

const QColor kTreeBackground(59, 59, 59);
const QColor kTreeText(215, 215, 215);

// The position in this array is the image index given to the tree items. onChannelConnection
// computes such indices, so the connected and unconnected images of a channel position have to
// stay next to each other, in this order.
const char* const kImageFiles[CTreeDeviceForm::kImageCount] = {
    "skin//Tree//icon_DEZ.png",
    "skin//Tree//icon_DEZ_unconnected.png",
    "skin//Tree//icon_1.png",
    "skin//Tree//icon_2.png",
    "skin//Tree//icon_ZAV.png",
    "skin//Tree//icon_ZAV_unconnected.png",
    "skin//Tree//icon_ZQ-51.png",
    "skin//Tree//icon_ZQ-51_unconnected.png",
    "skin//Tree//TreeView_icon_1.png",
    "skin//Tree//TreeView_icon_1_unconnected.png",
    "skin//Tree//TreeView_icon_2.png",
    "skin//Tree//TreeView_icon_2_unconnected.png",
    "skin//Tree//TreeView_icon_3.png",
    "skin//Tree//TreeView_icon_3_unconnected.png",
    "skin//Tree//TreeView_icon_4.png",
    "skin//Tree//TreeView_icon_4_unconnected.png",
    "skin//Tree//TreeView_icon_5.png",
    "skin//Tree//TreeView_icon_5_unconnected.png",
    "skin//Tree//TreeView_icon_6.png",
    "skin//Tree//TreeView_icon_6_unconnected.png",
};

struct ButtonLayout {
    QRect rect; // (left, top, right, bottom) with right and bottom exclusive
    int bitmap;
    const char* toolTip;
};
// Entry i goes with kCommandIds[i] and becomes m_buttons[i], so the order has to match the indices
// kAdd to kSearch.
const ButtonLayout kButtonLayouts[5] = {
    {QRect(QPoint(7, 6), QPoint(36, 31)), 138, "Add a new device"},
    {QRect(QPoint(36, 6), QPoint(65, 31)), 137, "Delete a device"},
    {QRect(QPoint(65, 6), QPoint(94, 31)), 135, "Device Information"},
    {QRect(QPoint(102, 6), QPoint(131, 31)), 139, "Property Window"},
    {QRect(QPoint(139, 6), QPoint(191, 31)), 143, "Search devices"},
};

void channelIdsOf(const ReceiverRecord& receiver, std::int32_t (&ids)[2])
{
    // ids is a reference to an array, not a pointer, so sizeof gives the full 8 bytes of both ids.
    std::memcpy(ids, receiver.channelIds, sizeof ids); // packed record: copied out
}

void styleTree(QTreeWidget* tree, const QFont& font)
{
    QPalette p = tree->palette();
    p.setColor(QPalette::Base, kTreeBackground);
    p.setColor(QPalette::Window, kTreeBackground);
    p.setColor(QPalette::Text, kTreeText);
    tree->setPalette(p);
    tree->setFont(font);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setHeaderHidden(true);
    tree->setIconSize(QSize(16, 16));
}

} // namespace

// The three helpers receive *this before createControls has run, so their constructors must not
// use the trees or buttons yet.
CTreeDeviceForm::CTreeDeviceForm(DeviceListHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_commands(*this, host), m_menu(*this, host), m_builder(*this, host)
{
    setObjectName(QStringLiteral("134"));
    m_displayBits = g_displaySettings.deviceList;
    // Arial 14 px, normal weight; the metric-compatible face stands in.
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(14);
    m_font.setStyleHint(QFont::SansSerif);
    createControls();
}

CTreeDeviceForm::~CTreeDeviceForm()
{
    closeHandle();
}

CDataManager* CTreeDeviceForm::data() const
{
    // Asked for afresh on each call rather than kept, because it can become null while the pane
    // still exists; onMessage tests for that.
    return m_host.Frame().GetDataManager();
}

bool CTreeDeviceForm::online() const
{
    return m_host.Frame().IsOnline();
}

void CTreeDeviceForm::createControls()
{
    m_tree = new CViewTree(m_host, this);
    m_tree->setPaneHandle(handle());
    styleTree(m_tree, m_font);
    m_activeTree = m_tree;

    m_remoteTree = new QTreeWidget(this);
    m_remoteTree->setObjectName(QStringLiteral("1128"));
    m_remoteTree->setRootIsDecorated(false);
    m_remoteTree->setColumnCount(1);
    m_remoteTree->setSelectionMode(QAbstractItemView::SingleSelection);
    styleTree(m_remoteTree, m_font);
    // Installed on the tree and on its viewport: keys and focus changes reach the tree itself,
    // while eventFilter looks for context menus on the viewport.
    m_remoteTree->installEventFilter(this);
    m_remoteTree->viewport()->installEventFilter(this);
    connect(m_remoteTree, &QTreeWidget::itemSelectionChanged, this, [this] { onRemoteTreeSelection(); });

    // A missing or unreadable image leaves a blank one at its index.
    m_images.reserve(kImageCount);
    for (const char* file : kImageFiles)
        m_images.emplace_back(QPixmap::fromImage(skin::load(QString::fromLatin1(file))));
    // Passed by address, and not before the loop has filled each index.
    m_tree->setImages(&m_images);

    for (int i = 0; i < 5; ++i) {
        auto* b = new CThemeButton(this, kCommandIds[i], kButtonLayouts[i].rect);
        b->SetBitmap(kButtonLayouts[i].bitmap);
        b->SetToolTipText(QString::fromLatin1(kButtonLayouts[i].toolTip));
        // Makes eventFilter swallow Esc and Enter on the buttons as well as in the trees.
        b->installEventFilter(this);
        m_buttons[std::size_t(i)] = b;
    }
    CThemeButton* search = m_buttons[kSearch];
    search->SetButtonText(QStringLiteral("Search"));
    search->setFontHeight(14);
    search->setBold(true);
    search->SetTextColors(QColor(213, 213, 213), QColor(213, 213, 213), QColor(213, 213, 213), QColor(108, 108, 108));
    connect(m_buttons[kAdd], &QAbstractButton::clicked, this, [this] { m_host.AddNewDevice(); });
    connect(m_buttons[kSearch], &QAbstractButton::clicked, this, [this] { m_host.SearchDevices(); });
    connect(m_buttons[kDelete], &QAbstractButton::clicked, this, [this] { m_commands.OnDeleteDevice(); });
    connect(m_buttons[kProperty], &QAbstractButton::clicked, this, [this] { m_menu.OnPropertyButton(); });
    connect(m_buttons[kInformation], &QAbstractButton::clicked, this, [this] { m_menu.OnDeviceInformationButton(); });
    // Nothing is selected at the start, so the buttons that act on a selected device begin
    // disabled. Search depends on being online instead.
    setButtonEnabled(kDelete, false);
    setButtonEnabled(kInformation, false);
    setButtonEnabled(kProperty, false);
    setButtonEnabled(kSearch, online());

    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    m_headerImage = skin::loadBitmap(172);
    // Set before the call below, which would otherwise return without placing the trees.
    m_initialised = true;
    layoutTrees();
}

void CTreeDeviceForm::layoutTrees()
{
    // A resize can arrive before the trees exist; createControls does the layout itself at its
    // end.
    if (!m_initialised)
        return;
    const int w = width(), h = height();
    // Both corners belong to the rectangle. At a height of 600 the upper tree covers y 54 to 394
    // and the lower one 412 to 593; the 17 rows between them hold the lower caption. paintEvent
    // repeats these distances for its frames, so change both together.
    m_tree->setGeometry(QRect(QPoint(8, 54), QPoint(w - 9, h - 206)));
    m_remoteTree->setGeometry(QRect(QPoint(8, h - 188), QPoint(w - 9, h - 7)));
}

void CTreeDeviceForm::resizeEvent(QResizeEvent*)
{
    layoutTrees();
    update();
}

void CTreeDeviceForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    p.fillRect(r, QColor(38, 38, 38));
    // 3-D frame round the client area, and one pixel round each tree.
    p.setPen(QColor(62, 62, 62));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(22, 22, 22));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    const int w = width(), h = height();
    const QRect frames[2]
        = {QRect(QPoint(7, 53), QPoint(w - 8, h - 205)), QRect(QPoint(7, h - 188), QPoint(w - 8, h - 6))};
    const QString captions[2] = {QStringLiteral("Receiver"), QStringLiteral("ZAV")};
    QFont caption(QStringLiteral("Arial"));
    caption.setPointSize(9);
    for (int i = 0; i < 2; ++i) {
        const QRect& f = frames[i];
        p.setPen(QColor(22, 22, 22));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the width and height given, so the rectangle is
        // reduced to keep the line on the last pixels of f.
        p.drawRect(f.adjusted(0, 0, -1, -1));
        // The header picture is optional: without it the caption is drawn on the plain background.
        if (!m_headerImage.isNull())
            p.drawImage(QRect(f.left(), f.top() - 17, f.width(), m_headerImage.height()), m_headerImage);
        p.setFont(caption);
        p.setPen(QColor(150, 150, 150));
        p.drawText(QRect(f.left() + 3, f.top() - 16, f.width() - 3, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   captions[i]);
    }
}

bool CTreeDeviceForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // Esc and Enter never end the docked pane; the tree's rubber band keeps Esc.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // True while a rubber band is being drawn in the device tree. Esc is then let through to
        // the tree, but Enter is still dropped.
        const bool band = watched == m_tree && m_tree->isBanding();
        if ((key == Qt::Key_Escape && !band) || key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    // No return here: the tree still needs the focus event for its own handling.
    if (watched == m_remoteTree && event->type() == QEvent::FocusIn)
        onRemoteTreeFocus();
    if (event->type() == QEvent::ContextMenu
        && (watched == m_tree->viewport() || watched == m_remoteTree->viewport())) {
        // A menu called up from the keyboard is not shown.
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() == QContextMenuEvent::Mouse)
            m_menu.OnContextMenu(watched == m_tree->viewport() ? static_cast<QTreeWidget*>(m_tree) : m_remoteTree,
                                 menu->pos());
        // Reached for keyboard menus too, so the event ends here whether or not a menu was shown.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CTreeDeviceForm::RepaintSoon()
{
    // Does no drawing itself; onTimer repaints the buttons and both trees when the timer fires.
    setOneShotTimer(kRepaintTimer, 100);
}

void CTreeDeviceForm::setButtonEnabled(int which, bool enabled)
{
    if (CThemeButton* b = m_buttons[std::size_t(which)])
        b->setEnabled(enabled);
}

// --- Trees ---

QTreeWidgetItem* CTreeDeviceForm::FindItemByData(std::uint32_t value) const
{
    // Devices are filed under their address and channels under their id cast to unsigned, so one
    // search serves both kinds.
    return m_tree->FindItemByData(value);
}

QTreeWidgetItem* CTreeDeviceForm::FindRemoteUnitItem(std::uint32_t address) const
{
    // Remote units have no children in this tree, so looking at the top level is enough.
    for (int i = 0; i < m_remoteTree->topLevelItemCount(); ++i)
        if (CViewTree::ItemData(m_remoteTree->topLevelItem(i)) == address)
            return m_remoteTree->topLevelItem(i);
    return nullptr;
}

// --- Operations of the other panes ---

void CTreeDeviceForm::SetReceiverLabel(std::uint32_t address, const QString& name)
{
    QTreeWidgetItem* item = FindItemByData(address);
    if (!item)
        return;
    const QString text = name.isEmpty() ? DeviceTreeTexts::BracketedAddress(address) : name;
    // Unchanged text is not set again, which saves a change notice and a repaint.
    if (item->text(0) != text)
        item->setText(0, text);
}

void CTreeDeviceForm::SetZavLabel(std::uint32_t address, const QString& name)
{
    // Unlike SetReceiverLabel, this puts no address in place of an empty name; the text is used as
    // given.
    if (QTreeWidgetItem* item = FindRemoteUnitItem(address); item && item->text(0) != name)
        item->setText(0, name);
}

void CTreeDeviceForm::SetChannelLabel(std::int32_t channelId, const QString& label)
{
    QTreeWidgetItem* item = FindItemByData(std::uint32_t(channelId));
    if (!item || item->text(0) == label)
        return;
    item->setText(0, label);
    if (m_displayBits & DeviceTreeTexts::kBitLabel)
        m_builder.ApplyChannelLabels();
}

void CTreeDeviceForm::SetChannelStateText(std::int32_t channelId, const QString& state)
{
    if (!online())
        return;
    QTreeWidgetItem* item = FindItemByData(std::uint32_t(channelId));
    const ChannelRecord* channel = item ? data()->Devices().FindChannel(channelId) : nullptr;
    if (!item)
        return;
    // With both bits set the text is the label, the separator and the state; with one bit it is
    // that part alone, and with neither it is empty. A channel without a record has an empty label
    // part.
    QString text;
    if (m_displayBits & DeviceTreeTexts::kBitLabel) {
        text = channel ? DeviceTreeTexts::ChannelLabel(*channel) : QString();
        if (m_displayBits & DeviceTreeTexts::kBitTransmitter)
            text += DeviceTreeTexts::kSeparator + state;
    } else if (m_displayBits & DeviceTreeTexts::kBitTransmitter) {
        text = state;
    }
    item->setText(0, text);
}

void CTreeDeviceForm::ShowDeviceDisconnected(std::uint32_t address)
{
    QTreeWidgetItem* item = FindItemByData(address);
    if (!item)
        return;
    // The same call serves both kinds of device, so the registry decides which "lost" icon fits.
    m_tree->SetItemImage(item, data()->Devices().IsBaseUnitRegistered(address) ? kImageZqLost : kImageReceiverLost);
    m_tree->viewport()->update();
}

void CTreeDeviceForm::StoreTransmitterNames()
{
    CDataManager* d = data();
    // Copies the names shown in the tree back into the channel records. It has to run while the
    // items still carry them, so before the tree is rebuilt; onOnlineState keeps that order. An
    // empty tree or a missing data manager skips the loop.
    for (QTreeWidgetItem* i = m_tree->topLevelItemCount() ? m_tree->topLevelItem(0) : nullptr; i && d;
         i = m_tree->NextItem(i)) {
        if (!m_tree->IsChannelItem(i))
            continue;
        if (ChannelRecord* channel = d->Devices().FindChannel(std::int32_t(CViewTree::ItemData(i)))) {
            const QString name = DeviceTreeTexts::StoredTransmitterName(*channel, m_displayBits, i->text(0));
            platform::stringToAnsiField(name, channel->transmitterSettings.transmitterName);
        }
    }
}

void CTreeDeviceForm::ResendSelection()
{
    // Followers are cleared first and then told of the selected items one by one, so they end up
    // with just the present selection.
    announceClear(m_host);
    m_selectedCount = m_tree->GetSelectedCount();
    for (QTreeWidgetItem* i = m_tree->GetFirstSelectedItem(); i; i = m_tree->GetNextSelectedItem(i))
        m_tree->NotifyChannelSelection(i, kSyncSelectedRow);
}

// --- Messages ---

void CTreeDeviceForm::notifyPropertyList(std::int32_t channelId)
{
    // wParam the channel-record id of the channel whose state the list shows again.
    platform::sendMessage(m_host.PropertyListWnd(), WM_REFRESH_CHANNEL, platform::WParam(channelId), 0);
}

void CTreeDeviceForm::onReceiverConnection(int w, std::uint32_t address)
{
    // While settings are being loaded the message is dropped, not put off for later.
    if (m_host.IsLoadingSettings())
        return;
    QTreeWidgetItem* item = FindItemByData(address);
    const ReceiverRecord* receiver = data()->Devices().FindReceiver(address);
    // Without an item the rest is skipped, including the notice to the spectrum analyzer at the
    // end.
    if (!item)
        return;
    if (w == 0) {
        m_tree->SetItemImage(item, kImageReceiver);
    } else if (w == 1) {
        m_tree->SetItemImage(item, kImageReceiverLost);
        if (receiver) {
            std::int32_t ids[2];
            channelIdsOf(*receiver, ids);
            if (receiver->modelCode == kModelDezH07CK)
                for (std::int32_t id : ids)
                    platform::sendMessage(handle(), linkmsg::WM_CHANNEL_CONNECTION, 0, id);
            // The channels went down with their receiver, so the property list shows both again;
            // ids without a record are passed over.
            for (std::int32_t id : ids)
                if (data()->Devices().FindChannel(id))
                    notifyPropertyList(id);
        }
    }
    m_tree->viewport()->update();
    // Passes the state on unchanged, for a connection as well as for a loss.
    platform::sendMessage(m_host.SpectrumAnalyzerWnd(), linkmsg::WM_DEVICE_LIST_CHANGED, platform::WParam(w),
                          platform::LParam(address));
}

void CTreeDeviceForm::onBaseUnitConnection(int w, std::uint32_t address)
{
    if (m_host.IsLoadingSettings())
        return;
    QTreeWidgetItem* item = FindItemByData(address);
    if (item && w == 0)
        m_tree->SetItemImage(item, kImageZq);
    if (item && w == 1) {
        m_tree->SetItemImage(item, kImageZqLost);
        // Receivers in the slots are reached through the unit, so its loss is handled as a loss of
        // the receiver in each used slot. When the unit comes back (w of 0) the slot receivers are
        // not touched here.
        if (const BaseUnitRecord* unit = data()->Devices().FindBaseUnit(address))
            for (int s = 0; s < 3; ++s)
                if (unit->slotUsed[s])
                    onReceiverConnection(1, unit->slotAddresses[s]);
    }
    m_tree->viewport()->update();
}

void CTreeDeviceForm::onRemoteUnitConnection(int w, std::uint32_t address)
{
    if (m_host.IsLoadingSettings())
        return;
    if (QTreeWidgetItem* item = FindRemoteUnitItem(address)) {
        m_builder.SetRemoteUnitImage(item, w == 0 ? kImageZav : w == 1 ? kImageZavLost : kImageReceiver);
        m_remoteTree->viewport()->update();
    }
}

void CTreeDeviceForm::onChannelConnection(int w, std::int32_t channelId)
{
    if (!online())
        return;
    QTreeWidgetItem* item = FindItemByData(std::uint32_t(channelId));
    if (!item)
        return;
    // -1 means the channel does not belong to a base unit; its icon then stays as it is.
    const int p = data()->Devices().GetBaseUnitChannelPosition(channelId);
    if (p == -1)
        return;
    // Each position has two images, connected and then unconnected. Position 2 with w = 1 gives 2
    // * 2 + 1 = 5 places after kImageSlotCh1.
    m_tree->SetItemImage(item, 2 * p + kImageSlotCh1 + (w == 1 ? 1 : 0));
    m_tree->viewport()->update();
    if (data()->Devices().FindChannel(channelId))
        notifyPropertyList(channelId);
}

void CTreeDeviceForm::onOnlineState(int w)
{
    // Deleting is offered offline and searching online. Both follow the frame's state rather than
    // w.
    setButtonEnabled(kDelete, !online());
    setButtonEnabled(kSearch, online());
    if (w == 0) {
        // Offline ends a procedure's giving up: devices can be added again.
        setButtonEnabled(kAdd, true);
        // Has to come before the rebuild, which replaces the items these names are read from.
        StoreTransmitterNames();
        m_builder.RebuildDeviceTree(1);
        m_builder.ShowReceiversDisconnected();
        m_builder.FillRemoteUnitTree(kImageZavLost);
    } else if (w == 1) {
        m_builder.RebuildDeviceTree(0);
        m_builder.FillRemoteUnitTree(kImageZav);
    }
}

// Applies a selection notice to the device tree: 1 clears, 2 selects what lies below a device, 3
// selects and scrolls, 4 deselects, 5 scrolls, and 6 selects without scrolling. Types 2 to 6 need
// the item of the given value and change no selection when it is not found.
void CTreeDeviceForm::onSelectionSync(int type, std::uint32_t value)
{
    m_activeTree = m_tree;
    m_tree->setEcho(true);
    QTreeWidgetItem* item = type >= 2 && type <= 6 ? FindItemByData(value) : nullptr;
    switch (type) {
    case 1:
        for (QTreeWidgetItem* i = m_tree->GetFirstSelectedItem(); i; i = m_tree->GetNextSelectedItem(i))
            m_tree->SetItemSelection(i, false);
        m_tree->ForgetCurrent();
        setButtonEnabled(kInformation, false);
        setButtonEnabled(kProperty, false);
        break;
    case 2: {
        if (!item)
            break;
        // Goes over the whole tree and climbs from each item to its root, so channels under a slot
        // receiver count as below their base unit too. For a receiver with CH1 and CH2 both
        // channels get selected, the receiver itself is left as it is, and everything else is
        // deselected.
        for (QTreeWidgetItem* i = m_tree->topLevelItem(0); i; i = m_tree->NextItem(i)) {
            bool below = false;
            for (QTreeWidgetItem* p = i->parent(); p; p = p->parent())
                below = below || p == item;
            if (below)
                m_tree->SetItemSelection(i, true);
            else if (i != item)
                m_tree->SetItemSelection(i, false);
        }
        break;
    }
    case 3:
        if (!item)
            break;
        m_tree->SetItemSelection(item, true);
        // A collapsed parent would hide the newly selected channel.
        if (item->parent())
            item->parent()->setExpanded(true);
        m_tree->scrollToItem(item);
        m_tree->UpdateDeviceButtons();
        break;
    case 4:
        if (!item)
            break;
        m_tree->SetItemSelection(item, false);
        // A device must not stay selected once one of its channels has been deselected.
        if (item->parent())
            m_tree->SetItemSelection(item->parent(), false);
        m_tree->UpdateDeviceButtons();
        break;
    case 5:
        if (item)
            m_tree->scrollToItem(item);
        break;
    case 6:
        if (!item)
            break;
        m_tree->SetItemSelection(item, true);
        if (item->parent())
            item->parent()->setExpanded(true);
        m_tree->UpdateDeviceButtons();
        break;
    default: break;
    }
    m_tree->viewport()->update();
}


void CTreeDeviceForm::onRemoteTreeFocus()
{
    m_activeTree = m_remoteTree;
    onSelectionSync(kSelClear, 0);
    announceClear(m_host);
    // Set a second time because onSelectionSync has just made the device tree the active one.
    m_activeTree = m_remoteTree;
    QTreeWidgetItem* selected = m_remoteTree->selectedItems().value(0);
    // Online, a unit can be deleted only if its icon shows it as lost, and without a selection the
    // buttons stay as they are. Offline, both buttons simply follow whether something is selected.
    if (online()) {
        if (selected) {
            setButtonEnabled(kDelete, CViewTree::ItemImage(selected) == kImageZavLost);
            setButtonEnabled(kInformation, true);
        }
    } else {
        setButtonEnabled(kDelete, selected != nullptr);
        setButtonEnabled(kInformation, selected != nullptr);
    }
}

void CTreeDeviceForm::onRemoteTreeSelection()
{
    QTreeWidgetItem* selected = m_remoteTree->selectedItems().value(0);
    // The same rule as on focus: offline a selected unit may be deleted, online only a lost one.
    // An empty selection changes nothing.
    if (selected)
        setButtonEnabled(kDelete, !online() || CViewTree::ItemImage(selected) == kImageZavLost);
}

void CTreeDeviceForm::onDeviceBusy()
{
    // Acts only once the procedure has given up. Add is then disabled along with the rest, and
    // onOnlineState enables it again on going offline.
    if (!g_deviceProcedureGaveUp)
        return;
    for (int i = 0; i < 5; ++i)
        setButtonEnabled(i, false);
    if (online())
        m_host.OnOnlineMonitoring();
}

void CTreeDeviceForm::expandAll(bool expand)
{
    m_activeTree = m_tree;
    // itemBelow steps through visible items, so the order matters: expanding an item first makes
    // its children the next ones visited, and the walk reaches every level. When collapsing, the
    // children vanish at once, so nested items keep their own state.
    for (QTreeWidgetItem* i = m_tree->topLevelItemCount() ? m_tree->topLevelItem(0) : nullptr; i;
         i = m_tree->itemBelow(i))
        i->setExpanded(expand);
}

platform::Result CTreeDeviceForm::onMessage(platform::Message& m)
{
    // The handlers below use data() without a check of their own and rely on this one.
    if (!data()) // the frame is going
        return 0;
    const int w = int(m.wParam);
    // lParam is read in two ways: as a device address for most messages, and as a signed channel
    // id where channels are concerned.
    const auto address = std::uint32_t(m.lParam);
    // Can be null, which is why the branches for a changed address test it before use.
    const AddressChange* change = m.payloadAs<AddressChange>();
    switch (m.id) {
    case linkmsg::WM_RECEIVER_CONNECTION: onReceiverConnection(w, address); return 0;
    case linkmsg::WM_ZQ_CONNECTION: onBaseUnitConnection(w, address); return 0;
    case linkmsg::WM_ZAV_CONNECTION: onRemoteUnitConnection(w, address); return 0;
    case linkmsg::WM_CHANNEL_CONNECTION: onChannelConnection(w, std::int32_t(m.lParam)); return 0;
    case WM_ONLINE_STATE_CHANGED: onOnlineState(w); return 0;
    case WM_REBUILD_DEVICE_TREE:
        setButtonEnabled(kDelete, !online());
        setButtonEnabled(kSearch, online());
        m_builder.RebuildDeviceTree(1);
        m_builder.FillRemoteUnitTree(kImageZavLost);
        return 0;
    case linkmsg::WM_DEVICE_LIST_CHANGED:
        if (w == kDeviceListAdded) {
            m_builder.AddReceiverItem(address);
        } else if (w == kDeviceListRemove) {
            // The record goes first and the item after it; a device without an item is still
            // unregistered.
            m_commands.UnregisterReceiver(address);
            if (QTreeWidgetItem* item = FindItemByData(address))
                m_tree->DeleteItem(item);
        } else if (w == kDeviceListUpdated && change) {
            m_builder.ChangeReceiverItemAddress(change->oldAddress, change->newAddress);
        }
        m_tree->ForgetCurrent();
        return 0;
    case WM_ZQ_LIST_CHANGED:
        if (w == 0) {
            m_builder.AddBaseUnitItem(address);
        } else if (w == 1) {
            m_commands.UnregisterBaseUnit(address);
            if (QTreeWidgetItem* item = FindItemByData(address))
                m_tree->DeleteItem(item);
        } else if (w == 2 && change) {
            m_builder.ChangeBaseUnitItemAddress(change->oldAddress, change->newAddress);
        }
        m_tree->ForgetCurrent();
        return 0;
    case WM_ZAV_LIST_CHANGED:
        if (w == 0) {
            m_builder.RebuildRemoteUnitTree();
        } else if (w == 1) {
            // The item goes only if unregistering succeeded. Deleting it takes it out of the tree,
            // and a null result from the search does no harm.
            if (m_commands.UnregisterRemoteUnit(address))
                delete FindRemoteUnitItem(address);
        } else if (w == 2 && change) {
            m_builder.ChangeRemoteUnitItemAddress(change->oldAddress, change->newAddress);
        }
        return 0;
    case WM_SELECTION_SYNC: onSelectionSync(w, address); return 0;
    case WM_TREE_EXPAND_ALL: expandAll(w == 1); return 0;
    case WM_TREE_DELETE_ENABLE:
        m_activeTree = m_tree;
        // After a procedure has given up, selection changes must not bring back the buttons that
        // onDeviceBusy disabled.
        if (!g_deviceProcedureGaveUp)
            setButtonEnabled(kDelete, w != 0);
        return 0;
    case WM_TREE_DEVICE_BUTTONS_ENABLE:
        m_activeTree = m_tree;
        if (!g_deviceProcedureGaveUp) {
            setButtonEnabled(kInformation, w != 0);
            setButtonEnabled(kProperty, w != 0);
        }
        return 0;
    case WM_DEVICE_BUSY: onDeviceBusy(); return 0;
    case WM_DISPLAY_SETTING_RELOAD:
        m_displayBits = g_displaySettings.deviceList;
        m_builder.ApplyChannelLabels();
        return 0;
    case WM_DISPLAY_SETTING_PREVIEW:
        // A preview changes this pane's copy and not the stored setting, so a later
        // WM_DISPLAY_SETTING_RELOAD undoes it.
        m_displayBits = std::uint8_t(m.lParam);
        m_builder.ApplyChannelLabels();
        return 0;
    default: return 0;
    }
}

void CTreeDeviceForm::onTimer(int id)
{
    if (id != kRepaintTimer)
        return;
    for (CThemeButton* b : m_buttons)
        b->update();
    m_tree->viewport()->update();
    m_remoteTree->viewport()->update();
    stopTimer(kRepaintTimer);
}
