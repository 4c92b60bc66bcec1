/*
 * Lists the channels of the known receivers in a grid and lets the user edit or copy their labels.
 * Each row carries a pointer to its channel record, which the timer uses to refresh names and OK
 * uses to store the label. Edits live only in the grid until accept writes them into the records'
 * file blocks and then notifies the panes. The records must therefore stay in place while the
 * dialog is open.
 */
#include "app/OptRecvChLabelSet.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/ShellGlobals.h"
#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/PaneMessages.h"
#include "controls/XListCtrlChPlan.h"
#include "devices/DeviceTreeTexts.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "platform/AnsiText.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>

#include <cstring>

namespace {


// A COLORREF keeps red in its lowest byte and blue in its third, so 0xD6D7D7 below has red 215 and
// blue 214.
constexpr COLORREF kNumberText = 0xD7D7D7;   // RGB(215, 215, 215)
constexpr COLORREF kNumberBack = 0x5B5B5B;   // RGB(91, 91, 91)
constexpr COLORREF kRowText = 0xD6D7D7;      // RGB(215, 215, 214)
constexpr COLORREF kChannelText = 0xD7D7D7;  // RGB(215, 215, 215)
constexpr COLORREF kFirstBack = 0x3B3B3B;    // RGB(59, 59, 59)
constexpr COLORREF kSecondBack = 0x303030;   // RGB(48, 48, 48)
constexpr int kLabelEditStyle = 0x500001C0;
constexpr int kLabelBytes = 16;
// Offsets into a channel's file block: the address fills bytes 1 to 4, the id byte 5 and the label
// bytes 6 to 21. Moving one of them changes where existing labels are looked for.
constexpr int kFileBlockAddress = 1;
constexpr int kFileBlockId = 5;
constexpr int kFileBlockLabel = 6;

const QString kSleep = QStringLiteral("<SLEEP>");
const QString kNoData = QStringLiteral("<NO DATA>");

// A receiver without a name is shown by its dotted address in angle brackets, so the text still
// tells receivers apart.
QString receiverName(const ReceiverRecord& r)
{
    const QString name = platform::ansiFieldToString(r.receiverBlock.name);
    return name.isEmpty() ? QLatin1Char('<') + DeviceTreeTexts::DottedAddress(r.address) + QLatin1Char('>') : name;
}

QString transmitterName(const ChannelRecord& c)
{
    return platform::ansiFieldToString(c.transmitterSettings.transmitterName);
}

// Copies the bytes out rather than casting the field, which needs no particular alignment or
// element type. `k` must be 0 or 1.
std::int32_t channelIdOf(const ReceiverRecord& r, int k)
{
    std::int32_t ids[2];
    std::memcpy(ids, r.channelIds, sizeof ids);
    return ids[k];
}

} // namespace

COptRecvChLabelSet::COptRecvChLabelSet(CMainFrame& frame, QWidget* parent)
    : QDialog(parent ? parent : &frame), m_frame(frame)
{
    setObjectName(QStringLiteral("210"));
    setWindowTitle(QStringLiteral("Receiver CH Label Settings"));
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(637, 591);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);

    auto* copy = new QPushButton(QStringLiteral("Copy all Transmitter Name to Label"), this);
    copy->setObjectName(QStringLiteral("1596"));
    copy->setGeometry(262, 99, 357, 26);
    connect(copy, &QPushButton::clicked, this, &COptRecvChLabelSet::CopyTransmitterNames);

    m_grid = new CXListCtrlChPlan(false, this);
    m_grid->setObjectName(QStringLiteral("1597"));
    m_grid->setGeometry(14, 127, 603, 376);
    m_grid->InsertColumn(kColumnNumber, QString(), Qt::AlignHCenter, 27);
    m_grid->InsertColumn(kColumnReceiver, QStringLiteral("Receiver Name"), Qt::AlignLeft, 180);
    m_grid->InsertColumn(kColumnChannel, QStringLiteral("CH"), Qt::AlignLeft, 40);
    m_grid->InsertColumn(kColumnTransmitter, QStringLiteral("Transmitter Name"), Qt::AlignLeft, 180);
    m_grid->InsertColumn(kColumnLabel, QStringLiteral("Label Name"), Qt::AlignLeft, 176);
    m_grid->painter().SetGridLines(true);
    m_grid->SetRowHeight(19);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(399, 525, 108, 26);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(509, 525, 108, 26);
    connect(ok, &QPushButton::clicked, this, &COptRecvChLabelSet::accept);
    connect(cancel, &QPushButton::clicked, this, &COptRecvChLabelSet::reject);

    addRows();
    connect(&m_refresh, &QTimer::timeout, this, &COptRecvChLabelSet::RefreshFromDevices);
    // Offline there is nothing to follow, so the names stay as addRows put them.
    if (g_online != 0)
        m_refresh.start(kRefreshMs);
}

