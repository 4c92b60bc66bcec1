/*
 * Saves the selected Scan list traces as scdat files and loads such files into the File list.
 * OnSave and OnOpen ask for a folder or files, check the answer and hand the work to m_batch. The
 * batch reaches the lists only through the hooks from batchHooks, which lead back to WriteScanFile
 * and ReadScanFile. The chosen folder goes to the context, if it has a callback for that, and is
 * where the next dialog starts.
 */
#include "spectrum/AnalyzerFileCommands.h"

#include "config/Config.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "controls/XListCtrlChPlan.h"
#include "platform/Paths.h"
#include "spectrum/AnalyzerControls.h"
#include "spectrum/AnalyzerTraceLists.h"
#include "spectrum/ScanDataFile.h"
#include "spectrum/SpectrumAnalyzerForm.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {
const QString kCaption = QStringLiteral("Spectrum Analyzer");
} // namespace

// The hooks capture this, so the object must stay at its address for as long as the batch can call
// them.
AnalyzerFileCommands::AnalyzerFileCommands(CSpectrumAnalyzerForm& form, const SpectrumAnalyzerContext& context,
                                           AnalyzerTraceLists& traces, AnalyzerControls& controls)
    : m_form(form), m_context(context), m_traces(traces), m_controls(controls),
      m_batch(form, kCaption, batchHooks())
{
}

QString AnalyzerFileCommands::GetDefaultScanFolder()
{
    const QString folder = platform::documentsFolder() + QStringLiteral("/Dezodazizevedar/Scan_data_File");
    // mkpath makes missing parent folders too and leaves an existing folder alone, so this can be
    // called repeatedly.
    QDir().mkpath(folder);
    return folder;
}

bool AnalyzerFileCommands::WriteScanFile(int row, const QString& path) const
{
    const auto& rows = m_traces.scanRows();
    if (row < 0 || size_t(row) >= rows.size())
        return true; // nothing to write
    // Works on a copy: the region and format word go into the file while the trace in the list
    // stays unchanged.
    ScanTrace trace = rows[size_t(row)].trace;
    trace.region = quint8(g_location);
    trace.formatWord = 1;
    return WriteScanDataFile(trace, path);
}

bool AnalyzerFileCommands::ReadScanFile(const QString& path, const QString& name)
{
    // Files are told apart by name without folder, so a file of the same name from another folder
    // is refused as well.
    if (m_traces.HasFile(name)) {
        ShowMessageBox(QStringLiteral("This file is already loaded.\r\n%1").arg(name), kCaption, MsgIconError,
                       MsgButtonsOk);
        return false;
    }
    AnalyzerTraceLists::TraceRow row;
    row.name = name;
    // Any result other than Ok drops the new row before it reaches the list, which therefore stays
    // as it was.
    if (ReadScanDataFile(path, quint8(g_location), row.trace) != ScanFileRead::Ok) {
        ShowMessageBox(QStringLiteral("Spectrum Analyzer was not able to open this file.\r\n%1").arg(name), kCaption,
                       MsgIconError, MsgButtonsOk);
        return false;
    }
    m_traces.AppendFileTrace(std::move(row));
    return true;
}

ScanFileBatch::Hooks AnalyzerFileCommands::batchHooks()
{
    ScanFileBatch::Hooks hooks;
    hooks.write = [this](int row, const QString& path) { return WriteScanFile(row, path); };
    hooks.rowName = [this](int row) {
        const auto& rows = m_traces.scanRows();
        // A negative row turns into a huge size_t and so also yields the empty name.
        return size_t(row) < rows.size() ? rows[size_t(row)].name : QString();
    };
    hooks.read = [this](const QString& path, const QString& name) { return ReadScanFile(path, name); };
    // Counts what the File list already holds; the limit in OnOpen covers only the files picked in
    // one go.
    hooks.full = [this] { return m_traces.fileRows().size() >= size_t(AnalyzerTraceLists::kMaxFileTraces); };
    hooks.listFull = [this] { m_controls.open->setEnabled(false); };
    return hooks;
}

void AnalyzerFileCommands::OnSave()
{
    // The default folder stands in when the context has no callback or when its folder does not
    // exist.
    const QString start = m_context.scanFolder ? m_context.scanFolder() : GetDefaultScanFolder();
    const QString folder = filechooser::chooseFolder(
        &m_form,
        QStringLiteral("Please select the location where you want to save the scan data files.\r\n"
                       "These files are saved in the location where you select by clicking OK button."),
        QFileInfo::exists(start) ? start : GetDefaultScanFolder());
    if (folder.isEmpty())
        return;
    // The dialog's answer is checked again, as the path may not be an existing folder.
    if (!QFileInfo(folder).isDir()) {
        ShowMessageBox(QStringLiteral("Dezodazizevedar failed to save files.\r\n"
                                      "Please retry to click \"Save\" button to save files."),
                       kCaption, MsgIconError, MsgButtonsOk);
        return;
    }
    std::vector<int> rows;
    for (int row = 0; row < m_controls.scanList->GetItemCount(); ++row)
        if (m_controls.scanList->IsRowSelected(row))
            rows.push_back(row);
    if (rows.empty())
        return;
    const auto& traces = m_traces.scanRows();
    // One question covers the whole batch: the first name clash asks it and ends the loop. Any
    // answer but 1 gives up the save before a file is written.
    for (int row : rows)
        if (size_t(row) < traces.size()
            && QFileInfo::exists(QDir(folder).filePath(traces[size_t(row)].name + QStringLiteral(".scdat")))) {
            if (ShowMessageBox(QStringLiteral("In your selected folder, the same name files are\r\nalready existed. "
                                              "Do you want to overwrite new scdat\r\nfiles?"),
                               kCaption, MsgIconQuestion, MsgButtonsYesNo)
                != 1)
                return;
            break;
        }
    // Remembered only once the save goes ahead, so a cancelled one leaves the earlier folder in
    // place.
    if (m_context.setScanFolder)
        m_context.setScanFolder(folder);
    const QStringList failed = m_batch.Save(folder, std::move(rows));
    if (!failed.isEmpty())
        ShowMessageBox(QStringLiteral("Dezodazizevedar failed to save files.\r\n")
                           + failed.join(QStringLiteral("\r\n")),
                       kCaption, MsgIconError, MsgButtonsOk);
}

void AnalyzerFileCommands::OnOpen()
{
    QString start = m_context.scanFolder ? m_context.scanFolder() : QString();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = GetDefaultScanFolder();
    const QStringList paths = filechooser::openFiles(&m_form, QStringLiteral("Open scdat files"),
                                                     QStringLiteral("scan data file (*.scdat)"), start, true);
    // Placed before the empty check so that the pane is also redrawn after a cancelled dialog.
    m_form.Redraw();
    if (paths.isEmpty())
        return;
    std::vector<std::pair<QString, QString>> files;
    // Picks beyond the list's capacity are dropped here, in the order the dialog returned them.
    for (const QString& path : paths) {
        if (files.size() >= size_t(AnalyzerTraceLists::kMaxFileTraces))
            break;
        // The name comes first and the path second, the reverse of ReadScanFile's parameters.
        files.emplace_back(QFileInfo(path).fileName(), path);
    }
    if (m_context.setScanFolder)
        m_context.setScanFolder(QFileInfo(paths.front()).absolutePath());
    m_batch.Load(std::move(files));
}
