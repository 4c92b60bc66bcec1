/*
 * Keeps two parallel stores for the Scan list and the File list, a list control and a vector of
 * traces, in which row i of one is row i of the other. Rows are told apart by name alone: the
 * source combos list the names, and a layer's map is filled by looking its name up again. Adding
 * or removing rows therefore ends in a refill of the combos, and a removal also reloads a layer
 * whose source is gone. Public calls that change rows must touch control and vector together, or
 * selections would act on the wrong trace.
 */
#include "spectrum/AnalyzerTraceLists.h"

#include "config/Config.h"
#include "controls/XListCtrlChPlan.h"
#include "spectrum/AnalyzerControls.h"
#include "spectrum/SA_Graph.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "spectrum/SpectrumTraceMap.h"

#include <QComboBox>
#include <QPushButton>
#include <QTime>

#include <algorithm>

AnalyzerTraceLists::AnalyzerTraceLists(CSpectrumAnalyzerForm& form, AnalyzerControls& controls)
    : m_form(form), m_controls(controls)
{
}

bool AnalyzerTraceLists::ScanListFull() const
{
    // The adviser's row does not count against the limit: with it present the list is full at 51
    // rows, without it at 50.
    return int(m_scanRows.size()) >= kMaxScanTraces + (CpaRow() >= 0 ? 1 : 0);
}

bool AnalyzerTraceLists::HasFile(const QString& name) const
{
    return std::any_of(m_fileRows.begin(), m_fileRows.end(), [&](const TraceRow& r) { return r.name == name; });
}

void AnalyzerTraceLists::appendRow(CXListCtrlChPlan& list, std::vector<TraceRow>& rows, TraceRow row)
{
    // The name is read for the control before the row is moved into the vector; both get it at the
    // end, which keeps their indexes equal.
    list.InsertItem(list.GetItemCount(), row.name, xlist::kEnabledText, xlist::kEnabledBack);
    rows.push_back(std::move(row));
}

void AnalyzerTraceLists::AppendScanTrace(TraceRow row)
{
    // Asked before the append, since afterwards the list is never empty. Only the first row is
    // selected automatically; later scans leave the selection alone.
    const bool first = m_controls.scanList->GetItemCount() == 0;
    appendRow(*m_controls.scanList, m_scanRows, std::move(row));
    if (first)
        m_controls.scanList->SelectRow(0, 1, 0);
    RefillSourceCombos();
    UpdateButtons();
}

void AnalyzerTraceLists::AppendFileTrace(TraceRow row)
{
    appendRow(*m_controls.fileList, m_fileRows, std::move(row));
    if (!m_controls.fileList->IsRowSelected(0))
        m_controls.fileList->SelectRow(0, 1, 1);
    RefillSourceCombos();
    UpdateButtons();
}

// Copies frequency and level only and drops the source's column, so the trace can be laid on
// another grid later by loadSourceMap.
void AnalyzerTraceLists::AddScanFrom(const SpectrumTraceMap& source)
{
    TraceRow row;
    row.name = QTime::currentTime().toString(QStringLiteral("'scan_'HHmmss"));
    row.trace = ScanTrace(quint8(g_location));
    for (const auto& [column, point] : source.points)
        row.trace.points.push_back({point.kHz, point.level});
    // The new row now stands for "new spectrum", so the trace kept from an earlier delete is
    // dropped.
    m_keptTrace.reset();
    AppendScanTrace(std::move(row));
}

void AnalyzerTraceLists::RefillSourceCombos()
{
    for (QComboBox* box : {m_controls.data1, m_controls.data2}) {
        // Read before clear(), which empties the current text. The choice is carried over by text
        // because row indexes shift as rows come and go.
        const QString current = box->currentText();
        box->clear();
        // Stays at index 0, which the fallback below relies on.
        box->addItem(kNewSpectrumSource);
        for (const TraceRow& r : m_scanRows)
            box->addItem(r.name);
        for (const TraceRow& r : m_fileRows)
            box->addItem(r.name);
        box->addItem(kDoNotDisplay);
        const int index = box->findText(current);
        // A source that went away shows the live scan again.
        box->setCurrentIndex(index >= 0 ? index : 0);
    }
}

// Scan rows are searched before file rows and the first match wins. The pointer leads into a
// vector and holds only until rows are added or removed.
const ScanTrace* AnalyzerTraceLists::traceNamed(const QString& name) const
{
    for (const auto* rows : {&m_scanRows, &m_fileRows})
        for (const TraceRow& r : *rows)
            if (r.name == name)
                return &r.trace;
    return nullptr;
}

void AnalyzerTraceLists::loadSourceMap(SpectrumTraceMap& map, const QString& source)
{
    // Cleared first, so a source without a trace, such as "Do not display", leaves the layer
    // empty.
    map.clear();
    const ScanTrace* trace = traceNamed(source);
    // "new spectrum" between scans shows the latest scan, or the trace last deleted.
    if (source == kNewSpectrumSource)
        trace = !m_scanRows.empty() ? &m_scanRows.back().trace : m_keptTrace ? &*m_keptTrace : nullptr;
    const SpectrumParameterDatabase& parameters = m_form.parameters();
    if (trace)
        for (const ScanTracePoint& p : trace->points)
            map.AddPoint(p.kHz, p.level, parameters.firstMHz, parameters.columnTv, false);
}

