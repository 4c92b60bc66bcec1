/*
 * Runs the modeless dialog in which the user picks a receiver for each band and sets the scan
 * conditions. The controls write straight into the shared parameter database, and writeBack
 * carries the database's values the other way. FillReceiverList rebuilds the band table from the
 * database, the interval and the services, replaces the shared list of choices and mirrors it into
 * the configuration. SetScanState locks the controls while a scan runs. Closing by any route tells
 * the owner and hides the dialog, so it can be shown again with its state.
 */
#include "spectrum/SAScanParameter.h"

#include "controls/DarkTheme.h"
#include "controls/WholeWindow.h"
#include "model/CpaConfig.h"
#include "model/DeviceCodes.h"
#include "spectrum/NamedWidget.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "spectrum/SpectrumParameterDatabase.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

namespace {
// Bands listed here can be scanned at any interval; the others need an entry in scanBands for the
// interval chosen.
constexpr quint8 kAnyIntervalBands[] = {3, 65, 66, 68, 72};
const QColor kStaticBack(38, 38, 38);

void setTextColour(QWidget* w, const QColor& colour)
{
    // Both text roles are set, since which of them a style paints with depends on the kind of
    // widget.
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    w->setPalette(palette);
}
} // namespace

// The database and the choices are held by reference, so both must outlive the dialog. The
// intervals must be in the database by now, as the combo is filled only here.
CSAScanParameter::CSAScanParameter(SpectrumParameterDatabase& database, std::vector<AnalyzerChoice>& choices,
                                   Services services, QWidget* parent)
    : QDialog(parent), m_db(database), m_choices(choices), m_services(std::move(services))
{
    setObjectName(QStringLiteral("243"));
    setWindowTitle(QStringLiteral("Scan parameter"));
    setModal(false);
    auto* title = new QLabel(QStringLiteral("Detect occupied channels"), this);
    title->setGeometry(16, 12, 500, 16);
    auto* text = new QLabel(QStringLiteral("Please select receivers that scan to detect active frequency. As needed, "
                                           "please adjust \"Scan conditions\".\nThen click \"Start scan\" button to "
                                           "run channel scan."),
                            this);
    // Wrapped at the face's width; whatever it needs pushes the rest down.
    text->setWordWrap(true);
    const int textHeight = std::max(32, text->heightForWidth(530));
    text->setGeometry(16, 30, 530, textHeight);
    // Everything below the text moves by what it needs beyond 32 pixels: a height of 48 gives dy
    // 16 and a dialog 436 high.
    const int dy = textHeight - 32;
    resize(560, 420 + dy);
    m_list = named(new QTableWidget(0, 2, this), 1832);
    m_list->setGeometry(16, 68 + dy, 528, 200);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Band [Frequency Range]"), QStringLiteral("Receiver name")});
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(24);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A table of choices: its rows are never selected, not even when a
    // disabled receiver box hands the focus to the next one.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Nor has it a current cell: the keys have nothing to do in it, and its
    // receiver boxes take the focus themselves.
    m_list->setFocusPolicy(Qt::NoFocus);

    (new QLabel(QStringLiteral("Scan Conditions"), this))->setGeometry(16, 280 + dy, 200, 16);
    m_continuous = named(new QRadioButton(QStringLiteral("Continuous scan"), this), 1843);
    m_continuous->setGeometry(24, 300 + dy, 160, 20);
    m_specified = named(new QRadioButton(QStringLiteral("Specified count scan"), this), 1831);
    m_specified->setGeometry(24, 324 + dy, 160, 20);
    m_repeatLabel = named(new QLabel(QStringLiteral("Repeat count"), this), 1898);
    m_repeatLabel->setGeometry(200, 326 + dy, 90, 16);
    m_repeat = named(new QLineEdit(this), 1833);
    m_repeat->setGeometry(290, 322 + dy, 40, 22);
    m_repeat->setMaxLength(2);
    // Empty text passes the validator, so the field can be cleared while typing; repeatEdited
    // deals with it and with the range.
    m_repeat->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_repeat));
    // The edit's arrows: they step the count within its range.
    m_repeatSpin = named(new QSpinBox(this), 1834);
    m_repeatSpin->setGeometry(331, 322 + dy, 18, 22);
    m_repeatSpin->setRange(kRepeatMin, kRepeatMax);
    m_conditionLabels.push_back(named(new QLabel(QStringLiteral("Frequency Interval"), this), 1899));
    m_conditionLabels.back()->setGeometry(24, 356 + dy, 120, 16);
    m_interval = named(new QComboBox(this), 1835);
    m_interval->setGeometry(150, 352 + dy, 80, 24);
    // The interval is stored as item data too, which is what writeBack searches and
    // FillReceiverList reads.
    for (quint8 v : m_db.intervals)
        m_interval->addItem(QString::number(v), int(v));
    m_conditionLabels.push_back(named(new QLabel(QStringLiteral("kHz"), this), 1900));
    m_conditionLabels.back()->setGeometry(236, 356 + dy, 30, 16);
    m_conditionLabels.push_back(named(new QLabel(QStringLiteral("Peak hold"), this), 1901));
    m_conditionLabels.back()->setGeometry(290, 356 + dy, 70, 16);
    m_peakHold = named(new QComboBox(this), 1836);
    m_peakHold->setGeometry(360, 352 + dy, 70, 24);
    // The stored value runs against intuition: 0 is hold on, 1 is hold off.
    m_peakHold->addItem(QStringLiteral("ON"), 0);
    m_peakHold->addItem(QStringLiteral("OFF"), 1);
    auto* closeButton = named(new QPushButton(QStringLiteral("Close"), this), 1837);
    closeButton->setGeometry(444, 384 + dy, 100, 26);
    // Otherwise Enter in the repeat edit could press Close.
    closeButton->setAutoDefault(false);

    connect(closeButton, &QPushButton::clicked, this, &CSAScanParameter::close);
    // The handlers hang on clicked, activated and textEdited, which only the user's actions raise.
    // The setters in writeBack therefore do not call them back.
    connect(m_continuous, &QRadioButton::clicked, this, [this] {
        m_db.conditions.specifiedCount = 0;
        writeBack();
    });
    connect(m_specified, &QRadioButton::clicked, this, [this] {
        m_db.conditions.specifiedCount = 1;
        writeBack();
    });
    connect(m_repeat, &QLineEdit::textEdited, this, [this] { repeatEdited(false); });
    connect(m_repeat, &QLineEdit::editingFinished, this, [this] { repeatEdited(true); });
    connect(m_repeatSpin, &QSpinBox::valueChanged, this, [this](int count) {
        // setText does not raise textEdited, so repeatEdited is called here to store the count.
        m_repeat->setText(QString::number(count));
        repeatEdited(false);
    });
    connect(m_interval, &QComboBox::activated, this, [this] {
        m_db.conditions.intervalKHz = quint16(m_interval->currentData().toInt());
        // The interval decides which bands can be scanned, so the table is rebuilt, with the
        // choices kept where they still apply.
        FillReceiverList(true);
    });
    connect(m_peakHold, &QComboBox::activated, this,
            [this] { m_db.conditions.peakHold = quint8(m_peakHold->currentData().toInt()); });
    // Static texts and buttons stand on the face; the list keeps its own look.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == m_list || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || w == m_repeatSpin)
            continue;
        w->setAutoFillBackground(false);
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, kStaticBack);
        w->setPalette(palette);
        if (!qobject_cast<QPushButton*>(w))
            setTextColour(w, kLabelOn);
    }
    writeBack();
}

