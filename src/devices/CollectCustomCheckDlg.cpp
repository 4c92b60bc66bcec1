/*
 * Builds a fixed-size report of numbered address rows in one of three modes and paints its own
 * border and icon. The constructor does the gathering: it lays out the text and list, picks
 * wording and columns by mode, and runs one fill method, which sorts or filters its source and
 * passes each row to addRow. The rows are therefore a snapshot of the moment of construction, and
 * showing the dialog later only paints them. The base unit fill also changes the records it reads.
 */
#include "devices/CollectCustomCheckDlg.h"

#include "controls/DarkTheme.h"
#include "controls/IpAddressEdit.h"
#include "controls/Skin.h"
#include "controls/XListCtrl.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>

namespace {

// Both are greys, so the blue-green-red byte order of COLORREF makes no difference; 0xD7 is the
// 215 of the label text.
constexpr COLORREF kNumberText = 0xD7D7D7;
constexpr COLORREF kNumberBack = 0x303030;

QString dotted(std::uint32_t networkOrder)
{
    return IpAddressEdit::toDotted(ntohl(networkOrder));
}

const char* iconOf(int mode)
{
    switch (mode) {
    case CCollectCustomCheckDlg::kModeBaseUnits: return "skin//Main//info.png";
    case CCollectCustomCheckDlg::kModeConflicts: return "skin//Main//error.png";
    default: return "skin//Main//se.png";
    }
}

} // namespace

CCollectCustomCheckDlg::CCollectCustomCheckDlg(CDataManager& data, int mode, QWidget* parent,
                                               std::vector<MismatchRow> mismatches)
    : QDialog(parent), m_mode(mode)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Dezodazizevedar"));
    setFixedSize(380, 308);
    m_icon = skin::load(QString::fromLatin1(iconOf(mode)));

    const bool conflicts = mode == kModeConflicts;
    m_text = new QLabel(this);
    m_text->setObjectName(QString::number(kTextId));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    m_text->setGeometry(63, 13, 304, conflicts ? 73 : 53);
    // Wording for the default case; modes 1 and 2 replace it in the switch below.
    m_text->setText(QStringLiteral("The following custom settings of DEZ did not match the custom settings of "
                                   "Dezodazizevedar. They must make same the custom settings of Dezodazizevedar."));

    m_list = new CXListCtrl(false, this);
    m_list->setObjectName(QString::number(kListId));
    m_list->setGeometry(conflicts ? QRect(11, 89, 358, 169) : QRect(11, 69, 358, 189));
    // Left and top lie one pixel outside the list, while right and bottom follow the viewport's
    // size. It must be taken after setGeometry, as paintEvent draws from it.
    m_border = QRect(QPoint(m_list->x() - 1, m_list->y() - 1),
                     QPoint(m_list->x() - 1 + m_list->viewport()->width() + 1,
                            m_list->y() - 1 + m_list->viewport()->height() + 3));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->SetRowHeight(kRowHeight);
    m_list->HideHorizontalScrollBar();
    m_list->horizontalHeader()->setEnabled(false);
    m_list->InsertColumn(0, QString(), Qt::AlignLeft, 40);
    m_list->InsertColumn(1, QStringLiteral("IP Address"), Qt::AlignLeft, 140);
    // The first two columns take 40 and 140, so the name column gets the rest: a viewport 358 wide
    // would leave 178.
    const int nameWidth = m_list->viewport()->width() - 180;

    switch (mode) {
    case kModeBaseUnits:
        m_text->setText(QStringLiteral("The following ZQs' configuration that is DEZ's number\n or IP address are updated"));
        m_list->InsertColumn(2, QStringLiteral("ZQ Name"), Qt::AlignLeft, nameWidth);
        fillBaseUnits(data);
        break;
    case kModeConflicts:
        m_text->setText(QStringLiteral("The following IP Address may be conflicted.\nTherefore, Dezodazizevedar does "
                                       "not register. Please\nconfirm IP Address on Device list or your device's IP "
                                       "Address."));
        m_list->header().autoSizeColumn(1, true);
        fillConflicts(data);
        break;
    default:
        m_list->InsertColumn(2, QStringLiteral("Receiver Name"), Qt::AlignLeft, nameWidth);
        fillMismatches(std::move(mismatches));
        break;
    }
    // Its index depends on the mode: 3 where a name column exists, 2 for conflicts. It is added
    // after the rows are filled, so addRow's column test does not count it.
    m_list->InsertColumn(m_list->GetColumnCount(), QString(), Qt::AlignLeft, 36);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(145, 270, 90, 26);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString CCollectCustomCheckDlg::text() const
{
    return m_text->text();
}

void CCollectCustomCheckDlg::addRow(int number, const QString& address, const QString& name)
{
    const int row = m_list->InsertItem(m_list->GetItemCount(), QString::number(number));
    if (m_mode == kModeCustomMismatch)
        m_list->SetCellColors(row, 0, kNumberText, kNumberBack);
    m_list->SetItemText(row, 1, address);
    if (!name.isEmpty() && m_list->GetColumnCount() > 2)
        m_list->SetItemText(row, 2, name);
}

void CCollectCustomCheckDlg::fillMismatches(std::vector<MismatchRow> rows)
{
    // By the last octet only, as the receivers' numbers are read.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const MismatchRow& a, const MismatchRow& b) { return a.key < b.key; });
    int number = 0;
    for (const MismatchRow& r : rows)
        addRow(++number, r.address, r.name);
}

void CCollectCustomCheckDlg::fillBaseUnits(CDataManager& data)
{
    int number = 0;
    for (int i = 0; i < g_baseUnitCount; ++i) {
        // An address without a record, or with unchanged slots, is passed over without using up a
        // number, so the rows stay numbered 1, 2, 3.
        BaseUnitRecord* unit = data.Devices().FindBaseUnit(g_baseUnitIps[i]);
        if (!unit || !unit->slotsChanged)
            continue;
        addRow(++number, dotted(unit->address), platform::ansiFieldToString(unit->baseUnitBlock.name));
        // Cleared once the row exists, so a later report leaves this unit out unless the flag is
        // set again.
        unit->slotsChanged = 0;
    }
}

void CCollectCustomCheckDlg::fillConflicts(CDataManager& data)
{
    std::vector<std::uint32_t> addresses;
    addresses = data.Queues().ConflictAddresses();
    // The stored bytes read as a little-endian number: the last octet weighs most.
    const auto weight = [](std::uint32_t networkOrder) {
        // The bytes 10, 0, 1, 2 give 0x0201000A and 10, 0, 0, 5 give 0x0500000A, so the first
        // sorts ahead although its third octet is higher. Shifting byte by byte gives the same
        // order on any host.
        std::uint8_t b[4];
        std::memcpy(b, &networkOrder, 4);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    };
    std::stable_sort(addresses.begin(), addresses.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return weight(a) < weight(b); });
    int number = 0;
    for (std::uint32_t a : addresses)
        addRow(++number, dotted(a), QString());
}

void CCollectCustomCheckDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), theme::kBackground);
    p.setPen(Qt::black);
    // Three sides only: no line is drawn along the top.
    p.drawLine(m_border.left(), m_border.top() + 1, m_border.left(), m_border.bottom());
    p.drawLine(m_border.right(), m_border.top() + 1, m_border.right(), m_border.bottom());
    p.drawLine(m_border.left(), m_border.bottom(), m_border.right() + 1, m_border.bottom());
    if (!m_icon.isNull())
        p.drawImage(QPoint(14, 15), m_icon);
}
