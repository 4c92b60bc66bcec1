/*
 * Lets the user add, change and delete entries of the global omit table, with a list widget
 * showing it. Each confirmed change goes straight into g_omitIps, so Close has nothing to apply or
 * undo. The table is in network byte order and sorted, while the add and edit dialogs work in host
 * order, so addresses are converted at that border. After an add or edit the list is refilled from
 * the table; a delete takes out the one row instead.
 */
#include "devices/IPAddrListEdit1.h"

#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "devices/IPAddrAdd.h"
#include "devices/IPAddrEdit.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "platform/ModalSeam.h"

#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <arpa/inet.h>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Omit IP address list");

void inform(const QString& text)
{
    ShowMessageBox(text, kCaption, MsgIconInformation, MsgButtonsOk);
}

std::uint32_t parseDotted(const QString& text)
{
    std::uint32_t host = 0;
    // Each part pushes the earlier ones up a byte, so 1, 2, 3 and 4 give 0x01020304 before the
    // conversion. A part that is no number counts as 0, and values above 255 become 255.
    for (const QString& part : text.split(QLatin1Char('.')))
        host = (host << 8) | std::uint32_t(std::clamp(part.toInt(), 0, 255));
    return htonl(host);
}

} // namespace

CIPAddrListEdit1::CIPAddrListEdit1(const CMSocketManager& sockets, QWidget* parent)
    : QDialog(parent), m_sockets(sockets)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(kCaption);
    setFixedSize(kSize);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kListId));
    m_list->setGeometry(22, 23, 185, 82);
    m_list->setStyleSheet(QStringLiteral("QListWidget { color: rgb(215,215,215); background: rgb(22,22,22); }"));
    // One row per button keeps id, text, place and handler together; Close stays apart because it
    // goes to QDialog's own accept.
    const struct {
        int id;
        const char* text;
        QRect geometry;
        void (CIPAddrListEdit1::*handler)();
    } buttons[] = {
        {kAddId, "Add", QRect(20, 110, 60, 26), &CIPAddrListEdit1::OnAdd},
        {kEditId, "Edit", QRect(84, 110, 60, 26), &CIPAddrListEdit1::OnEdit},
        {kDeleteId, "Delete", QRect(148, 110, 60, 26), &CIPAddrListEdit1::OnDelete},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::number(b.id));
        button->setGeometry(b.geometry);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("1"));
    close->setGeometry(65, 160, 100, 26);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refill();
}

QPushButton* CIPAddrListEdit1::button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void CIPAddrListEdit1::refill()
{
    // Clearing also drops the selection, so after a refill the user has to select again before
    // Edit or Delete.
    m_list->clear();
    for (int i = 0; i < g_omitIpCount; ++i)
        m_list->addItem(IpAddressEdit::toDotted(ntohl(g_omitIps[i])));
}

bool CIPAddrListEdit1::registeredAsReceiverOrRemoteUnit(std::uint32_t address) const
{
    // Asks the open sockets rather than the address tables, and expects network byte order.
    return m_sockets.FindZavSocket(address) || m_sockets.FindReceiverSocket(address);
}

bool CIPAddrListEdit1::selectedAddress(std::uint32_t& address)
{
    if (m_list->count() == 0) {
        inform(QStringLiteral("There is no IP Address."));
        return false;
    }
    const QListWidgetItem* item = m_list->currentItem();
    // The current item can be unselected, so both are tested. The output is written only when true
    // is returned.
    if (!item || !item->isSelected()) {
        inform(QStringLiteral("Please select one from IP Address list."));
        return false;
    }
    address = parseDotted(item->text());
    return true;
}

void CIPAddrListEdit1::OnAdd()
{
    CIPAddrAdd add(this);
    if (platform::ModalSeam::exec(add) != QDialog::Accepted)
        return;
    const std::uint32_t address = htonl(add.m_address);
    // All checks run after the dialog has closed, so a refused address means starting again with
    // Add.
    if (registeredAsReceiverOrRemoteUnit(address)) {
        inform(QStringLiteral("Inputted IP Address exist already in DEZ/ZAV IP List\nPlease input another IP Address."));
        return;
    }
    if (IsOmitAddress(address)) {
        inform(QStringLiteral("Inputted IP Address exists already in Omit IP List\nPlease input another IP Address."));
        return;
    }
    // The table has no place beyond its 256 entries.
    if (g_omitIpCount >= kAddressTableSize) {
        inform(QStringLiteral("Up to %1 IP Addresses can be registered to Omit IP address list.").arg(kAddressTableSize));
        return;
    }
    g_omitIps[g_omitIpCount++] = address;
    // Appending breaks the order, so the table is sorted before the list is filled from it.
    SortIpAddresses(g_omitIps, g_omitIpCount);
    refill();
    update();
}

void CIPAddrListEdit1::OnEdit()
{
    std::uint32_t old = 0;
    if (!selectedAddress(old))
        return;
    CIPAddrEdit edit(this);
    edit.m_address = ntohl(old);
    if (platform::ModalSeam::exec(edit) != QDialog::Accepted)
        return;
    const std::uint32_t address = htonl(edit.m_address);
    if (registeredAsReceiverOrRemoteUnit(address)) {
        inform(QStringLiteral("Inputted IP Address exists already in DEZ/ZAV IP List\nPlease input another IP Address."));
        return;
    }
    if (IsOmitAddress(address)) {
        inform(QStringLiteral("Inputted IP Address exists already in Omit List\nPlease input another IP Address."));
        return;
    }
    // Replaces by value, not by row, so the count stays the same and nothing happens if the old
    // address has left the table. The new value may belong elsewhere, hence the sort.
    std::replace(g_omitIps, g_omitIps + g_omitIpCount, old, address);
    SortIpAddresses(g_omitIps, g_omitIpCount);
    refill();
    update();
}

void CIPAddrListEdit1::OnDelete()
{
    std::uint32_t address = 0;
    if (!selectedAddress(address))
        return;
    if (ShowMessageBox(QStringLiteral("Delete selected Omit IP Address OK?"), kCaption, MsgIconQuestion,
                       MsgButtonsOkCancel)
        != 1)
        return;
    // takeItem hands over ownership of the row, so it has to be deleted here.
    delete m_list->takeItem(m_list->currentRow());
    std::uint32_t* end = g_omitIps + g_omitIpCount;
    std::uint32_t* found = std::find(g_omitIps, end, address);
    if (found == end)
        return;
    // Closes the gap and keeps the order, so no sort or refill is needed: deleting A from A, B, C
    // gives B, C, C, and the next line zeroes the last place and lowers the count to 2.
    std::move(found + 1, end, found);
    g_omitIps[--g_omitIpCount] = 0;
}

void CIPAddrListEdit1::paintEvent(QPaintEvent*)
{
    paintOmitDialogPanel(*this);
    // The panel's own painter has ended with that call; two painters must not be active on one
    // widget.
    QPainter p(this);
    p.setPen(QColor(22, 22, 22));
    // With a one pixel pen drawRect reaches one pixel past the rectangle's right and bottom, so
    // the outline runs from (20, 21) to (209, 107), around the list at (22, 23) to (206, 104).
    p.drawRect(QRect(QPoint(20, 21), QPoint(208, 106)));
}
