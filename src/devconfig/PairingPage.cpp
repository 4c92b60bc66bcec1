/*
 * Gives the wizard pages their common look: a fixed size, a small font, light labels and a list on
 * a dark background. Derived pages call the add functions while they are built and fill the lists
 * when they become active. ChannelLabel describes an entry in one line, taking the name from the
 * entry and the destination from the data manager. The sheet is both the parent widget and a held
 * reference, so it has to outlive the page.
 */
#include "devconfig/PairingPage.h"

#include "controls/DarkTheme.h"
#include "devconfig/PairingSheet.h"
#include "devconfig/PlanChannelText.h"
#include "devconfig/PaneRequest.h"
#include "devices/DeviceFrame.h"
#include "link/LinkTables.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>

PairingPage::PairingPage(PairingSheet& sheet, int templateId) : QWidget(&sheet), m_sheet(sheet)
{
    setObjectName(QString::number(templateId));
    setFixedSize(507, 314);
    QFont font(QStringLiteral("Arial"));
    // A cell height of 15: the characters themselves are about 12 pixels.
    font.setPixelSize(12);
    setFont(font);
}

QLabel* PairingPage::addText(int id, const QString& text, int y, int x)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::number(id));
    // Qt would otherwise guess whether a text is rich text and interpret any markup in it.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    // At least its place on the page, and as large as its text in the font shown.
    label->ensurePolished();
    const QSize needed = label->sizeHint();
    // A hint of 410 by 14 gives a label of 410 by 15; a hint 200 wide still gets 350.
    label->setGeometry(x, y, std::max(350, needed.width()), std::max(15, needed.height()));
    return label;
}

QTreeWidget* PairingPage::addList(int id, int rowHeight, bool coloured)
{
    QTreeWidget* list = makeExchangeList(this, id, QRect(15, 64, 470, 229), 1);
    list->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(rowHeight));
    if (!coloured) {
        list->setAlternatingRowColors(false);
        QPalette p = list->palette();
        p.setColor(QPalette::Base, QColor(59, 59, 59));
        list->setPalette(p);
    }
    return list;
}

QTreeWidget* PairingPage::addChannelList(int id, int rowHeight)
{
    QTreeWidget* list = addList(id, rowHeight, true);
    list->setColumnCount(3);
    // Column 0 is collapsed to nothing, so visible text belongs in columns 1 and 2, whose 250 and
    // 220 fill the list's width of 470.
    list->setColumnWidth(0, 0);
    list->setColumnWidth(1, 250);
    list->setColumnWidth(2, 220);
    list->setHeaderLabels({QString(), QStringLiteral("Receiver Channel"), QStringLiteral("Transmitter Name")});
    list->setHeaderHidden(false);
    list->header()->setSectionsClickable(false);
    return list;
}

// An entry named "RX" with channelIndex 0 and the destination "A" gives "RX [CH1][A]". An empty
// name is replaced by the address placeholder, and any index other than 0 reads CH2. Without a
// data manager or a receiver record the last brackets stay empty.
QString PairingPage::ChannelLabel(const PairingEntry& entry, bool blankBeforeAddress) const
{
    QString label = platform::ansiFieldToString(entry.receiverName);
    if (label.isEmpty())
        label = (blankBeforeAddress ? QStringLiteral(" ") : QString()) + AddressPlaceholder(std::uint32_t(entry.address));
    label += entry.channelIndex == 0 ? QStringLiteral(" [CH1]") : QStringLiteral(" [CH2]");
    QString destination;
    if (CDataManager* data = m_sheet.Frame().GetDataManager())
        if (const ReceiverRecord* rx = data->Devices().FindReceiver(std::uint32_t(entry.address)))
            destination = data->ChannelPlan().Codes().codeToSimukeName.value(rx->destinationCode);
    return label + QLatin1Char('[') + destination + QLatin1Char(']');
}

void PairingPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The labels have a transparent background and rely on this fill to stand on the dark colour.
    p.fillRect(rect(), theme::kBackground);
}
