#pragma once
// The analyzer's "Save" and "Open" commands: the Scan list's selected traces
// written as scan data files into a chosen folder, and files read into the
// File list, each batch a file a tick behind its progress window.
#include "spectrum/ScanFileBatch.h"

#include <QString>

class AnalyzerControls;
class AnalyzerTraceLists;
class CSpectrumAnalyzerForm;
struct SpectrumAnalyzerContext;

class AnalyzerFileCommands {
public:
    AnalyzerFileCommands(CSpectrumAnalyzerForm& form, const SpectrumAnalyzerContext& context, AnalyzerTraceLists& traces,
                         AnalyzerControls& controls);

    // Commands 32822 and 32824.
    void OnSave();
    void OnOpen();
    // One trace of the Scan list written atomically; false when it could not be.
    bool WriteScanFile(int row, const QString& path) const;
    // A file added to the File list; false (with its message) when refused.
    bool ReadScanFile(const QString& path, const QString& name);
    static QString GetDefaultScanFolder();

private:
    ScanFileBatch::Hooks batchHooks();

    CSpectrumAnalyzerForm& m_form;
    const SpectrumAnalyzerContext& m_context;
    AnalyzerTraceLists& m_traces;
    AnalyzerControls& m_controls;
    ScanFileBatch m_batch;
};