void CSAScanParameter::colourLabels()
{
    // The repeat label is lit only when a count applies and no scan runs; the other labels depend
    // on the scan alone.
    setTextColour(m_repeatLabel, m_specified->isChecked() && !m_scanRunning ? kLabelOn : kLabelOff);
    for (QLabel* label : m_conditionLabels)
        setTextColour(label, m_scanRunning ? kLabelOff : kLabelOn);
}

void CSAScanParameter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
    // The list's frame, one pixel outside the whole list (its heading
    // included), so that no edge lies under the list.
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // drawRect puts its right and lower edges one pixel past the rectangle, so only left and top
    // are widened: a list covering x 16 to 543 gets edges at 15 and 544.
    p.drawRect(m_list->geometry().adjusted(-1, -1, 0, 0));
}

QComboBox* CSAScanParameter::receiverBox(int row) const
{
    // Null when the row does not exist or its cell holds no combo.
    return qobject_cast<QComboBox*>(m_list->cellWidget(row, 1));
}

// Sort key for the receivers offered; lower ranks come first, so models not named here precede the
// three that are.
int CSAScanParameter::modelRank(int model)
{
    switch (model) {
    case kModelDezM07C:
        return 1;
    case kModelDezM08C:
        return 2;
    case kModelDezH07CK:
        return 3;
    default:
        return 0;
    }
}

