/*
 * Runs the imports and exports of custom channel plans behind one dialog with three choices. OK
 * dispatches on the checked radio button; the chosen operation asks its questions first and then
 * lets the ChannelPlanDatabase do the work under a progress window. A cancel, a refused file or a
 * failure returns with the dialog still open for another try, while a finished operation closes
 * it. The database carries state between the steps: path lists set or left there by one step serve
 * the next and the completion list.
 */
#include "fileviews/Custom_ImExport.h"

#include "config/Config.h"
#include "controls/CustomEdit.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "files/CustomFileChecks.h"
#include "fileviews/Custom_ExportComplete.h"
#include "fileviews/Custom_ExportName.h"
#include "fileviews/Custom_Progress.h"
#include "model/ChannelPlanDatabase.h"
#include "model/CustomPlanFileHeaders.h"
#include "model/ModelHost.h"
#include "platform/CheckedOpen.h"
#include "platform/Clock.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kProduct = QStringLiteral("Dezodazizevedar");
const QString kImport = QStringLiteral("Import");
const QString kExport = QStringLiteral("Export");
const QString kExportImport = QStringLiteral("Export -> Import");
const QString kImporting = QStringLiteral("Now importing ...");
const QString kExporting = QStringLiteral("Now exporting ...");
const QString kOverwriteText = QStringLiteral(
    "The current custom settings will be overwritten. It is recommended\nthat you previously export to src files. "
    "Do you want to continue?");
const QString kNotCustomizedText =
    QStringLiteral("Your selected  file is not cutomized. Please select a customized file.");
const QString kOtherRegionText =
    QStringLiteral("Your selected  file is for the other region. Please select a correct file.");
const QString kSelectFileTitle = QStringLiteral("Select Dezodazizevedar file");
const QString kFolderTitle = QStringLiteral(
    "Please select the location where you want to save the src files. The src files are saved in the location "
    "where you select by clicking OK button.");
const QString kToolFolder = QStringLiteral("ZUR Custom setting tool");

QString documentsSubfolder(const QString& relative)
{
    return QDir(platform::documentsFolder()).filePath(relative);
}

void backToProgramFolder()
{
    // The working directory belongs to the whole process, so relative paths used anywhere resolve
    // from the program folder again after this.
    QDir::setCurrent(platform::programFolder());
}

// Shows the refusal of a file check; false.
bool refuseFile(CustomFileVerdict verdict)
{
    // Callers come here only with a verdict other than Usable, so whatever is not NotCustomized is
    // reported as the wrong region.
    ShowMessageBox(verdict == CustomFileVerdict::NotCustomized ? kNotCustomizedText : kOtherRegionText,
                   kExportImport, MsgIconError, MsgButtonsOk);
    return false;
}

} // namespace

// The progress window is borrowed from the database. The cast gives null when there is none or it
// is of another type, which is why showProgress and hideProgress test the pointer.
CCustom_ImExport::CCustom_ImExport(ChannelPlanDatabase& database, const ModelHost& host, QWidget* parent)
    : CustomToolDialog(230, QStringLiteral("Import / Export"), QSize(460, 212), parent),
      m_database(database),
      m_host(host),
      m_progress(dynamic_cast<CCustom_Progress*>(database.ProgressWindow()))
{
    addContentAndButtonPanels();
    const char* texts[] = {" Import custom settings from src files to Dezodazizevedar",
                           " Export from Dezodazizevedar to src files",
                           " Export from rid2 file or cpa file to src files,"};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_choices[i] = new QRadioButton(QString::fromLatin1(texts[i]), this);
        m_choices[i]->setObjectName(QString::number(1726 + i));
        m_choices[i]->setGeometry(16, 14 + 30 * i, width() - 32, 22);
        setLightText(*m_choices[i]);
        // The group makes the buttons exclusive, and its ids match the indexes of m_choices and
        // the values choice() returns.
        group->addButton(m_choices[i], i);
        // clicked is not emitted by setChecked, so the initial selection below does not run
        // OnChoice, which would use m_path before it is created.
        connect(m_choices[i], &QRadioButton::clicked, this, &CCustom_ImExport::OnChoice);
    }
    m_choices[ImportSrc]->setChecked(true);
    addStatic(1807, QStringLiteral("Import from rid2 file or cpa file to Dezodazizevedar"),
              QRect(42, 95, width() - 58, 18));

    m_path = new CCustomEdit(this, 1827);
    m_path->setGeometry(42, 120, width() - 170, 26);
    m_path->SetMargins(0, 0, 5, 5);
    // The path box and Browse start disabled to match the initial ImportSrc choice; from then on
    // OnChoice keeps them in step.
    m_path->setEnabled(false);
    QPushButton* browse = addButton(1792, QStringLiteral("Browse"), QRect(width() - 124, 120, 108, 26));
    browse->setEnabled(false);
    m_browse = browse;
    connect(browse, &QPushButton::clicked, this, &CCustom_ImExport::OnBrowse);

    QPushButton* ok = addBottomButton(1, QStringLiteral("OK"), 236);
    QPushButton* cancel = addBottomButton(2, QStringLiteral("Cancel"), 124);
    // OK reaches the override, which starts the operation instead of closing the dialog.
    connect(ok, &QPushButton::clicked, this, &CCustom_ImExport::accept);
    connect(cancel, &QPushButton::clicked, this, &CCustom_ImExport::reject);
    installKeyFilter(EnterKey::AsSpace);
}

