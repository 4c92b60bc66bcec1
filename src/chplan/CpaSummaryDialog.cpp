/*
 * Builds a fixed-size dialog with a label, a three-column channel list and an OK button, and fills
 * the list from channel rows that a subclass passes in. The constructor lays out the widgets once.
 * FillChannelList then replaces the rows and may run again, while painting only draws the face
 * behind the child widgets.
 */
#include "chplan/CpaSummaryDialog.h"

#include "chplan/CpaGpChText.h"
#include "controls/CustomXTListCtrl.h"
#include "controls/DarkTheme.h"
#include "model/CpaPresetDatabase.h"
#include "model/CpaRecords.h"
#include "platform/DebugOutput.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 400;
constexpr int kNumberWidth = 38;
constexpr int kBandWidth = 68;

} // namespace

CpaSummaryDialog::CpaSummaryDialog(const QString& title, const QString& label, const QColor& textColour,
                                   QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setFixedSize(kWidth, kHeight);
    auto* text = new QLabel(label, this);
    text->setTextFormat(Qt::PlainText);
    text->setGeometry(18, 14, 300, 18);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(textColour.name()));
    m_list = new CCustomXTListCtrl(this, 1072);
    m_list->setGeometry(18, 36, kWidth - 36, kHeight - 90);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setStyleSheet(QStringLiteral(
        "QTreeWidget { background: rgb(22,22,22); color: rgb(215,215,215); }"
        "QTreeWidget::item { border-right: 1px solid rgb(62,62,62); border-bottom: 1px solid rgb(62,62,62); }"));
    m_list->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Band"), QStringLiteral("GP/CH [Frequency]")});
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(0, kNumberWidth);
    m_list->setColumnWidth(1, kBandWidth);
    // The last column takes what the two fixed ones leave inside the frame: the list is 460 - 36 =
    // 424 wide, so a frame of 1 leaves 424 - 2 - 38 - 68 = 316.
    m_list->setColumnWidth(2, m_list->width() - 2 * m_list->frameWidth() - kNumberWidth - kBandWidth);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry((kWidth - 100) / 2, kHeight - 44, 100, 26);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CpaSummaryDialog::FillChannelList(const CpaPresetDatabase* presets,
                                       const std::vector<const CpaFormatRow*>& channels)
{
    // A null database is replaced by an empty one, so CpaGpChText gets a valid reference either
    // way.
    static const CpaPresetDatabase noPresets;
    const CpaPresetDatabase& names = presets ? *presets : noPresets;
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(channels.size()));
    for (size_t i = 0; i < channels.size(); ++i) {
        const CpaFormatRow* row = channels[i];
        // A null entry is logged and skipped, but numbering follows the position in `channels`: if
        // the second of three is null, the rows read 1 and 3.
        if (!row) {
            platform::debugOutput(QStringLiteral("Channel summary: entry %1 has no channel").arg(i));
            continue;
        }
        rows.append(new QTreeWidgetItem(
            QStringList{QString::number(i + 1), row->bandName, CpaGpChText(names, *row)}));
    }
    // The items were made without a parent; from here the list owns them, and the next clear()
    // deletes them.
    m_list->addTopLevelItems(rows);
    m_list->setUpdatesEnabled(true);
}

void CpaSummaryDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
}