void CSAScanParameter::writeBack()
{
    const SpectrumScanConditions& c = m_db.conditions;
    m_continuous->setChecked(c.specifiedCount == 0);
    m_specified->setChecked(c.specifiedCount != 0);
    // The radio button's enabled state stands for "no scan running", as SetScanState disables it
    // during one.
    m_repeat->setEnabled(c.specifiedCount != 0 && m_continuous->isEnabled());
    m_repeatSpin->setEnabled(m_repeat->isEnabled());
    m_repeat->setText(QString::number(c.repeatCount));
    showRepeatInSpin();
    // The item whose value is the interval; the last one when none is.
    const int item = m_interval->findData(int(c.intervalKHz));
    // Only the display falls back to the last item; the stored interval is left as it is.
    m_interval->setCurrentIndex(item >= 0 ? item : m_interval->count() - 1);
    m_peakHold->setCurrentIndex(c.peakHold == 0 ? 0 : 1);
    colourLabels();
}

void CSAScanParameter::repeatEdited(bool leaving)
{
    const QString text = m_repeat->text();
    // While typing, an empty edit counts as 1 and, as long as 1 is in range, stays empty so that a
    // new number can be entered. On leaving it counts as 0 and is always rewritten with the
    // clamped value.
    int count = text.isEmpty() ? (leaving ? 0 : 1) : text.toInt();
    const int clamped = std::clamp(count, kRepeatMin, kRepeatMax);
    if (clamped != count || (leaving && text.isEmpty())) {
        count = clamped;
        m_repeat->setText(QString::number(count));
    }
    m_db.conditions.repeatCount = quint8(count);
    showRepeatInSpin();
}

void CSAScanParameter::showRepeatInSpin()
{
    // Unblocked, the spin box would answer with setText and repeatEdited, and would put a number
    // back into an edit the user had just cleared.
    const QSignalBlocker quiet(m_repeatSpin);
    m_repeatSpin->setValue(std::clamp(int(m_db.conditions.repeatCount), kRepeatMin, kRepeatMax));
}

void CSAScanParameter::mirrorChoices()
{
    // The copy that settings files carry with the analyzer's state.
    g_cpaConfig.scanParameterEntries.clear();
    for (const AnalyzerChoice& c : m_choices) {
        ScanReceiverChoice entry{};
        entry.setU8(0, c.bandCode);
        // Stored unsigned, so a receiver of -1 is written as 4294967295.
        entry.setU32(1, quint32(c.receiver));
        g_cpaConfig.scanParameterEntries.push_back(entry);
    }
}