int CCustom_ImExport::choice() const
{
    for (int i = 0; i < 3; ++i)
        if (m_choices[i]->isChecked())
            return i;
    // A fallback for no button being checked, so the result is a valid choice in every case.
    return ImportSrc;
}

void CCustom_ImExport::OnChoice()
{
    const bool fromFile = choice() == ExportFromFile;
    m_path->setEnabled(fromFile);
    m_browse->setEnabled(fromFile);
}

void CCustom_ImExport::OnBrowse()
{
    const QString settings = documentsSubfolder(QStringLiteral("Dezodazizevedar/Setting_File"));
    const QString folder = QDir(settings).exists() ? settings : documentsSubfolder(QStringLiteral("Dezodazizevedar"));
    const QStringList chosen = filechooser::openFiles(
        this, kSelectFileTitle, QStringLiteral("Saved File by Dezodazizevedar (*.rid2 *.cpa)"), folder, false);
    // A cancelled chooser returns an empty list and leaves the path chosen earlier in place.
    if (!chosen.isEmpty())
        m_path->setText(QDir::toNativeSeparators(chosen.first()));
    backToProgramFolder();
}

void CCustom_ImExport::accept()
{
    switch (choice()) {
    case ImportSrc: Import(); break;
    case ExportProgram: ExportFromProgram(); break;
    case ExportFromFile: ExportFromFileThenImport(); break;
    }
}

bool CCustom_ImExport::askOverwrite(const QString& caption)
{
    // Any answer but 1 counts as a refusal, and both callers then stop before anything is changed.
    return ShowMessageBox(kOverwriteText, caption, MsgIconQuestion, MsgButtonsYesNo) == 1;
}

void CCustom_ImExport::showProgress(const QString& caption, const QString& text)
{
    if (m_progress)
        m_progress->ShowOver(this, caption, text);
}

void CCustom_ImExport::finishProgress()
{
    // The bar is moved through the database, so this also runs without a progress window. The
    // pause pumps messages rather than sleeping, which lets the full bar be painted.
    m_database.SetProgress(100);
    platform::pumpMessages(kProgressHoldMs);
}

void CCustom_ImExport::hideProgress()
{
    if (m_progress)
        m_progress->hide();
}

// Asks for the folder first and the name second, and is true only when both are given. On false
// the folder may already be filled in, so callers must not use either value then.
bool CCustom_ImExport::chooseTarget(const QString& nameCaption, QString& folder, QString& name)
{
    const QString tool = documentsSubfolder(kToolFolder);
    folder = filechooser::chooseFolder(this, kFolderTitle,
                                       QDir(tool).exists() ? tool : platform::documentsFolder());
    if (folder.isEmpty())
        return false;
    CCustom_ExportName names(nameCaption, name, this);
    return platform::ModalSeam::exec(names) == QDialog::Accepted;
}

void CCustom_ImExport::Import()
{
    if (!askOverwrite(kImport))
        return;
    const QStringList files = filechooser::openFiles(
        this, kSelectFileTitle, QStringLiteral("Saved File by Dezodazizevedar (*.src)"),
        documentsSubfolder(kToolFolder), true);
    if (files.isEmpty()) {
        backToProgramFolder();
        return;
    }
    m_database.ClearFileList();
    // ImportSrcFiles takes no arguments and finds its input here. The list is emptied again after
    // the call, whether it succeeded or not.
    m_database.importPaths = files;
    // The dialog is disabled before messages are pumped, so a waiting click or key cannot start a
    // second run.
    setEnabled(false);
    PumpMessages();
    showProgress(kImport, kImporting);
    const bool imported = m_database.ImportSrcFiles();
    m_database.importPaths.clear();
    // The result is already held in `imported`, so the reset and the enabling below happen on
    // failure as well.
    m_database.Reset();
    setEnabled(true);
    backToProgramFolder();
    if (!imported) {
        hideProgress();
        return;
    }
    finishProgress();
    hideProgress();
    // The base version is named on purpose: a plain accept() would call the override and start the
    // chosen operation again.
    QDialog::accept();
}

