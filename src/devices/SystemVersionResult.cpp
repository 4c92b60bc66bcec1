/*
 * Fills and shows a dialog of device types, addresses, names and versions taken from the records
 * in the data manager. The constructor creates both lists and the OK button and fits them to the
 * screen; Build then empties and refills the lists, so it can run again on the same dialog. The
 * free functions turn one record into cell texts, with NO DATA where a connection is not confirmed
 * or a block is not marked valid, and Rows appends those texts to a list. Height lost on a low
 * screen is kept in m_shift, which fitInto sets and paintEvent uses to place the lower caption.
 */
#include "devices/SystemVersionResult.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/IpAddressEdit.h"
#include "controls/WholeWindow.h"
#include "controls/XListCtrlChPlan.h"
#include "devices/DeviceFrame.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"
#include "platform/AnsiText.h"

#include <QPaintEvent>

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <arpa/inet.h>

#include <algorithm>

using platform::ansiFieldToString;

namespace {

const QString kNoData = QStringLiteral("NO DATA");
constexpr std::uint8_t kTransmitterInfoValid = 1;
constexpr std::uint8_t kTransmitterDataValid = 3;
// A remote unit's firmware below this is shown "Old".
constexpr double kRemoteUnitCurrentVersion = 1.4;

QString dotted(std::uint32_t networkOrder)
{
    return IpAddressEdit::toDotted(ntohl(networkOrder));
}

// The device's name, or its address in angle brackets when it has none.
QString deviceName(const char (&name)[16], std::uint32_t address)
{
    const QString text = ansiFieldToString(name).trimmed();
    return text.isEmpty() ? QStringLiteral("<") + dotted(address) + QStringLiteral(">") : text;
}

bool connected(const CMMSocket* socket)
{
    // A null socket counts as not connected, so lookup results can be passed in unchecked. A
    // socket whose custom setting is not yet confirmed counts as not connected too.
    return socket && socket->customSettingConfirmed();
}

QString transmitterName(const ChannelRecord& c, bool receiverConnected)
{
    // The record can exist without a connection, so this test comes before its blocks are read.
    if (!receiverConnected)
        return kNoData;
    // A valid information block wins over the status block, and its name is returned even if it is
    // empty.
    if (c.transmitterInformation.kind == kTransmitterInfoValid)
        return ansiFieldToString(c.transmitterInformation.name);
    const TransmitterStatusBlock& t = c.transmitterStatus;
    // The low four bits of status0 have to be zero; the high four are ignored. A status0 of 0x20
    // passes, 0x21 gives NO DATA.
    if ((t.status0 & 0x0F) != 0 || t.status3 != kTransmitterDataValid)
        return kNoData;
    switch (t.status4) {
    case 0: return QStringLiteral("SLEEP");
    case 1: return ansiFieldToString(t.transmitterLabel);
    default: return kNoData;
    }
}

QString transmitterVersion(const ChannelRecord& c)
{
    if (c.transmitterInformation.kind != kTransmitterInfoValid)
        return kNoData;
    const QString version = ansiFieldToString(c.transmitterInformation.version);
    // An exact text comparison, not a numeric one: "0.01" turns into "Old", while "0.010" would be
    // shown as it is.
    return version == QStringLiteral("0.01") ? QStringLiteral("Old") : version;
}

// Appends rows to a list it holds by reference, so the list has to outlive it; Build and pad use
// it as a short-lived local.
class Rows {
public:
    explicit Rows(CXListCtrlChPlan& list) : m_list(list) {}
    void add(const QStringList& cells)
    {
        // The count before the insertion is the index of the new last row. value(0) of an empty
        // list is an empty string, which lets pad add blank rows with add({}).
        const int row = m_list.GetItemCount();
        m_list.InsertItem(row, cells.value(0), xlist::kEnabledText, xlist::kEnabledBack);
        // Runs over the list's columns rather than the cells: a short row still gets its colours
        // in the remaining columns, and cells beyond the last column are dropped.
        for (int c = 0; c < m_list.GetColumnCount(); ++c)
            m_list.SetItemTextAndColors(row, c, c < cells.size() ? &cells[c] : nullptr, xlist::kEnabledText,
                                        xlist::kEnabledBack);
    }

private:
    CXListCtrlChPlan& m_list;
};

// A receiver's row and its two channel rows.
void addReceiver(Rows& rows, DeviceFrame& frame, std::uint32_t address)
{
    const CDataManager& data = *frame.GetDataManager();
    const ReceiverRecord* rx = data.Devices().FindReceiver(address);
    // An address without a record adds no row, so Build can pass slot addresses without looking
    // them up first.
    if (!rx)
        return;
    const bool isConnected = connected(frame.GetSocketManager()->FindReceiverSocket(address));
    // The cells follow the column order set in the constructor. The two empty ones are CH and
    // Transmitter Type, which the channel rows fill instead.
    rows.add({GetModelName(rx->modelCode), dotted(address), QString(), QString(),
              deviceName(rx->receiverBlock.name, address),
              isConnected ? data.GetDeviceVersionText(address, kAddressReceiver) : kNoData});
    const std::int32_t ids[2] = {rx->channelIds[0], rx->channelIds[1]}; // packed: copied out
    for (int ch = 0; ch < 2; ++ch) {
        const ChannelRecord* c = data.Devices().FindChannel(ids[ch]);
        // A missing channel loses its own row and the other keeps its number: with the first id
        // unknown, the list shows CH2 alone.
        if (!c)
            continue;
        rows.add({QString(), QString(), QStringLiteral("CH%1").arg(ch + 1),
                  ansiFieldToString(c->transmitterType.typeName), transmitterName(*c, isConnected),
                  transmitterVersion(*c)});
    }
}

} // namespace