void CSAScanParameter::FillReceiverList(bool keepChoices)
{
    // Comes first because the interval is read from the combo below, which must already show the
    // database's value.
    writeBack();
    m_list->setRowCount(0);
    for (ScanReceiverEntry& r : m_db.receivers)
        r.useCount = 0;
    if (!choicesPrimed || !keepChoices)
        m_choices.clear();
    // The kept choices in the order of the bands offered now.
    std::vector<AnalyzerChoice> kept;
    // Choices for bands no longer offered drop out here.
    for (const TargetBandRow& band : m_db.visibleBands)
        for (const AnalyzerChoice& c : m_choices)
            if (c.bandCode == band.bandCode)
                kept.push_back(c);
    std::vector<AnalyzerChoice> table(m_db.visibleBands.size());
    // Without an online service the dialog counts as offline, and receivers are then offered
    // whatever their link state.
    const bool online = m_services.online && m_services.online();
    const int interval = m_interval->currentData().toInt();
    for (size_t r = 0; r < m_db.visibleBands.size(); ++r) {
        const TargetBandRow& band = m_db.visibleBands[r];
        const int row = int(r);
        m_list->insertRow(row);
        auto* name = new QTableWidgetItem(band.bandNameRange);
        name->setData(Qt::UserRole, int(band.bandCode));
        m_list->setItem(row, 0, name);
        const bool scannable = std::find(std::begin(kAnyIntervalBands), std::end(kAnyIntervalBands), band.bandCode)
                                   != std::end(kAnyIntervalBands)
                               || m_db.scanBands.contains(quint16(band.simukeCode * 256 + interval));
        std::vector<std::pair<QString, qint32>> candidates;
        if (scannable) {
            const auto dest = m_db.bandDestinations.find(band.bandCode);
            for (const ScanReceiverEntry& rx : m_db.receivers) {
                // A receiver fits when its destination code is among those listed for the band; a
                // band without a destination record gets no receivers.
                const bool matches = dest != m_db.bandDestinations.end()
                                     && std::find(dest->codes.begin(), dest->codes.end(), rx.destinationCode)
                                            != dest->codes.end();
                if (matches && (!online || (m_services.linkUp && m_services.linkUp(rx.address))))
                    candidates.emplace_back(rx.name, qint32(rx.address));
            }
        }
        const auto keptChoice = std::find_if(kept.begin(), kept.end(),
                                             [&](const AnalyzerChoice& c) { return c.bandCode == band.bandCode; });
        auto* box = new QComboBox(m_list);
        if (!candidates.empty()) {
            // Exchange sort by model rank; a receiver without a record ends it.
            bool stop = false;
            for (size_t i = 0; i < candidates.size() && !stop; ++i)
                for (size_t j = i + 1; j < candidates.size(); ++j) {
                    const int mi = m_services.modelOf ? m_services.modelOf(quint32(candidates[i].second)) : 0;
                    const int mj = m_services.modelOf ? m_services.modelOf(quint32(candidates[j].second)) : 0;
                    if (mi < 0 || mj < 0) {
                        stop = true;
                        break;
                    }
                    // Models M08C, an unranked one and M07C have ranks 2, 0 and 1 and end up as
                    // unranked, M07C, M08C. Swaps made before a stop remain.
                    if (modelRank(mj) < modelRank(mi))
                        std::swap(candidates[i], candidates[j]);
                }
            box->addItem(kDoNotScan, -1);
            for (const auto& [text, value] : candidates)
                box->addItem(text, value);
            int item = 0;
            if (keptChoice != kept.end()) {
                const qint32 v = keptChoice->receiver;
                // -2 asks for the first receiver in the sorted list, at item 1. A kept receiver no
                // longer offered is not found and falls back to item 0, "do not scan".
                item = v == -2 ? 1 : std::max(0, box->findData(v));
            }
            box->setCurrentIndex(item);
            table[r] = {band.bandCode, box->currentData().toInt()};
            // The handler captures the band code and searches for it, since m_choices is replaced
            // as a whole at the end of this function.
            connect(box, &QComboBox::activated, this, [this, box, code = band.bandCode] {
                const qint32 value = box->currentData().toInt();
                for (AnalyzerChoice& c : m_choices)
                    if (c.bandCode == code) {
                        c.receiver = value == 0 ? -1 : value;
                        break;
                    }
                mirrorChoices();
            });
        } else {
            // SetScanState recognises this box by its text and keeps it disabled when a scan ends.
            box->addItem(kNoReceiver);
            box->setEnabled(false);
            const bool wasDoNotScan = r < kept.size() && kept[r].receiver == -1;
            table[r] = {band.bandCode, wasDoNotScan ? -1 : 0};
        }
        m_list->setCellWidget(row, 1, box);
    }
    // The new table has one entry per visible band, in row order, and is mirrored only once it is
    // complete.
    m_choices = std::move(table);
    mirrorChoices();
    FitColumns();
}

void CSAScanParameter::SetScanState(int state)
{
    // State 1 is a running scan; every other value counts as idle.
    const bool idle = state != 1;
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (QComboBox* box = receiverBox(r))
            box->setEnabled(idle && box->itemText(0) != kNoReceiver);
    for (QWidget* w : std::initializer_list<QWidget*>{m_continuous, m_specified, m_interval, m_peakHold})
        w->setEnabled(idle);
    m_repeat->setEnabled(idle && m_specified->isChecked());
    m_repeatSpin->setEnabled(m_repeat->isEnabled());
    // Set before colourLabels, which reads it.
    m_scanRunning = !idle;
    colourLabels();
    update();
    FitColumns();
}

void CSAScanParameter::FitColumns()
{
    const int w = m_list->width();
    // From seven rows on, the columns leave 18 pixels free for the vertical scroll bar: at a width
    // of 528 each is 255 wide instead of 264.
    const int column = m_list->rowCount() < 7 ? w / 2 : w / 2 - 9;
    m_list->setColumnWidth(0, column);
    m_list->setColumnWidth(1, column);
}

void CSAScanParameter::close()
{
    // The owner is told before the dialog is hidden, and the callback may be unset.
    if (m_services.closed)
        m_services.closed();
    hide();
}

void CSAScanParameter::setVisible(bool visible)
{
    // Placed by its frame before it shows: the dialog's own centring would
    // place its client, and lower once a window manager has framed it.
    if (visible && !isVisible())
        placement::centreOverOwner(*this);
    QDialog::setVisible(visible);
}

// Escape and the window's own close button arrive at reject, and QDialog's version would hide the
// dialog without calling closed.
void CSAScanParameter::reject() { close(); }
void CSAScanParameter::accept() { close(); }
