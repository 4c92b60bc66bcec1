/*
 * Collects the frequencies of other wireless devices, typed singly or as a range at equal
 * intervals, and keeps them both in the model's availability map and in the list. Each list row
 * points to a heap RowRecord holding the device's position in that map, which is how a removal
 * finds its entry. Adding and removing end in afterChange, which brings the stored count and the
 * advisor up to date. ResetList rebuilds the rows from the model when the advisor has marked them
 * dirty.
 */
#include "chplan/CPA_Step4.h"

#include "chplan/ChannelPlanAdvisor.h"
#include "controls/EditFreq.h"
#include "controls/MessageBox.h"
#include "controls/XListCtrlChPlan.h"

#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {
const QString kCaption = QStringLiteral("Input Freauency");
const QString kGridStep = QStringLiteral("0.025MHz");
constexpr int kStepKHz = 25;
} // namespace

CCPA_Step4::CCPA_Step4(CChannelPlanAdvisor& advisor, QWidget* parent)
    : CCPA_Page(advisor, QStringLiteral("Other wireless system"), parent)
{
    addText(0, QStringLiteral("Please input active other wireless devices' frequency  to avoid."),
            QRect(0, 24, 700, 16));
    m_singleRadio = new QRadioButton(QStringLiteral("Single Frequency"), this);
    m_singleRadio->setObjectName(QStringLiteral("1726"));
    m_singleRadio->setGeometry(0, 46, 200, 20);
    m_singleRadio->setChecked(true);
    m_multiRadio = new QRadioButton(QStringLiteral("Multi-Frequency at equal intervals"), this);
    m_multiRadio->setObjectName(QStringLiteral("1727"));
    m_multiRadio->setGeometry(0, 100, 300, 20);
    m_single = new CEditFreq(this, 1739);
    m_single->setGeometry(20, 70, 120, 22);
    m_labels[0] = addText(1745, QStringLiteral("MHz"), QRect(145, 72, 40, 16));
    m_from = new CEditFreq(this, 1740);
    m_to = new CEditFreq(this, 1741);
    m_interval = new CEditFreq(this, 1742);
    m_labels[1] = addText(1749, QStringLiteral("From"), QRect(20, 126, 60, 16));
    m_labels[2] = addText(1750, QStringLiteral("To"), QRect(20, 152, 60, 16));
    m_labels[3] = addText(1751, QStringLiteral("Interval"), QRect(20, 178, 60, 16));
    m_labels[4] = addText(1746, QStringLiteral("MHz"), QRect(210, 126, 40, 16));
    m_labels[5] = addText(1747, QStringLiteral("MHz"), QRect(210, 152, 40, 16));
    m_labels[6] = addText(1748, QStringLiteral("MHz"), QRect(210, 178, 40, 16));
    m_from->setGeometry(85, 124, 120, 22);
    m_to->setGeometry(85, 150, 120, 22);
    m_interval->setGeometry(85, 176, 120, 22);
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("1738"));
    add->setGeometry(325, 43, 128, 26);
    auto* remove = new QPushButton(QStringLiteral("Remove"), this);
    remove->setObjectName(QStringLiteral("1743"));
    remove->setGeometry(549, 249, 128, 26);
    auto* removeAll = new QPushButton(QStringLiteral("Remove All"), this);
    removeAll->setObjectName(QStringLiteral("1744"));
    removeAll->setGeometry(679, 249, 128, 26);
    // In a dialog, push buttons are auto-default, and Enter in an edit field could press one of
    // them.
    for (QPushButton* b : {add, remove, removeAll})
        b->setAutoDefault(false);
    m_list = new CXListCtrlChPlan(false, this);
    m_list->setObjectName(QStringLiteral("1737"));
    m_list->setGeometry(549, 24, 258, 218);
    m_list->SetRowHeight(20);
    m_list->InsertColumn(0, QStringLiteral("Frequency"), Qt::AlignLeft, 240);
    connect(m_singleRadio, &QRadioButton::clicked, this, &CCPA_Step4::OnSingleMode);
    connect(m_multiRadio, &QRadioButton::clicked, this, &CCPA_Step4::OnMultiMode);
    connect(add, &QPushButton::clicked, this, &CCPA_Step4::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CCPA_Step4::OnRemove);
    connect(removeAll, &QPushButton::clicked, this, &CCPA_Step4::OnRemoveAll);
    // Comes last because it touches the edits and labels created above.
    setMode(0);
}