CSystemVersionResult::CSystemVersionResult(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("System version"));
    // These are the full-height positions. fitInto repeats 413, 610 and the width of 693, so a
    // change here has to be made there as well.
    m_receivers = makeList(kReceiverListId, QRect(9, 33, 693, kReceiverListHeight));
    m_remotes = makeList(kRemoteListId, QRect(9, 413, 693, 184));
    // The widths of both lists add up to the list width: 110 + 95 + 66 + 110 + 130 + 182 = 693
    // here, and 110 + 95 + 150 + 338 = 693 for the remote units.
    m_receivers->InsertColumn(0, g_location == 1 ? QStringLiteral("Type") : QStringLiteral("Receiver Type"),
                              Qt::AlignLeft, 110);
    m_receivers->InsertColumn(1, QStringLiteral("IP Address"), Qt::AlignLeft, 95);
    m_receivers->InsertColumn(2, QStringLiteral("CH"), Qt::AlignLeft, 66);
    m_receivers->InsertColumn(3, QStringLiteral("Transmitter Type"), Qt::AlignLeft, 110);
    m_receivers->InsertColumn(4, QStringLiteral("Name"), Qt::AlignLeft, 130);
    m_receivers->InsertColumn(5, QStringLiteral("Version"), Qt::AlignLeft, 182);
    m_remotes->InsertColumn(0, QStringLiteral("Type"), Qt::AlignLeft, 110);
    m_remotes->InsertColumn(1, QStringLiteral("IP Address"), Qt::AlignLeft, 95);
    m_remotes->InsertColumn(2, QStringLiteral("Name"), Qt::AlignLeft, 150);
    m_remotes->InsertColumn(3, QStringLiteral("Version"), Qt::AlignLeft, 338);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setGeometry(605, 610, 100, 26);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // The whole window centred over the owner.
    const QPoint centre = placement::ownerCentre(parent);
    // Has to follow the creation of both lists and the button, since fitInto moves or resizes all
    // three.
    fitInto(centre);
    // The callback captures the centre by value, so it does not depend on this constructor's local
    // variable.
    placement::centreWhole(*this, centre, [this, centre] { fitInto(centre); });
}

void CSystemVersionResult::fitInto(QPoint centre)
{
    // A work area lower than the window takes the difference from the
    // receiver list (it scrolls), down to a few rows; what is below it moves up.
    const int room = placement::clientRoom(centre, placement::expectedFrameMargins(*this)).height();
    // With room for 600, m_shift is 670 - 600 = 70 and the receiver list is 264 high. The limit is
    // 334 - 134 = 200, so the dialog does not get lower than 470; room for more than 670 gives 0.
    m_shift = std::clamp(kHeight - room, 0, kReceiverListHeight - kShortestReceiverList);
    setFixedSize(724, kHeight - m_shift);
    m_receivers->resize(693, kReceiverListHeight - m_shift);
    m_remotes->move(9, 413 - m_shift);
    m_ok->move(605, 610 - m_shift);
    // paintEvent places the "Others" caption by m_shift, so a new shift needs a repaint.
    update();
}

CXListCtrlChPlan* CSystemVersionResult::makeList(int id, const QRect& geometry)
{
    // The dialog is the parent and so deletes the list with itself.
    auto* list = new CXListCtrlChPlan(false, this);
    list->setObjectName(QString::number(id));
    list->setGeometry(geometry);
    list->painter().SetGridLines(true);
    list->SetRowHeight(kRowHeight);
    list->SetBkColor(xlist::kEnabledBack);
    return list;
}