void COptRecvChLabelSet::addRows()
{
    // Without a data manager the grid stays empty.
    CDataManager* data = m_frame.devices().GetDataManager();
    if (!data)
        return;
    // Adds up to two rows for one receiver. An unknown address adds nothing, and a channel id
    // without a record is passed over, so a receiver with only its second channel known gets a
    // single CH2 row.
    auto addReceiver = [&](std::uint32_t address) {
        ReceiverRecord* r = data->Devices().FindReceiver(address);
        if (!r)
            return;
        for (int k = 0; k < 2; ++k)
            if (ChannelRecord* c = data->Devices().FindChannel(channelIdOf(*r, k)))
                addRow(*c, address, k);
    };
    for (int i = 0; i < g_receiverCount; ++i) {
        const ReceiverRecord* r = data->Devices().FindReceiver(g_receiverIps[i]);
        // Receivers of this model are left out here; the ones held in base unit slots are added by
        // the loop below.
        if (r && r->modelCode != kModelDezH07CK)
            addReceiver(g_receiverIps[i]);
    }
    // The portable receivers follow, by base unit and slot.
    for (int i = 0; i < g_baseUnitCount; ++i) {
        const BaseUnitRecord* unit = data->Devices().FindBaseUnit(g_baseUnitIps[i]);
        if (!unit)
            continue;
        for (int slot = 0; slot < 3; ++slot)
            if (unit->slotUsed[slot])
                addReceiver(unit->slotAddresses[slot]);
    }
}

// Appends one row and fills its cells from the records. `channelIndex` is 0 or 1 and decides both
// the CH text and the shade of the row.
void COptRecvChLabelSet::addRow(ChannelRecord& channel, std::uint32_t receiver, int channelIndex)
{
    const ReceiverRecord* r = m_frame.devices().GetDataManager()->Devices().FindReceiver(receiver);
    const int row = m_grid->GetItemCount();
    std::int32_t pageRow = 0;
    // The page row counts from zero and the display from one: 0 becomes \" 1\" with a leading
    // space, 9 becomes \"10\".
    std::memcpy(&pageRow, &channel.pageRows[0], sizeof pageRow);
    const int number = pageRow + 1;
    const QString numberText = number < 10 ? QStringLiteral(" %1").arg(number) : QString::number(number);
    m_grid->InsertItem(row, numberText, kNumberText, kNumberBack);
    // rowChannel casts this pointer back, so the object of a row must be a ChannelRecord and
    // nothing else.
    m_grid->SetRowObject(row, &channel, channel.id);
    const COLORREF back = channelIndex == 0 ? kFirstBack : kSecondBack;
    m_grid->SetItemTextAndColors(row, kColumnNumber, &numberText, kNumberText, kNumberBack);
    // An unknown receiver gives an empty name, and CopyTransmitterNames skips such rows.
    const QString name = r ? receiverName(*r) : QString();
    m_grid->SetItemTextAndColors(row, kColumnReceiver, &name, kRowText, back);
    const QString ch = channelIndex == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2");
    m_grid->SetItemTextAndColors(row, kColumnChannel, &ch, channelIndex == 0 ? kChannelText : kRowText, back);
    QString tx = transmitterName(channel);
    // Offline the stored name is shown as it is. Online it appears only while the battery data is
    // valid; otherwise a power save value of 3 gives <SLEEP> and 0 gives <NO DATA>.
    if (g_online != 0) {
        const TransmitterSettingsBlock& t = channel.transmitterSettings;
        tx = t.batteryValid == 1 ? tx : t.powerSave == 3 ? kSleep : kNoData;
    }
    m_grid->SetItemTextAndColors(row, kColumnTransmitter, &tx, kRowText, back);
    // The label comes from the file block, the same bytes that accept writes. The length is passed
    // because the field is 16 bytes wide.
    m_grid->SetItemText(row, kColumnLabel,
                        platform::ansiFieldToString(reinterpret_cast<const char*>(channel.fileBlock) + kFileBlockLabel,
                                                    kLabelBytes));
    m_grid->SetCellEdit(row, kColumnLabel, 1, kLabelEditStyle);
}

// The result may be null, so callers have to test it.
ChannelRecord* COptRecvChLabelSet::rowChannel(int row) const
{
    return static_cast<ChannelRecord*>(m_grid->GetRowObject(row));
}

// Runs on each timer tick and goes from a row's channel id back to its receiver, so names changed
// on the devices show up here. The label column is left alone, which keeps edits in progress
// intact.
void COptRecvChLabelSet::RefreshFromDevices()
{
    CDataManager* data = m_frame.devices().GetDataManager();
    for (int row = 0; data && row < m_grid->GetItemCount(); ++row) {
        const ChannelRecord* channel = rowChannel(row);
        // An address of 0 means that no receiver was found for the channel.
        const std::uint32_t address = channel ? data->Devices().FindReceiverIpByChannel(channel->id) : 0;
        const ReceiverRecord* r = address ? data->Devices().FindReceiver(address) : nullptr;
        if (!r)
            break;
        const QString name = receiverName(*r);
        // Cells are written only when their text differs; otherwise every tick, ten a second,
        // would set them all again.
        if (m_grid->GetCellText(row, kColumnReceiver) != name)
            m_grid->SetItemText(row, kColumnReceiver, name);
        // A disconnected receiver still gets its own name updated above, but its transmitter cell
        // keeps the last text shown.
        if (m_frame.devices().IsReceiverDisconnected(address))
            continue;
        const TransmitterSettingsBlock& t = channel->transmitterSettings;
        const QString tx = t.batteryValid == 1 ? transmitterName(*channel)
                           : (t.powerSave == 0 || t.powerSave == 1) ? kNoData
                                                                     : kSleep;
        if (m_grid->GetCellText(row, kColumnTransmitter) != tx)
            m_grid->SetItemText(row, kColumnTransmitter, tx);
    }
}

