/*
 * Saves a record slot of the channel list to a chart file, and loads a chart file into a list row
 * and the slot behind it. Both ways of saving, to a device or to bytes in memory, share one slot
 * test and one path rule, so they accept the same slots and name the same target. Loading goes in
 * stages: open, read, parse, then the row, the slot's data and the chart. A bad file is refused
 * before the list is touched; after that only the lack of a free slot ends the load, and the new
 * row is then taken out again.
 */
#include "rfchart/ChartFileIo.h"

#include "controls/MessageBox.h"
#include "platform/CheckedOpen.h"
#include "platform/SaveFile.h"
#include "rfchart/ChartFile.h"
#include "rfchart/ChartFileTarget.h"
#include "rfchart/XListBox.h"

#include <QFile>
#include <QLoggingCategory>

namespace {

// Off unless QT_LOGGING_RULES="dez.rfchart.debug=true".
Q_LOGGING_CATEGORY(lcRfChart, "dez.rfchart", QtWarningMsg)

const QString kViewerCaption = QStringLiteral("RE Dodev Eduvadad");
constexpr int kFileRowHeight = 40;

// The result is false in every case, so a caller can show the box and fail in one return
// statement.
bool refuse(const QString& displayName)
{
    ShowMessageBox(QStringLiteral("RE Dodev Eduvadad was not able to open this file.\n") + displayName,
                   kViewerCaption, MsgIconError, MsgButtonsOk);
    return false;
}

// The live recorder's names hold "MHz_": the rest goes on a second line.
QString twoLineName(const QString& name)
{
    QString text = name;
    const QString split = QStringLiteral("MHz_");
    const qsizetype at = text.indexOf(split);
    // The break goes in after the underscore, which stays on the first line: "450MHz_Hall" has the
    // match at 3 and becomes "450MHz_", break, "Hall". A name without the mark is kept as it is.
    if (at >= 0)
        text.insert(at + split.size(), QLatin1Char('\n'));
    return text;
}

} // namespace

namespace {

// The range is tested first because SlotData is then called with the index. A slot without samples
// has no first sample to give the header its time.
bool writable(const CXListBox& list, int slot)
{
    return slot >= 0 && slot < CXListBox::kSlots && !list.SlotData(slot).Samples().empty();
}

QString targetOf(QString path)
{
    // "a.srd" loses three characters and becomes "a.srd2"; "a.srd2" ends in "rd2" and passes
    // unchanged. The comparison is case-sensitive, so "a.SRD" keeps its name.
    if (path.endsWith(QLatin1String("srd"))) {
        path.chop(3);
        path += QLatin1String("srd2");
    }
    return path;
}

} // namespace

bool ChartFileImage(const CXListBox& list, const QString& path, int slot, int sampleCount, QString* target,
                    QByteArray* bytes)
{
    // On failure neither output is written, so the caller's target and bytes keep their old
    // values.
    if (!writable(list, slot))
        return false;
    *target = targetOf(path);
    *bytes = EncodeChartFile(list.SlotData(slot).Samples(), sampleCount, list.SlotAlerts(slot), list.SlotMarks(slot));
    return true;
}

bool WriteChartFile(const CXListBox& list, const QString& path, int slot, int sampleCount, QString* writtenPath)
{
    if (!writable(list, slot))
        return false;
    const QString target = targetOf(path);
    // Set before the write, so the path is filled in even when saving then fails; the return value
    // alone tells whether the file is there.
    if (writtenPath)
        *writtenPath = target;
    return platform::saveFile(target, [&](QIODevice& file) {
        return WriteChartFileTo(file, list.SlotData(slot).Samples(), sampleCount, list.SlotAlerts(slot),
                                list.SlotMarks(slot));
    });
}

bool ReadChartFile(ChartFileTarget& chart, CXListBox& list, const QString& path, const QString& displayName,
                   bool addRow, int listIndex)
{
    QFile file;
    const platform::OpenCheck opened = platform::openForReading(file, path, kSrdMaximumSize);
    if (opened != platform::OpenCheck::Opened && opened != platform::OpenCheck::TooLarge)
        return refuse(displayName);
    // Handled apart from the other failures only so that the log can tell the reason; the user
    // sees the same box.
    if (opened == platform::OpenCheck::TooLarge) {
        qCDebug(lcRfChart) << "chart file refused: larger than a chart file can be:" << path;
        return refuse(displayName);
    }
    // As much as the file holds and one byte more (it may have grown since):
    // a read of the cap would allocate the cap for every file.
    const QByteArray bytes = file.read(file.size() + 1);
    file.close();
    ChartFileContent content;
    const ChartFileError error = ParseChartFile(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}, content);
    if (error != ChartFileError::None) {
        qCDebug(lcRfChart) << "chart file refused:" << path << int(error);
        return refuse(displayName);
    }
    // A new row goes last: the row tables do not move for an insertion.
    const int row = addRow ? list.count() : listIndex;
    // The list index is tested even for a new row, whose place comes from the row count: adding
    // with index -1 fails. A list that already has kSlots rows takes no more, and a reload needs a
    // row that exists.
    if (listIndex < 0 || listIndex >= CXListBox::kSlots || row >= CXListBox::kSlots
        || (!addRow && row >= list.count()))
        return false;

    const QString text = twoLineName(displayName);
    // Painting is held back while the row is half made. Each way out from here on must turn
    // updates on again, or the list stays frozen.
    list.setUpdatesEnabled(false);
    if (addRow) {
        list.AddFileRow(path, kChartFileRowValue, text, row);
        if (list.GetRowSlot(row) == CXListBox::kNoSlot) {
            // No slot was free ("File open count over!" was shown).
            list.DeleteRow(row);
            list.setUpdatesEnabled(true);
            return false;
        }
    } else {
        list.SetFileRow(path, kChartFileRowValue, text, row);
    }
    // Asked for only now, since a new row has its slot from AddFileRow.
    const int slot = list.GetRowSlot(row);
    list.SetItemHeight(row, kFileRowHeight);
    list.setCurrentRow(row);
    list.SetRowState(row, SrRowCapturing);
    list.setUpdatesEnabled(true);

    CSRData& data = list.SlotData(slot);
    data.Clear();
    list.slotStore().ClearAlerts(slot);
    list.slotStore().ClearMarks(slot);
    // The widest opposites, as in an empty ChartFileContent: a maximum starts at 0 and a minimum
    // at 255, so the first value replaces both.
    data.setHolds(0, 255);
    // The chart hears of the change after the old data are cleared and before the new samples go
    // in.
    chart.NotifySlotChanged(slot);

    SrSampleRing& samples = data.Samples();
    samples.setStart(content.start);
    for (const SrSample& s : content.samples)
        samples.push(s);
    for (SrdAlertRecord& r : content.alerts) {
        SrAlertRecord alert;
        // The chart is itself the source of event texts, so it is passed on to give each alert its
        // text along with its time.
        ConvertAlertRecord(FileToMemory, r, alert, &chart);
        list.slotStore().AddAlert(slot, alert);
    }
    for (const SrMark& m : content.marks)
        list.slotStore().AddMark(slot, m);

    chart.SetHoldReadouts(content.maxHold, content.minHold);
    // Taken from the parser and not from the ring: a file longer than a day has its later samples
    // dropped, but they still count in these extremes.
    data.setHolds(content.maxHold, content.minHold);
    list.setCurrentRow(row);
    chart.FinishChartFileLoad(row, slot, samples.size());
    return true;
}
