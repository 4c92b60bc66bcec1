/*
 * Shows the entries of a scan result as one list row each and reports the row the operator
 * accepted. The result is held by reference, so it must outlive the dialog; the address and the
 * row to propose are set before Run, which rebuilds the rows each time. Each row's text joins the
 * entry's level with the channel's name and frequency from the receiver's plan.
 */
#include "devconfig/ChannelScanClearList.h"

#include "config/Config.h"
#include "devconfig/PlanChannelText.h"
#include "devices/DeviceFrame.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/DialogFrame.h"
#include "platform/ModalSeam.h"
#include "proplist/ReceiverStepDialog.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
constexpr int kRowHeight = 20;
constexpr int kRfLevelUnitDbm = 1;
} // namespace

CChannelScanClearList::CChannelScanClearList(DeviceFrame& frame, const ScanResult& result, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_frame(frame), m_result(result)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(QStringLiteral("Clear Channel"));
    setFixedSize(platform::dialogClientSize(QSize(319, 211)));
    m_list = makeExchangeList(this, 1207, QRect(20, 20, 274, 103), 2);
    // Column 0 gets no width; the text of a row stands in column 1.
    m_list->setColumnWidth(0, 0);
    m_list->setColumnWidth(1, 257);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    m_list->setFont(font);
    m_list->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(kRowHeight));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(55, 135, 100, 26);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(159, 135, 100, 26);
    connect(ok, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem* current = m_list->currentItem();
        // A current item can exist without being selected, so both are checked; 255 stands for no
        // marked row.
        const bool marked = current && current->isSelected();
        m_chosen = marked ? m_list->indexOfTopLevelItem(current) : 255;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The text ends in a space so that fill can append "MHz" directly, giving "470.125 MHz". An entry
// that the plan does not know gives an empty string, and its row then shows the level alone before
// the unit.
QString CChannelScanClearList::FormatChannel(std::uint16_t channel) const
{
    CDataManager* data = m_frame.GetDataManager();
    ReceiverRecord* rx = data ? data->Devices().FindReceiver(m_address) : nullptr;
    if (!rx)
        return {};
    ChannelPlanTree& plan = data->ChannelPlan();
    const ChannelPlanChannel* c = findPlanChannel(plan, rx->destinationCode, m_result.band, m_result.group, channel);
    if (!c)
        return {};
    const QString name = planChannelName(*c);
    const QString mhz = QString::asprintf("%.3f", double(c->frequency));
    if (isRecommendedChannel(plan, m_result.band, m_result.group, channel))
        return QStringLiteral("%1 / %2 ").arg(name, mhz);
    return QStringLiteral("(%1) / (%2) ").arg(name, mhz);
}

void CChannelScanClearList::fill()
{
    m_list->clear();
    // The reported count may exceed the array, so the loop stops at kMaxEntries.
    const int n = std::min<int>(m_result.count, ScanResult::kMaxEntries);
    for (int i = 0; i < n; ++i) {
        const ScanResult::Entry& e = m_result.entries[i];
        const QString channel = FormatChannel(e.channel);
        // The level is held in dBuV EMF and is shifted by kDbmOffset for dBm: a level of 30 shows
        // as 30dBuVemf or as 30 - 113 = -83dBm.
        const QString text = g_rfLevelUnit == kRfLevelUnitDbm
                                 ? QString::asprintf("No.%2d : %ddBm / ", i + 1, int(e.level) - kDbmOffset) + channel
                                       + QStringLiteral("MHz")
                                 : QString::asprintf("No.%2d : %ddBuVemf / ", i + 1, int(e.level)) + channel
                                       + QStringLiteral("MHz");
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(1, text);
    }
    // A proposal past the end starts over at the first row: with 5 rows, index 5 becomes 0.
    if (m_preselected >= m_list->topLevelItemCount())
        m_preselected = 0;
    if (QTreeWidgetItem* item = m_list->topLevelItem(m_preselected)) {
        m_list->setCurrentItem(item);
        // The OK handler needs the selection mark as well as the current item, so that OK pressed
        // at once takes the proposed row.
        item->setSelected(true);
        m_list->scrollToItem(item);
    }
    m_list->setFocus();
}

int CChannelScanClearList::Run()
{
    // Cancel does not write m_chosen, so it is cleared here and no choice of an earlier run
    // remains.
    m_chosen = 255;
    fill();
    return platform::ModalSeam::exec(*this);
}

void CChannelScanClearList::paintEvent(QPaintEvent*)
{
    PaintDialogPanel(*this, QRect(6, 6, 302, 171));
}