void AnalyzerTraceLists::SourceChanged(int which)
{
    // Any value other than 1 means the second layer.
    QComboBox* box = which == 1 ? m_controls.data1 : m_controls.data2;
    SpectrumParameterDatabase& parameters = m_form.parameters();
    SpectrumTraceMap& map = which == 1 ? *parameters.data1Map : *parameters.data2Map;
    loadSourceMap(map, box->currentText());
    m_form.Redraw();
}

void AnalyzerTraceLists::DeleteRows(bool fileList)
{
    CXListCtrlChPlan* list = fileList ? m_controls.fileList : m_controls.scanList;
    std::vector<TraceRow>& rows = fileList ? m_fileRows : m_scanRows;
    bool kept = false;
    // From the bottom up, so an erase does not shift rows still to be visited: with rows 1 and 3
    // selected, 3 goes first and 1 is still row 1.
    for (int row = list->GetItemCount() - 1; row >= 0; --row) {
        // The adviser's row is passed over even when selected; RemoveCpaRow takes it out.
        if (!list->IsRowSelected(row) || size_t(row) >= rows.size() || rows[size_t(row)].name == kCpaRowText)
            continue;
        list->DeleteItem(row);
        // Kept: the bottom-most selected row's trace, the last one a delete from
        // the top would take (this loop meets it first).
        if (!fileList && !kept) {
            m_keptTrace = std::move(rows[size_t(row)].trace);
            kept = true;
        }
        rows.erase(rows.begin() + row);
    }
    sourcesAfterRowsRemoved();
    // The first row stands selected for the next Delete, and the buttons say
    // what the remaining rows allow.
    const bool remain = list->GetItemCount() > 0;
    if (remain && !list->IsRowSelected(0))
        list->SelectRow(0, 1, 1);
    // UpdateButtons has already run in sourcesAfterRowsRemoved, before row 0 was selected, so the
    // buttons are set again here.
    if (fileList) {
        m_controls.deleteFile->setEnabled(remain);
        if (list->GetItemCount() < kMaxFileTraces)
            m_controls.open->setEnabled(true);
    } else {
        m_controls.deleteScan->setEnabled(remain);
        if (!remain)
            m_controls.save->setEnabled(false);
    }
    m_form.Redraw();
}

void AnalyzerTraceLists::sourcesAfterRowsRemoved()
{
    // The texts are taken before the refill and compared after it. A layer whose text is unchanged
    // keeps the map it has.
    const QString d1 = m_form.Data1SourceText();
    const QString d2 = m_form.Data2SourceText();
    // A layer that showed a removed row falls back to "new spectrum".
    RefillSourceCombos();
    if (m_form.Data1SourceText() != d1)
        SourceChanged(1);
    if (m_form.Data2SourceText() != d2)
        SourceChanged(2);
    UpdateButtons();
}

void AnalyzerTraceLists::UpdateButtons()
{
    const bool busy = m_form.scanning();
    const int selected = m_controls.scanList->GetSelectedCount();
    const int current = m_controls.scanList->GetCurSel();
    // Deleting is refused when the adviser's row is the sole selection. Selected together with a
    // scan it allows Delete, and DeleteRows then skips it.
    const bool onlyCpa = selected == 1 && current >= 0 && size_t(current) < m_scanRows.size()
                         && m_scanRows[size_t(current)].name == kCpaRowText;
    m_controls.save->setEnabled(!busy && selected > 0);
    m_controls.deleteScan->setEnabled(!busy && selected > 0 && !onlyCpa);
    m_controls.deleteFile->setEnabled(!busy && m_controls.fileList->GetSelectedCount() > 0);
}

int AnalyzerTraceLists::CpaRow() const
{
    // The name is the row's only mark, so a restored row bearing this text counts as the adviser's
    // too.
    for (size_t i = 0; i < m_scanRows.size(); ++i)
        if (m_scanRows[i].name == kCpaRowText)
            return int(i);
    return -1;
}

// The reference points into the vector, so fill the trace before any call that adds or removes
// scan rows.
ScanTrace& AnalyzerTraceLists::EnsureCpaRow()
{
    if (CpaRow() < 0) {
        m_controls.scanList->InsertItem(0, kCpaRowText, xlist::kEnabledText, xlist::kEnabledBack);
        m_scanRows.insert(m_scanRows.begin(), TraceRow{kCpaRowText, ScanTrace(quint8(g_location))});
        RefillSourceCombos();
    }
    return m_scanRows[size_t(CpaRow())].trace;
}

void AnalyzerTraceLists::RemoveCpaRow()
{
    // Does nothing when the row is absent. Unlike DeleteRows it does not keep the trace for "new
    // spectrum".
    const int row = CpaRow();
    if (row < 0)
        return;
    m_controls.scanList->DeleteItem(row);
    m_scanRows.erase(m_scanRows.begin() + row);
    sourcesAfterRowsRemoved();
}

// Replaces rows and selection only; refilling the combos, loading the maps and updating the
// buttons are left to the caller.
void AnalyzerTraceLists::Restore(std::vector<TraceRow> scanRows, std::vector<TraceRow> fileRows)
{
    m_controls.scanList->DeleteAllItems();
    m_controls.fileList->DeleteAllItems();
    m_scanRows = std::move(scanRows);
    m_fileRows = std::move(fileRows);
    for (auto [list, rows] :
         {std::pair{m_controls.scanList, &m_scanRows}, std::pair{m_controls.fileList, &m_fileRows}}) {
        for (const TraceRow& row : *rows)
            list->InsertItem(list->GetItemCount(), row.name, xlist::kEnabledText, xlist::kEnabledBack);
        if (!rows->empty())
            list->SelectRow(0, 1, 1);
    }
}