CCPA_Step4::~CCPA_Step4()
{
    // The records are plain heap objects that Qt knows nothing about. The list is still alive
    // here, as child widgets are deleted only after this body has run.
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        delete static_cast<RowRecord*>(m_list->GetRowObject(r));
}

void CCPA_Step4::setMode(int mode)
{
    m_mode = mode;
    (mode ? m_multiRadio : m_singleRadio)->setChecked(true);
    const bool single = mode == 0;
    m_single->setEnabled(single);
    m_from->setEnabled(!single);
    m_to->setEnabled(!single);
    m_interval->setEnabled(!single);
    for (size_t i = 0; i < m_labels.size(); ++i) {
        // Label 0 belongs to the single field and the others to the range. In single mode label 3
        // gives false == true, so it is off; in range mode it gives false == false, so it is on.
        const bool on = (i == 0) == single;
        m_labels[i]->setEnabled(on);
        m_labels[i]->setStyleSheet(on ? QStringLiteral("color: rgb(220,220,220); background: transparent;")
                                      : QStringLiteral("color: rgb(128,128,128); background: transparent;"));
    }
    (single ? m_single : m_from)->setFocus();
}

void CCPA_Step4::OnSingleMode()
{
    setMode(0);
}

void CCPA_Step4::OnMultiMode()
{
    setMode(1);
}

void CCPA_Step4::ResetList(bool clearEdits)
{
    if (!m_advisor.otherListDirty)
        return;
    m_advisor.otherListDirty = false;
    ChannelPlanAdviserModel& model = m_advisor.model();
    // Must happen before the rows are rebuilt from the map: without the flag the list then comes
    // out empty.
    if (!model.header().otherDeviceFlag)
        model.availability.RemoveAllOtherDevices();
    // The records have to go before the rows, which hold the only pointers to them.
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        delete static_cast<RowRecord*>(m_list->GetRowObject(r));
    m_list->DeleteAllItems();
    // Stored devices, each at the top as if typed in position order.
    for (const auto& [position, kHz] : model.availability.otherDevices)
        insertRow(QStringLiteral("%1MHz").arg(kHz / 1000.0, spans1000() && kHz < 1000000 ? 9 : 0, 'f', 3), position);
    if (clearEdits) {
        for (CEditFreq* e : {m_single, m_from, m_to, m_interval})
            e->clear();
        setMode(0);
    }
}

bool CCPA_Step4::spans1000() const
{
    const auto& p = m_advisor.model().params();
    // True when the range has frequencies on both sides of 1000 MHz, such as 900 to 1100. Texts
    // below 1000 are then padded so that three and four digit values line up.
    return p.firstMHz < 1000 && p.lastMHz >= 1000;
}

// Returns 0 for a usable frequency, 1 if it is off the 25 kHz raster, 2 if it is outside the range
// or the grid, and 3 if its TV channel can't be selected. The raster is tested first, so a value
// that is both off the raster and out of range gives 1.
int CCPA_Step4::ValidateFrequency(qint64 kHz) const
{
    const auto& p = m_advisor.model().params();
    if (kHz % kStepKHz != 0)
        return 1;
    if (kHz < qint64(p.firstMHz) * 1000 || kHz > qint64(p.lastMHz) * 1000)
        return 2;
    // Counts raster steps from the lower limit: with firstMHz 470, 470100 kHz is step 4. The range
    // check above keeps the difference from being negative, which would turn into a huge number in
    // the unsigned cast.
    const quint64 step = static_cast<quint64>(kHz - qint64(p.firstMHz) * 1000) / kStepKHz;
    if (step >= p.gridMap.size())
        return 2;
    const size_t tv = p.gridMap[step];
    if (tv < p.tvChannels.size() && p.tvChannels[tv].selectEnable == 0)
        return 3;
    return 0;
}