void CCustom_ImExport::ExportFromProgram()
{
    m_database.importedCount = 0;
    QString folder;
    QString name;
    if (!chooseTarget(kExport, folder, name))
        return;
    // Files are written only while a custom plan is active. Otherwise the else branch prepares an
    // empty result, and the completion list is shown in both cases.
    if (m_host.customPlanActive()) {
        setEnabled(false);
        PumpMessages();
        showProgress(kExport, kExporting);
        // Nothing to export is no failure: the list then shows every source empty.
        const bool exported = m_database.exportCount == 0 || m_database.ExportSrcFiles(folder, name);
        setEnabled(true);
        if (!exported) {
            hideProgress();
            return;
        }
        platform::pumpMessages(kProgressHoldMs);
        hideProgress();
    } else {
        // Paths of an earlier export must not appear as if just written. The rows still show,
        // because the list counts sources and not paths.
        for (QString& path : m_database.exportedPaths)
            path.clear();
    }
    CCustom_ExportComplete complete(m_database, QStringLiteral("Export to the following file is complete."),
                                    QString(), this);
    platform::ModalSeam::exec(complete);
    QDialog::accept();
}

// Writes ".src" files out of a settings or adviser file and then imports them into the program.
// The order matters: file type, content, target and overwrite consent are all settled before
// ReadSourceFile is called, so stopping at a question leaves the current plan untouched.
void CCustom_ImExport::ExportFromFileThenImport()
{
    const QString path = m_path->text();
    SourceFileKind kind;
    // The kind is taken from the ending alone, in any letter case: "plan.Rid2" is a SettingsFile.
    // An empty path matches neither ending and gets the message below.
    if (path.right(5).compare(QLatin1String(".RID2"), Qt::CaseInsensitive) == 0) {
        kind = SourceFileKind::SettingsFile;
    } else if (path.right(4).compare(QLatin1String(".CPA"), Qt::CaseInsensitive) == 0) {
        kind = SourceFileKind::AdviserFile;
    } else {
        ShowMessageBox(QStringLiteral("Please do this process after you have selected rid2 file or cpa file."),
                       kExportImport, MsgIconError, MsgButtonsOk);
        return;
    }
    // Set afresh on each run, so a value left by an earlier file does not reach the check or
    // ReadSourceFile.
    m_cpaCurrentLayout = true;
    const int usable =
        kind == SourceFileKind::SettingsFile ? CheckRid2CustomFile(path) : CheckCpaCustomFile(path);
    if (!usable)
        return;
    QString folder;
    QString name;
    // The operands run left to right, so the overwrite question comes up only after a folder and a
    // name are given.
    if (!chooseTarget(kExportImport, folder, name) || !askOverwrite(kExportImport))
        return;

    setEnabled(false);
    PumpMessages();
    showProgress(kExport, kExporting);
    if (!m_database.ReadSourceFile(kind, path, folder, name, m_cpaCurrentLayout)) {
        setEnabled(true);
        hideProgress();
        return;
    }
    // The bar is filled once for each stage: here for the export, and again after the import.
    finishProgress();
    showProgress(kImport, kImporting);
    // No path list is set here, unlike in Import(); the call works on what ReadSourceFile left in
    // the database.
    const bool imported = m_database.ImportSrcFiles();
    m_database.importPaths.clear();
    m_database.Reset();
    if (!imported) {
        // The ".src" files written stay.
        setEnabled(true);
        hideProgress();
        return;
    }
    // The dialog is still disabled during this pause, so input pumped meanwhile cannot start
    // another run.
    finishProgress();
    setEnabled(true);
    hideProgress();
    CCustom_ExportComplete complete(
        m_database, QStringLiteral("Export to the following file is complete, import to Dezodazizevedar is complete."),
        kExportImport, this);
    platform::ModalSeam::exec(complete);
    QDialog::accept();
}

int CCustom_ImExport::CheckRid2CustomFile(const QString& path)
{
    QFile file;
    // The size limit is passed with the open, and every result other than Opened ends in the same
    // message and 0.
    if (platform::openForReading(file, path, kMaxSettingsFileBytes) != platform::OpenCheck::Opened) {
        ShowMessageBox(QStringLiteral("rid2 File Open Error"), kProduct, MsgIconError, MsgButtonsOk);
        return 0;
    }
    const CustomFileVerdict verdict = CheckSettingsFileBlocks(file, g_location);
    // refuseFile shows the reason and returns false, which becomes 0, so the caller needs only one
    // test. The local QFile closes itself on return.
    return verdict == CustomFileVerdict::Usable ? 1 : refuseFile(verdict);
}

int CCustom_ImExport::CheckCpaCustomFile(const QString& path)
{
    QFile file;
    if (platform::openForReading(file, path, kMaxCpaFileBytes) != platform::OpenCheck::Opened) {
        ShowMessageBox(QStringLiteral("cpa File Open Error"), kProduct, MsgIconError, MsgButtonsOk);
        return 0;
    }
    // Besides the region, this check works with m_cpaCurrentLayout, the same member ReadSourceFile
    // is given later. The check must therefore run between the member's reset and that call.
    const CustomFileVerdict verdict = CheckCpaFileBlocks(file, g_location, m_cpaCurrentLayout);
    return verdict == CustomFileVerdict::Usable ? 1 : refuseFile(verdict);
}
