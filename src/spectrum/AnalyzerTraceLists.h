#pragma once
// The analyzer's Scan and File lists of traces and the Data1/Data2 source
// combos that show them on the graph's two layers.
#include "spectrum/AnalyzerAdviserData.h"

#include <QString>

#include <optional>
#include <vector>

class AnalyzerControls;
class CSpectrumAnalyzerForm;
class CXListCtrlChPlan;
class SpectrumTraceMap;

class AnalyzerTraceLists {
public:
    using TraceRow = NamedScanTrace;
    static constexpr int kMaxScanTraces = 50;
    static constexpr int kMaxFileTraces = 50;
    static inline const QString kCpaRowText = QStringLiteral("CPA spectrum data");
    static inline const QString kDoNotDisplay = QStringLiteral("Do not display");

    AnalyzerTraceLists(CSpectrumAnalyzerForm& form, AnalyzerControls& controls);

    const std::vector<TraceRow>& scanRows() const { return m_scanRows; }
    const std::vector<TraceRow>& fileRows() const { return m_fileRows; }
    // The Scan list holds as many scans as it may (the adviser's row aside).
    bool ScanListFull() const;
    bool HasFile(const QString& name) const;

    // A row at the end of the Scan list; the source combos follow.
    void AppendScanTrace(TraceRow row);
    // A read file at the end of the File list.
    void AppendFileTrace(TraceRow row);
    // The trace of a finished scan, from the map it filled.
    void AddScanFrom(const SpectrumTraceMap& source);
    // The selected rows of a list deleted (the adviser's row stays).
    void DeleteRows(bool fileList);

    // The adviser's row, at the top of the Scan list; -1 when absent.
    int CpaRow() const;
    // The adviser's row made if absent; its trace to fill.
    ScanTrace& EnsureCpaRow();
    void RemoveCpaRow();
    // Both lists replaced by saved traces.
    void Restore(std::vector<TraceRow> scanRows, std::vector<TraceRow> fileRows);

    void RefillSourceCombos();
    // A layer's map loaded from the trace its combo names (1 Data1, 2 Data2).
    void SourceChanged(int which);
    void UpdateButtons();

private:
    // After rows left a list: the combos refilled and a layer whose source went shown anew.
    void sourcesAfterRowsRemoved();
    void loadSourceMap(SpectrumTraceMap& map, const QString& source);
    const ScanTrace* traceNamed(const QString& name) const;
    void appendRow(CXListCtrlChPlan& list, std::vector<TraceRow>& rows, TraceRow row);

    CSpectrumAnalyzerForm& m_form;
    AnalyzerControls& m_controls;
    std::vector<TraceRow> m_scanRows;
    std::vector<TraceRow> m_fileRows;
    // The last trace deleted from the Scan list, until the next scan ends:
    // "new spectrum" shows it while the Scan list is empty.
    std::optional<ScanTrace> m_keptTrace;
};