void CCPA_Step4::gridError(CEditFreq* focus)
{
    ShowMessageBox(QStringLiteral("Please enter frequency in step of ") + kGridStep, kCaption, MsgIconError,
                   MsgButtonsOk);
    focus->setFocus();
    focus->deselect();
}

void CCPA_Step4::selectOnly(int row)
{
    // Clearing first leaves the given row as the only one selected.
    m_list->ClearCurrentCell();
    m_list->selection().ClearSelection();
    m_list->SelectRow(row, 1, 1);
}

int CCPA_Step4::insertRow(const QString& text, quint16 position)
{
    // New rows go to the top and push the others down, so a caller can find the newest at row 0.
    const int row = m_list->InsertItem(0, text);
    // The record belongs to the row from now on, and whoever deletes the row must delete it first.
    m_list->SetRowObject(row, new RowRecord{position});
    return row;
}

void CCPA_Step4::afterChange()
{
    ChannelPlanAdviserModel& model = m_advisor.model();
    m_advisor.InvalidateStep8();
    // Taken from the map's size, so the availability map must be changed before this method is
    // called.
    model.header().otherDeviceCount = static_cast<quint32>(model.availability.otherDevices.size());
    m_advisor.MapChanged();
}

void CCPA_Step4::OnAdd()
{
    if (m_mode == 0)
        AddSingleFrequency();
    else
        AddFrequencyRange();
}

void CCPA_Step4::AddSingleFrequency()
{
    const QString text = m_single->text().trimmed();
    if (text.isEmpty()) {
        ShowMessageBox(QStringLiteral("Please enter frequency."), kCaption, MsgIconError, MsgButtonsOk);
        m_single->setFocus();
        return;
    }
    // Text that can't be read as a number becomes 0, which lies on the raster and is left to the
    // range check.
    const qint64 kHz = MhzToKhz(text.toDouble());
    const int valid = ValidateFrequency(kHz);
    if (valid == 1) {
        gridError(m_single);
        return;
    }
    // Codes 2 and 3 share one message, so a blocked TV channel is reported as out of range.
    if (valid != 0) {
        ShowMessageBox(QStringLiteral("Entered frequency is out of range."), kCaption, MsgIconError, MsgButtonsOk);
        m_single->setFocus();
        m_single->deselect();
        return;
    }
    const QString rowText = (spans1000() ? QStringLiteral("  %1") : QStringLiteral("%1")).arg(text) +
        QStringLiteral("MHz");
    const int result = m_advisor.model().availability.AddOtherDevice(static_cast<quint32>(kHz));
    int row = -1;
    if (result >= 0) {
        row = insertRow(rowText, static_cast<quint16>(result));
    } else {
        // A negative result means nothing was added. A row with the same text is then selected to
        // show the user the existing entry; the match is on text, not on frequency.
        for (int r = 0; r < m_list->GetItemCount() && row < 0; ++r)
            if (m_list->GetCellText(r, 0) == rowText)
                row = r;
    }
    if (row >= 0) {
        selectOnly(row);
    }
    // A rejected frequency leaves the map as it was, so step 8 stays valid.
    if (result >= 0)
        afterChange();
}