void COptRecvChLabelSet::CopyTransmitterNames()
{
    // The open edit is committed before its control closes. Rows that the loop skips then keep the
    // typed label, while the others take the transmitter name.
    if (m_grid->editors().shownEditBox())
        m_grid->commits().editBoxChange();
    m_grid->CloseInPlaceControls();
    for (int row = 0; row < m_grid->GetItemCount(); ++row) {
        if (m_grid->GetCellText(row, kColumnReceiver).isEmpty())
            continue;
        const QString tx = m_grid->GetCellText(row, kColumnTransmitter);
        // These texts report a state and are not names, so the row keeps its label. An empty
        // transmitter name is not among them and does clear the label.
        if (tx == kSleep || tx == kNoData || tx == QLatin1String("SLEEP") || tx == QLatin1String("NO DATA"))
            continue;
        m_grid->SetItemText(row, kColumnLabel, tx);
    }
}

void COptRecvChLabelSet::accept()
{
    // Stopped first, so that no tick changes the grid while its rows are being stored.
    m_refresh.stop();
    // A label still being typed counts.
    if (m_grid->editors().shownEditBox())
        m_grid->commits().editBoxChange();
    m_grid->CloseInPlaceControls();
    CDataManager* data = m_frame.devices().GetDataManager();
    for (int row = 0; data && row < m_grid->GetItemCount(); ++row) {
        ChannelRecord* channel = rowChannel(row);
        if (!channel)
            continue;
        // Finds the receiver by searching for one that lists this channel id in either place. With
        // no match the owner stays 0, and with several the last one counts.
        std::uint32_t owner = 0;
        for (const auto& r : data->Devices().Receivers())
            if (channelIdOf(*r, 0) == channel->id || channelIdOf(*r, 1) == channel->id)
                owner = r->address;
        // The address starts at an odd offset, so it is copied bytewise instead of being assigned
        // through a pointer.
        std::memcpy(channel->fileBlock + kFileBlockAddress, &owner, sizeof owner);
        // Only the low byte fits here: an id of 300 is stored as 44.
        channel->fileBlock[kFileBlockId] = std::uint8_t(channel->id & 0xFF);
        platform::stringToAnsiField(m_grid->GetCellText(row, kColumnLabel),
                                    reinterpret_cast<char*>(channel->fileBlock) + kFileBlockLabel, kLabelBytes);
    }
    // The panes rebuild their texts with the new labels.
    using platform::sendMessage;
    // The messages follow the loop, so the labels of all rows are in the records before the first
    // pane is told.
    sendMessage(m_frame.devices().GetDeviceListWnd(), WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.deviceList);
    sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_DISPLAY_SETTING_PREVIEW, 0,
                g_displaySettings.statusViewer());
    sendMessage(m_frame.paneServices().GetPropertyListWnd(), WM_DISPLAY_SETTING_PREVIEW, 0,
                g_displaySettings.propertyList);
    if (RecorderPane* live = m_frame.paneServices().Recorder(pane::ZuRadavOrevize))
        sendMessage(live->ChartHandle(), WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.zuRadavOrevize);
    if (SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView())
        sendMessage(ssv->FormHandle(), WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.simpleStatusViewer());
    QDialog::accept();
}

void COptRecvChLabelSet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    theme::fillDialogClient(p, r);
    // The upper panel reaches down to 538 in a dialog 591 high, while the button panel starts at
    // 517. The button panel has to be painted second to cover the overlap.
    theme::drawFrame3d(p, QRect(QPoint(6, 6), QPoint(r.width() - 7, r.height() - 53)));
    p.fillRect(QRect(QPoint(7, 7), QPoint(r.width() - 8, r.height() - 54)), theme::kBackground);
    theme::drawFrame3d(p, QRect(QPoint(6, 517), QPoint(r.width() - 7, r.height() - 7)));
    p.fillRect(QRect(QPoint(7, 518), QPoint(r.width() - 8, r.height() - 8)), theme::kBackground);
    p.setPen(theme::kText);
    const int ascent = QFontMetrics(font()).ascent();
    p.drawText(QPoint(14, 14 + ascent), QStringLiteral("- When you want to make a label name and a transmitter name "
                                                        "the same name, please push the \"Copy all"));
    p.drawText(QPoint(14, 34 + ascent), QStringLiteral("Transmitter Name to Label\" button."));
    p.drawText(QPoint(14, 64 + ascent), QStringLiteral("- When you want to edit a label name individually, you can "
                                                        "edit it by clicking \"Label Name\"."));
}