void CSystemVersionResult::Build(DeviceFrame& frame)
{
    const CDataManager& data = *frame.GetDataManager();
    const CMSocketManager& sockets = *frame.GetSocketManager();
    // Painting is held off while the rows are replaced. There must be no early return before the
    // matching setUpdatesEnabled(true), or the list would stay frozen.
    m_receivers->setUpdatesEnabled(false);
    m_receivers->DeleteAllItems();
    Rows receivers(*m_receivers);
    for (int i = 0; i < g_receiverCount; ++i) {
        const ReceiverRecord* rx = data.Devices().FindReceiver(g_receiverIps[i]);
        // Receivers of this model are left out here; they get a row only through the slots of a
        // base unit below.
        if (rx && rx->modelCode != kModelDezH07CK)
            addReceiver(receivers, frame, g_receiverIps[i]);
    }
    for (int i = 0; i < g_baseUnitCount; ++i) {
        const std::uint32_t address = g_baseUnitIps[i];
        const BaseUnitRecord* unit = data.Devices().FindBaseUnit(address);
        if (!unit)
            continue;
        receivers.add({GetModelName(unit->modelCode), dotted(address), QString(), QString(),
                       deviceName(unit->baseUnitBlock.name, address),
                       connected(sockets.FindZqSocket(address)) ? data.GetDeviceVersionText(address, kAddressBaseUnit)
                                                                 : kNoData});
        const std::uint32_t slots_[3] = {unit->slotAddresses[0], unit->slotAddresses[1], unit->slotAddresses[2]};
        // slotUsed decides whether a slot counts, not the address stored in it. The slot's
        // receiver and its channels come directly under their base unit.
        for (int s = 0; s < 3; ++s)
            if (unit->slotUsed[s])
                addReceiver(receivers, frame, slots_[s]);
    }
    pad(*m_receivers);
    m_receivers->setUpdatesEnabled(true);

    m_remotes->setUpdatesEnabled(false);
    m_remotes->DeleteAllItems();
    Rows remotes(*m_remotes);
    for (int i = 0; i < g_remoteUnitCount; ++i) {
        const std::uint32_t address = g_remoteUnitIps[i];
        const RemoteUnitRecord* unit = data.Devices().FindRemoteUnit(address);
        QString version = kNoData;
        // Without a confirmed connection the version stays NO DATA. Connected but without a
        // record, the text is empty, does not parse, and the unit is shown as "Old".
        if (connected(sockets.FindZavSocket(address))) {
            const QString second = unit ? ansiFieldToString(reinterpret_cast<const char*>(unit->versionInfo[0]), 8)
                                        : QString();
            bool number = false;
            const double value = second.trimmed().toDouble(&number);
            // The text is compared as a decimal number, so "1.40" passes, while "1.39", "1.10" and
            // text that is not a number give "Old".
            version = unit && number && value >= kRemoteUnitCurrentVersion
                          ? data.GetDeviceVersionText(address, kAddressRemoteUnit)
                          : QStringLiteral("Old");
        }
        // Stands in for the name when there is no record, so deviceName falls back to the address.
        // It has 16 characters because deviceName takes a reference to an array of just that size.
        static const char kNoName[16] = {};
        remotes.add({QStringLiteral("ZAV-51"), dotted(address), deviceName(unit ? unit->name : kNoName, address),
                     version});
    }
    pad(*m_remotes);
    m_remotes->setUpdatesEnabled(true);
}

void CSystemVersionResult::pad(CXListCtrlChPlan& list)
{
    // A list 184 high under a header of 24 has 160 / 25 = 6 full rows, so it is filled up to 8. A
    // list lower than its header counts as 0 rows, and one that is already long enough gets none.
    const int page = std::max(0, (list.height() - list.horizontalHeader()->sizeHint().height()) / kRowHeight);
    Rows rows(list);
    while (list.GetItemCount() < page + 2)
        rows.add({});
}

void CSystemVersionResult::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), theme::kBackground);
    theme::drawFrame3d(p, rect().adjusted(0, 0, -1, -1));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(192, 192, 192));
    const QFontMetrics metrics(font);
    // drawText takes the baseline at this point, so the ascent is added to put the top of the text
    // at y = 10.
    p.drawText(QPoint(13, 10 + metrics.ascent()), g_location == 1
                                                      ? QStringLiteral("Receivers, Transmitters and Base units")
                                                      : QStringLiteral("Receivers and Transmitters"));
    // Moves with the remote list: 385 - m_shift stays 28 pixels above the list's top at 413 -
    // m_shift.
    p.drawText(QPoint(13, 385 - m_shift + metrics.ascent()), QStringLiteral("Others"));
}