void CCPA_Step4::AddFrequencyRange()
{
    const struct {
        CEditFreq* edit;
        const char* message;
    } required[] = {{m_from, "Please enter start frequency."},
                    {m_to, "Please enter end frequency."},
                    {m_interval, "Please enter interval frequency."}};
    for (const auto& r : required)
        if (r.edit->text().trimmed().isEmpty()) {
            ShowMessageBox(QString::fromLatin1(r.message), kCaption, MsgIconError, MsgButtonsOk);
            r.edit->setFocus();
            return;
        }
    const auto& p = m_advisor.model().params();
    double fromMHz = m_from->text().toDouble();
    const double intervalMHz = m_interval->text().toDouble();
    qint64 from = MhzToKhz(fromMHz);
    qint64 to = MhzToKhz(m_to->text().toDouble());
    const qint64 interval = MhzToKhz(intervalMHz);
    const qint64 S = qint64(p.firstMHz) * 1000;
    const qint64 E = qint64(p.lastMHz) * 1000;
    bool partly = false;
    // Limits beyond the range are pulled in rather than refused, and partly remembers to tell the
    // user. fromMHz has to follow, because the row texts are counted up from it.
    if (from < S) {
        from = S;
        fromMHz = p.firstMHz;
        partly = true;
    }
    if (to > E) {
        to = E;
        partly = true;
    }
    // Only the raster code matters here: the limits have just been applied, and blocked channels
    // are skipped in the loop.
    if (ValidateFrequency(from) == 1) {
        gridError(m_from);
        return;
    }
    if (ValidateFrequency(to) == 1) {
        gridError(m_to);
        return;
    }
    // A zero or negative interval would never reach the end, and a multiple of 25 kHz keeps each
    // step on the raster.
    if (interval <= 0 || interval % kStepKHz != 0) {
        gridError(m_interval);
        return;
    }
    // Tested after the limits are applied, so a range lying wholly outside them also ends here.
    // Equal ends are allowed and give one device.
    if (to < from) {
        ShowMessageBox(QStringLiteral("Please input \"To\" frequency higher than \"From\" frequency."), kCaption,
                       MsgIconError, MsgButtonsOk);
        m_to->setFocus();
        return;
    }
    const bool wide = spans1000();
    int lastRow = -1;
    double mhz = fromMHz;
    for (qint64 f = from; f <= to;) {
        const int result = m_advisor.model().availability.AddOtherDevice(static_cast<quint32>(f));
        // -2 is treated as a blocked TV channel: the loop jumps to the first step at or above its
        // end. From 470000 with interval 700 and end 476000, (6000 + 699) / 700 = 9 steps lead to
        // 476300.
        if (result == -2) {
            partly = true;
            const size_t tv = p.gridMap[static_cast<size_t>((f - S) / kStepKHz)];
            const qint64 end = qint64(p.tvChannels[tv].endFreq) * 1000;
            // Continue on the range's own raster after the blocked channel.
            f = from + ((end - from + interval - 1) / interval) * interval;
            // Recomputed from the new f so that the row texts stay in step with the frequencies
            // after the jump.
            mhz = f / 1000.0;
            continue;
        }
        // Other negative results add no row and are passed over without setting partly.
        if (result >= 0) {
            const QString text = (wide && mhz < 1000 ? QStringLiteral("%1MHz").arg(mhz, 9, 'f', 3)
                                                     : QStringLiteral("%1MHz").arg(mhz, 0, 'f', 3));
            insertRow(text, static_cast<quint16>(result));
            // The newest row is at the top, so after the loop row 0 is the highest frequency
            // added.
            lastRow = 0;
        }
        // The integer f controls the loop, while mhz serves only the text, where three decimals
        // hide the rounding that builds up in a double.
        f += interval;
        mhz += intervalMHz;
    }
    if (lastRow >= 0) {
        selectOnly(lastRow);
    }
    // Runs even if no frequency was added, and before the message, so the map is up to date while
    // the box is open.
    afterChange();
    if (partly)
        ShowMessageBox(QStringLiteral("Some of frequency are out of range."), kCaption, MsgIconError, MsgButtonsOk);
}

void CCPA_Step4::OnRemove()
{
    const int row = m_list->GetCurSel();
    if (row < 0)
        return;
    auto* record = static_cast<RowRecord*>(m_list->GetRowObject(row));
    // The position is read from the record, so the map entry goes first, then the record, then the
    // row.
    if (record)
        m_advisor.model().availability.RemoveOtherDevice(record->position);
    delete record;
    m_list->DeleteItem(row);
    const int count = m_list->GetItemCount();
    // Selects the row that moved up, or the new last one: of five rows, removing row 2 selects row
    // 2, and removing row 4 selects row 3. Repeated removals therefore need no new click.
    if (count > 0)
        selectOnly(row < count ? row : count - 1);
    afterChange();
}

void CCPA_Step4::OnRemoveAll()
{
    m_advisor.model().availability.RemoveAllOtherDevices();
    // As in ResetList, the records are freed while the rows can still be asked for them.
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        delete static_cast<RowRecord*>(m_list->GetRowObject(r));
    m_list->DeleteAllItems();
    afterChange();
}
