// The settings file: writing, the File commands, the save question and the
// deferred reading of timer 5000.
#include "app/FrameSettingFiles.h"

#include "app/MainFrame.h"
#include "app/PaneCast.h"

#include "app/AppLog.h"
#include "devconfig/PairingTable.h"
#include "model/GpChDisplaySetting.h"
#include "app/PaneInterfaces.h"
#include "app/ShellGlobals.h"
#include "app/ShellMessages.h"
#include "app/XToolBar.h"
#include "config/Config.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/SaveFailure.h"
#include "devices/DeviceMessages.h"
#include "files/SettingsFileApplier.h"
#include "files/SettingsFileLayout.h"
#include "files/SettingsFileReadHost.h"
#include "files/SettingsFileReader.h"
#include "files/SettingsFileSave.h"
#include "files/SettingsFileWriter.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/CpaConfig.h"
#include "model/DataManager.h"
#include "platform/CheckedOpen.h"
#include "platform/Clock.h"
#include "platform/ComparingDevice.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "model/StatusPageCount.h"
#include "status/StatusViewForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstring>

namespace {

// Opens, saves and compares the settings file and asks about unsaved changes before a
// configuration is dropped. Opening has two stages: checkAndOpenSettingFile probes the file,
// empties the configuration and stores where and how to read; when the frame's timer fires,
// runDeferredRead opens the stored path again and applies the content through a host object.
// Saving and comparing share WriteSettingFile, so the compare sees the same bytes a save would
// write. The stored path, name and format version decide between Save and Save As and which
// question is asked. The globals g_online and g_busy limit the commands.
const QString kCaption = QString::fromLatin1(kProductName);
const QString kFileOpenError = QStringLiteral("File Open Error");
const QString kFormatDiffers = QStringLiteral("The format of selected file(*.vev*) is different");
const QString kOpenTitle = QStringLiteral("Open a setting file");
const QString kOpenFilter = QStringLiteral(
    "Dezodazizevedar Setting file (*.rid2);;Dezodazizevedar Setting file (*.vev);;All Files (*)");
const QString kSaveTitle = QStringLiteral("Save as a setting file");
const QString kSaveFilter = QStringLiteral("Control file (*.rid2);;All Files (*)");
const QString kNewFileQuestion = QStringLiteral("Do you want to save current settings as a new file ?");

constexpr platform::MessageId kSsvReset = WM_SSV_RESET;
// Sent with kSsvReset by emptyConfiguration. Opening through the dialog sends both: 4 from
// ResetToNewSettingFile, then 5 from checkAndOpenSettingFile. The command line path sends only 5.
constexpr int kSsvResetNewFile = 4;
constexpr int kSsvResetOpen = 5;
// The page count that emptyConfiguration sets and isFreshConfiguration expects. The two must
// agree, or an emptied configuration would no longer count as fresh.
constexpr int kFreshPageCount = 7;

// The return values of ShowSaveMessageBox as querySaveSettingFile reads them. Cancel is not tested
// by name: the default branches treat it, and any other value, as a refusal.
enum SaveAnswer { kAnswerSave = 1, kAnswerDontSave = 0, kAnswerCancel = 2 };

// Checks the name only, with case ignored, so "Site.RID2" passes. Whether the content is a
// settings file is decided by probeSettingFile.
bool hasSettingFileExtension(const QString& path)
{
    return path.contains(QStringLiteral(".rid2"), Qt::CaseInsensitive)
           || path.contains(QStringLiteral(".vev"), Qt::CaseInsensitive);
}

int showError(const QString& text)
{
    return ShowMessageBox(text, kCaption, MsgIconError, MsgButtonsOk);
}

} // namespace

// ---- The reader's view of the frame ----------------------------------------------------

namespace {

// Carries out on the frame what SettingsFileApplier asks for while it applies a file: sockets,
// status pages, load mode, progress. It owns nothing and keeps two references, so it must not
// outlive the frame or the FrameSettingFiles that built it; readSettingFile makes one on the stack
// for a single Apply.
class FrameSettingFileHost final : public SettingsFileReadHost {
public:
    FrameSettingFileHost(CMainFrame& frame, FrameSettingFiles& files) : m_frame(frame), m_files(files) {}

    // Dereferenced without a test, so the data manager must exist before a host is used.
    CDataManager& data() override { return *m_frame.devices().GetDataManager(); }
    DeviceDefinitions* definitions() override { return m_frame.devices().GetDefinitions(); }
    int location() const override { return g_location; }
    bool isBusy() const override { return g_busy == 1; }

    void addReceiverSocket(std::uint32_t address, bool linkUp) override
    {
        CMSocketManager& sockets = *m_frame.devices().GetSocketManager();
        CMMSocket* socket = sockets.AddReceiverSocket(
            std::make_unique<CMMSocket>(*m_frame.devices().GetDataManager(), sockets.host(), address));
        // The manager owns the socket from here on; the returned pointer serves only to set the
        // link state. The flag is turned round because the socket takes "lost" where the caller
        // gives "up".
        if (socket)
            socket->SetLinkLost(!linkUp);
    }
    void addRemoteUnitSocket(std::uint32_t address) override
    {
        CMSocketManager& sockets = *m_frame.devices().GetSocketManager();
        sockets.AddZavSocket(std::make_unique<CMMSocket>(*m_frame.devices().GetDataManager(), sockets.host(), address));
    }
    void addBaseUnitSocket(std::uint32_t address) override
    {
        CMSocketManager& sockets = *m_frame.devices().GetSocketManager();
        sockets.AddZqSocket(std::make_unique<CMMSocket>(*m_frame.devices().GetDataManager(), sockets.host(), address));
    }
    void removeReceiverSocket(std::uint32_t address) override
    {
        m_frame.devices().GetSocketManager()->RemoveReceiverSocket(address);
    }
    void removeRemoteUnitSocket(std::uint32_t address) override
    {
        m_frame.devices().GetSocketManager()->RemoveZavSocket(address);
    }
    void removePairingEntry(std::uint32_t address) override { RemovePairingEntry(address); }

    void setStatusPageCount(int pages) override
    {
        platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_ADD_STATUS_PAGE, platform::WParam(pages));
    }
    void bindStatusRow(int page, int row, std::uint32_t address, std::int32_t channelId) override
    {
        if (auto* viewer = paneAs<StatusViewerPane>(m_frame.GetStatusViewer()))
            viewer->BindRow(page, row, address, channelId);
    }
    void setStatusPageName(int page, const QString& name) override
    {
        if (auto* viewer = paneAs<StatusViewerPane>(m_frame.GetStatusViewer()))
            viewer->SetPageName(page, name);
    }
    void statusPagesBuilt(int pages) override
    {
        if (auto* viewer = paneAs<StatusViewerPane>(m_frame.GetStatusViewer()))
            viewer->PagesBuilt(pages);
        // Sent after PagesBuilt, so the redraw finds the new pages, and sent even when the pane
        // cast gives no viewer.
        platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_REDRAW_STATUS);
    }

    void setLoadMode(int mode, int scopeEntry) override
    {
        g_loadMode = mode;
        // A negative scopeEntry changes the mode but leaves the toolbar's selection alone, as does
        // a toolbar without a scope box.
        if (CXToolBar* bar = m_frame.GetToolBar(); bar && bar->loadScope() && scopeEntry >= 0)
            bar->loadScope()->setCurrentIndex(scopeEntry);
    }
    void reloadAnalyzerReceivers() override
    {
        platform::sendMessage(m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer), WM_SA_RELOAD_RECEIVERS);
    }

    void progress(int percent, bool finished) override { m_files.sendProgress(percent, finished); }
    void waitWithMessages(int ms) override
    {
        // Zero and negative values must not reach the cast below: -1 would become a wait of
        // 4294967295 ms.
        if (ms <= 0)
            platform::pumpMessages();
        else
            platform::pumpMessages(std::uint32_t(ms));
    }
    void reportRegionError() override
    {
        // The finishing record has to go out before g_busy becomes 1, because sendProgress returns
        // at once from then on and the progress would never be reported as finished.
        if (g_busy != 1)
            m_files.sendProgress(100, true);
        // From here IsFileCommandEnabled refuses New, Open and Save, and the remaining progress
        // steps of runDeferredRead send nothing.
        g_busy = 1;
        platform::sendMessage(m_frame.devices().GetDeviceListWnd(), WM_DEVICE_BUSY, 0);
        showError(QStringLiteral("Dezodazizevedar detected region error in this setting file. Please re-install "
                                 "and select the correct region."));
    }

private:
    CMainFrame& m_frame;
    FrameSettingFiles& m_files;
};

} // namespace

// ---- Writing --------------------------------------------------------------------------

bool FrameSettingFiles::WriteSettingFile(QIODevice& file)
{
    SettingsFileSources sources;
    sources.pageName = [this](int page) { return m_frame.paneServices().GetStatusPageName(page); };
    sources.loadMode = g_loadMode;
    // The size is that of the destination, so g_programVersion must hold at least as many bytes.
    std::memcpy(sources.programVersion, g_programVersion, sizeof sources.programVersion);
    // The custom blocks are read from the databases meanwhile: no command may change them.
    const bool lock = g_customPlanActive != 0;
    if (lock)
        m_frame.setEnabled(false);
    // The result is kept in a local so that the frame is enabled again after a failed write too.
    // The enable tests the value taken before the write, which keeps it paired with the disable
    // even if the global changes meanwhile.
    const bool written = SettingsFileWriter(*m_frame.devices().GetDataManager(), std::move(sources)).Write(file);
    if (lock)
        m_frame.setEnabled(true);
    return written;
}

bool FrameSettingFiles::saveSettingFileTo(const QString& path, const QString& failureText)
{
    m_settingFileVersion = kSettingsFileFormat;
    QString error;
    // SaveFileAtomically supplies the device and WriteSettingFile fills it; the path is not opened
    // here. A failure is shown to the user before false is returned, so callers need not report it
    // again.
    if (SaveFileAtomically(path, [this](QIODevice& file) { return WriteSettingFile(file); }, &error))
        return true;
    ShowSaveFailure(failureText, error);
    return false;
}

// Keeps name, path and window title in step. "Site.rid2" is appended to the product name after " -
// "; an empty name, as for a new configuration, leaves the product name alone.
void FrameSettingFiles::setOpenSettingFile(const QString& name, const QString& path)
{
    m_settingFileName = name;
    m_settingFilePath = path;
    m_frame.setWindowTitle(name.isEmpty() ? kCaption : kCaption + QStringLiteral(" - ") + name);
}

// ---- Commands -------------------------------------------------------------------------

bool FrameSettingFiles::IsFileCommandEnabled(int id) const
{
    switch (id) {
    case kCmdFileSaveAs:
        return true;
    case kCmdFileNew:
    case kCmdFileOpen:
    case kCmdFileSave:
        // Both globals must be exactly 0 here, whereas the progress and region error code tests
        // g_busy against 1.
        return g_online == 0 && g_busy == 0;
    default:
        return false;
    }
}

void FrameSettingFiles::OnFileNew()
{
    // False means the question was cancelled or its save failed. The configuration is then still
    // in place, so the recorder's curves must stay as well.
    if (!ResetToNewSettingFile())
        return;
    if (RecorderPane* live = m_frame.paneServices().Recorder(pane::ZuRadavOrevize))
        platform::sendMessage(live->ChartHandle(), WM_RECORDER_CLEAR_ALL);
}

void FrameSettingFiles::OnFileOpen()
{
    m_frame.paneServices().closeInPlaceEditor();
    const QStringList chosen
        = filechooser::openFiles(&m_frame, kOpenTitle, kOpenFilter, m_frame.folders().EnsureSettingFileFolder(), false);
    // An empty list means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    if (!hasSettingFileExtension(path)) {
        showError(QStringLiteral("The extend of selected file is different(*.vev*)"));
        return;
    }
    checkAndOpenSettingFile(path, QFileInfo(path).fileName(), false);
}

void FrameSettingFiles::OpenSettingFile(const QString& commandLine)
{
    QString path = commandLine;
    path.remove(QLatin1Char('"'));
    if (path.isEmpty())
        return;
    // The path is kept and opened again when the timer fires, so it is made absolute: a change of
    // the working directory in between cannot lead to another file.
    const QFileInfo info(path);
    checkAndOpenSettingFile(info.absoluteFilePath(), info.fileName(), true);
}

// The file is checked whole before anything is asked or emptied, so a
// refused file leaves the configuration as it was.
namespace {

// Opens and probes the file; an error box and false when it cannot be read.
bool probeSettingFile(const QString& path, bool commandLine, QFile& file, SettingsFileProbe& probe)
{
    const platform::OpenCheck opened = platform::openForReading(file, path, kMaxSettingsFileBytes);
    // TooLarge is let through here because it gets its own message further down.
    if (opened != platform::OpenCheck::Opened && opened != platform::OpenCheck::TooLarge) {
        showError(commandLine ? QStringLiteral("File Open Error : ") + path : kFileOpenError);
        return false;
    }
    // A file refused for its size is not probed; the empty probe is not looked at, as the next
    // test returns first.
    probe = opened == platform::OpenCheck::Opened ? ProbeSettingsFile(file) : SettingsFileProbe{};
    if (opened == platform::OpenCheck::TooLarge || probe.tooLarge) {
        showError(QStringLiteral("The selected file is larger than a settings file can be."));
        return false;
    }
    // Format 0 stands for a file that was not recognised. The unreadable kind counts only together
    // with the current format; the counts and the completeness are required of older formats too.
    if (probe.format == 0 || (probe.format == kSettingsFileFormat && probe.kind == kSettingsFileUnreadable)
        || !probe.countsValid || !probe.complete) {
        showError(kFormatDiffers);
        return false;
    }
    return true;
}

} // namespace

bool FrameSettingFiles::checkAndOpenSettingFile(const QString& path, const QString& name, bool commandLine)
{
    QFile file;
    SettingsFileProbe probe;
    if (!probeSettingFile(path, commandLine, file, probe))
        return false;
    // Stays 1 for older formats, for which no custom blocks are compared. It travels through the
    // timer to SettingsFileApplier unchanged.
    int customFlag = 1;
    if (probe.format == kSettingsFileFormat) {
        const bool matches = CompareSettingFileCustomBlocks(file, *m_frame.devices().GetDataManager());
        const bool active = g_customPlanActive != 0;
        // The question comes up when only one of the two is true. Plan active and blocks matching,
        // or plan inactive and blocks not matching, goes on without it and keeps customFlag at 1.
        if (active != matches) {
            const int answer = ShowMessageBox(
                QStringLiteral("The custom settings of \"vev file\" did not match the custom settings of "
                               "Dezodazizevedar.\nThey must make same the custom settings of Dezodazizevedar.\n"
                               "Are you sure when you open this file, you can not load the \"Band\", \"GP/CH\", "
                               "and\n\"Frequency\"?"),
                kCaption, MsgIconQuestion, MsgButtonsYesNo);
            // Nothing has been emptied yet, so a refusal here costs the user nothing.
            if (answer != 1)
                return false;
            // The user accepted opening without the band, GP/CH and frequency settings named in
            // the question.
            customFlag = 0;
        }
    }
    // Closed before the save question, whose answer may write to this very path.
    file.close();

    if (!commandLine) {
        if (!ResetToNewSettingFile())
            return false;
        // The question's save may have written over the chosen file.
        const int kind = probe.kind;
        // The probe is filled again, so the read position handed to the timer belongs to the file
        // as it is now. A file that changed its kind is refused, because the checks above were
        // made for the earlier one.
        if (!probeSettingFile(path, commandLine, file, probe) || probe.kind != kind)
            return false;
        file.close();
    }
    // The dialog path has already done this in ResetToNewSettingFile; the command line path skips
    // that call and depends on it here. Rows are released before the channels they were bound to
    // are cleared.
    if (auto* viewer = paneAs<StatusViewerPane>(m_frame.GetStatusViewer()))
        viewer->UnbindAllRows();
    emptyConfiguration(kSsvResetOpen);
    // Must follow ResetToNewSettingFile, which blanks name and path, and must precede the timer,
    // because runDeferredRead opens the stored path.
    setOpenSettingFile(name, path);
    m_settingFileVersion = probe.format;
    // True therefore means that the read is scheduled, not that the content has been loaded.
    ScheduleSettingFileRead(probe.readPosition, probe.kind, customFlag, 50);
    return true;
}

void FrameSettingFiles::OnFileSave()
{
    m_frame.paneServices().closeInPlaceEditor();
    // A file opened in an older format goes to Save As as well, so Save does not replace it with
    // the current format under the same name.
    if (m_settingFilePath.isEmpty() || m_settingFileVersion != kSettingsFileFormat) {
        OnFileSaveAs();
        return;
    }
    saveSettingFileTo(m_settingFilePath, kFileOpenError);
}

void FrameSettingFiles::OnFileSaveAs()
{
    m_frame.paneServices().closeInPlaceEditor();
    // Online saving needs scan and polling held, which SaveAsOnline does around the same dialog.
    // With g_abortStartup set, the plain dialog is used even when online.
    if (g_online != 0 && g_abortStartup == 0) {
        SaveAsOnline();
        return;
    }
    saveAsFromDialog(kFileOpenError);
}

bool FrameSettingFiles::saveAsFromDialog(const QString& createError)
{
    const QString path
        = filechooser::saveFile(&m_frame, kSaveTitle, kSaveFilter, m_frame.folders().EnsureSettingFileFolder(),
                                QStringLiteral("NewFile"), QStringLiteral("rid2"));
    // Cancelling and a failed write both return false; m_saveCancelled tells them apart. It is
    // cleared before the write, so after a failed write SaveCancelled() answers false.
    if (path.isEmpty()) {
        m_saveCancelled = true;
        return false;
    }
    m_saveCancelled = false;
    if (!saveSettingFileTo(path, createError))
        return false;
    // Only a successful write makes the new file the current one; after a failure, name, path and
    // title still belong to the previous file.
    setOpenSettingFile(QFileInfo(path).fileName(), path);
    return true;
}

void FrameSettingFiles::SaveAsOnline()
{
    m_frame.paneServices().closeInPlaceEditor();
    auto* analyzer = paneAs<SpectrumAnalyzerPane>(m_frame.paneWindow(pane::SpectrumAnalyzer));
    if (analyzer)
        analyzer->PauseScan(true);
    m_frame.devices().SetStatusPolling(0);
    // The question is skipped when no transmitter is indefinite, because the left side of the ||
    // is then already true. Otherwise only answer 1, the OK button, lets the save go on.
    const bool go = !m_frame.devices().HasIndefiniteTransmitter()
                    || ShowMessageBox(QStringLiteral("The transmitter's settings have an indefinite.\nThis settings "
                                                     "are saved as a default value of RUV-F07.\nDo you want to save?"),
                                      kCaption, MsgIconQuestion, MsgButtonsOkCancel) == 1;
    if (go)
        saveAsFromDialog(kFileOpenError);
    // Reached whether the file was saved, cancelled or declined, so each stop above has its
    // restart. Keep early returns out of the part between them.
    m_frame.devices().SetStatusPolling(1);
    if (analyzer)
        analyzer->PauseScan(false);
}

// ---- The save question ----------------------------------------------------------------

bool FrameSettingFiles::isFreshConfiguration() const
{
    // The null test comes first because the rest of the chain dereferences the manager. Without a
    // data manager the configuration does not count as fresh, and the question is asked.
    if (!m_frame.devices().GetDataManager() || !m_frame.devices().GetDataManager()->Devices().Receivers().empty()
        || !m_frame.devices().GetDataManager()->Devices().RemoteUnits().empty()
        || !m_frame.devices().GetDataManager()->Devices().BaseUnits().empty() || g_omitIpCount != 0
        || g_statusPageCount != kFreshPageCount)
        return false;
    // Compares pages 1 to 6 with "Page-1" to "Page-6". Page 0 is left out, so its name has no
    // influence.
    for (int p = 1; p < kFreshPageCount; ++p)
        if (m_frame.paneServices().GetStatusPageName(p) != QStringLiteral("Page-%1").arg(p))
            return false;
    return true;
}

bool FrameSettingFiles::QuerySaveSettingFile()
{
    return querySaveSettingFile(QStringLiteral("File Open Error : GID_SAVEAS_NEW_SETTINGS"));
}

// True tells the caller it may go on and drop the configuration: saved, nothing to save, or the
// user chose not to save. False means cancelled or a failed save.
bool FrameSettingFiles::querySaveSettingFile(const QString& createError)
{
    m_frame.paneServices().closeInPlaceEditor();
    const bool online = g_online != 0;
    if (online)
        m_frame.devices().SetStatusPolling(0);
    bool result = true;
    if (m_settingFileName.isEmpty() || m_settingFileVersion != kSettingsFileFormat) {
        // A new, untouched configuration is let go without a question. One with a name but an
        // older format is asked about even when nothing changed, as it cannot be compared with its
        // file.
        if (m_settingFileName.isEmpty() && isFreshConfiguration())
            return true;
        switch (ShowSaveMessageBox(kNewFileQuestion, kCaption, MsgButtonsSaveDontSaveCancel)) {
        case kAnswerSave:
            result = saveAsFromDialog(createError);
            break;
        case kAnswerDontSave:
            break;
        default:
            result = false;
        }
    } else if (!OnCompareSettingFile()) {
        QString question = QStringLiteral("Do you want to save changes to \"%1\"?").arg(m_settingFileName);
        // Short names get 16 extra characters in the question: "ab.rid2" has 7 and is padded with
        // 8 spaces on each side, "abc.rid2" has 8 and is not.
        if (m_settingFileName.size() < 8)
            question = QString(8, QLatin1Char(' ')) + question + QString(8, QLatin1Char(' '));
        switch (ShowSaveMessageBox(question, kCaption, MsgButtonsSaveDontSaveCancel)) {
        case kAnswerSave:
            // A save that failed keeps the program open: the changes are not lost.
            result = saveSettingFileTo(m_settingFilePath, kFileOpenError);
            break;
        case kAnswerDontSave:
            break;
        default:
            result = false;
        }
    }
    // Polling comes back only when the user stays with the present configuration. After true it
    // remains off, and the caller carries on from there.
    if (!result && online)
        m_frame.devices().SetStatusPolling(1);
    return result;
}

bool FrameSettingFiles::OnCompareSettingFile()
{
    // The configuration is compared with the file as it is written: over a
    // megabyte is never held twice.
    QFile file;
    const bool opened =
        platform::openForReading(file, m_settingFilePath, kMaxSettingsFileBytes) == platform::OpenCheck::Opened;
    // Writing into this device compares instead of storing. Without an opened file it gets null,
    // the write still runs, and the test of opened below settles the result.
    platform::ComparingDevice now(opened ? &file : nullptr);
    now.open(QIODevice::WriteOnly);
    // A write that fails also counts as a difference, which makes querySaveSettingFile ask instead
    // of dropping the configuration.
    if (!WriteSettingFile(now))
        return false;
    if (!opened) {
        // A file that cannot be compared counts as changed, so the question is asked.
        showError(QStringLiteral("Original Setting file open error"));
        return false;
    }
    return now.matches();
}

bool FrameSettingFiles::ResetToNewSettingFile()
{
    m_frame.paneServices().closeInPlaceEditor();
    // Has to run before anything is cleared: it compares and saves the live configuration and uses
    // the name and path blanked below.
    if (!querySaveSettingFile(kFileOpenError))
        return false;
    if (auto* viewer = paneAs<StatusViewerPane>(m_frame.GetStatusViewer()))
        viewer->UnbindAllRows();
    setOpenSettingFile(QString(), QString());
    // Together with the empty path this makes the next Save go to Save As.
    m_settingFileVersion = kSettingsFileFormat;
    emptyConfiguration(kSsvResetNewFile);
    // The panes are told only after the lists are empty; sent earlier, the tree would be rebuilt
    // from the old devices.
    platform::sendMessage(m_frame.paneServices().PaneHandle(pane::DeviceList), WM_REBUILD_DEVICE_TREE);
    platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_REDRAW_STATUS);
    ResetCpaConfiguration(std::uint8_t(g_location));
    ResizeCpaGroupArrayPairA(0);
    ResizeCpaGroupArrayPairB(0);
    if (GpChDisplaySetting* display = m_frame.channelPlan().GetGpChDisplaySet())
        display->SetEnabled(0);
    platform::sendMessage(m_frame.paneServices().PaneHandle(pane::SpectrumAnalyzer), WM_SA_RELOAD_RECEIVERS);
    // Every page takes the stored display settings again, and so does the property list.
    platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_DISPLAY_SETTING_RELOAD);
    platform::sendMessage(m_frame.paneServices().GetPropertyListWnd(), WM_DISPLAY_SETTING_PREVIEW, 0,
                          g_displaySettings.propertyList);
    return true;
}

// Empties devices, sockets and addresses but leaves name, path, title and channel plan to the
// callers. The socket manager may be missing; the data manager must exist.
void FrameSettingFiles::emptyConfiguration(int ssvResetCode)
{
    g_omitIpCount = 0;
    std::memset(g_omitIps, 0, sizeof g_omitIps);
    // Numbering can start again at 0 only because all channels are cleared below; otherwise new
    // ids could repeat those still in use.
    g_nextChannelId = 0;
    if (m_frame.devices().GetSocketManager()) {
        // Sockets go before the device records, so none is left behind for a device that has
        // already been removed.
        m_frame.devices().GetSocketManager()->RemoveAllReceiverSockets();
        m_frame.devices().GetSocketManager()->RemoveAllZavSockets();
        m_frame.devices().GetSocketManager()->RemoveAllZqSockets();
    }
    m_frame.devices().GetDataManager()->Devices().ClearReceivers();
    m_frame.devices().GetDataManager()->Devices().ClearChannels();
    m_frame.devices().GetDataManager()->Devices().ClearRemoteUnits();
    m_frame.devices().GetDataManager()->Devices().ClearBaseUnits();
    ClearDeviceAddresses();
    platform::sendMessage(m_frame.devices().GetStatusViewerWnd(), WM_ADD_STATUS_PAGE, kFreshPageCount);
    g_statusPageCount = kFreshPageCount;
    if (SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView())
        platform::sendMessage(ssv->FormHandle(), kSsvReset, platform::WParam(ssvResetCode));
}

// ---- Deferred settings-file read ------------------------------------------------------

void FrameSettingFiles::SetCurrentSettingFile(const QString& path, int formatVersion)
{
    // Sets only what the deferred read and Save need. The name and the window title stay as they
    // were; setOpenSettingFile changes those.
    m_settingFilePath = path;
    m_settingFileVersion = formatVersion;
}

void FrameSettingFiles::ScheduleSettingFileRead(qint64 offset, int kind, int argument, int delayMs)
{
    // There is one set of fields, so a second call before the timer fires replaces the first
    // request.
    m_readOffset = offset;
    m_readKind = kind;
    m_readArgument = argument;
    // A delay of 0 or less becomes 1 ms; a negative value would otherwise turn into a huge
    // unsigned one.
    m_frame.setOneShotTimer(kTimerReadSettingFile, std::uint32_t(std::max(delayMs, 1)));
}

void FrameSettingFiles::sendProgress(int percent, bool finished)
{
    // Once g_busy is 1 nothing more is sent, which is why reportRegionError finishes the progress
    // before setting it.
    if (g_busy == 1)
        return;
    auto record = std::make_unique<MultiChangeProgress>();
    record->percent = percent;
    record->finished = finished ? 1 : 0;
    record->title = QStringLiteral("File Open");
    record->deviceName = QStringLiteral("Now loading");
    record->item = QStringLiteral("RUV2_OPEN");
    // Ownership of the record moves into the message; it must not be touched after this line.
    platform::Message m(wmMultiChangeProgress(), 0, 0, std::move(record));
    platform::sendMessage(handleOf(m_frame.SettingChangeProgress()), m);
    // The progress window repaints; nothing waits here.
    platform::pumpMessages();
}

void FrameSettingFiles::runDeferredRead()
{
    QFile file;
    // The file was closed after the check and may have been moved or changed since, so opening it
    // is tested again.
    if (platform::openForReading(file, m_settingFilePath, kMaxSettingsFileBytes) != platform::OpenCheck::Opened) {
        ShowMessageBox(QStringLiteral("File Open Error"), QString::fromLatin1(kProductName), MsgIconError,
                       MsgButtonsOk);
        // Ends the progress on this early way out, as the steps at the end are not reached.
        sendProgress(100, true);
        return;
    }
    // The readers start at the current position, so the seek to the probed offset has to come
    // first.
    if (file.seek(m_readOffset))
        readSettingFile(file, m_readKind, m_readArgument);
    file.close();
    // Taken after the read, so that the snapshot holds the base units of the new file.
    if (g_location == 1)
        m_frame.devices().GetDataManager()->Devices().SnapshotBaseUnits();

    sendProgress(85, false);
    if (RecorderPane* live = m_frame.paneServices().Recorder(pane::ZuRadavOrevize)) {
        // The old curves are cleared before monitoring restarts with the devices just read.
        platform::sendMessage(live->ChartHandle(), WM_RECORDER_CLEAR_ALL);
        platform::sendMessage(live->ChartHandle(), WM_RESTART_MONITORING);
    }
    sendProgress(90, false);
    platform::sendMessage(m_frame.paneServices().PaneHandle(pane::DeviceList), WM_REBUILD_DEVICE_TREE);
    sendProgress(95, false);
    if (SimpleStatusViewPane* ssv = m_frame.paneServices().SimpleStatusView())
        platform::sendMessage(ssv->FormHandle(), WM_SSV_PAGE_COMMAND, 5);
    sendProgress(100, false);
    // g_busy may have become 1 during the read through reportRegionError, which has already
    // finished the progress. Otherwise the full bar is given 50 ms of message handling before the
    // finishing record.
    if (g_busy != 1) {
        platform::pumpMessages(50);
        sendProgress(100, true);
    }
}

// ---- Reading (timer 5000) -------------------------------------------------------------

void FrameSettingFiles::readSettingFile(QIODevice& file, int kind, int customFlag)
{
    SettingsFileContent content;
    // The kind stored by the probe selects the reader. The two old kinds also need the channel
    // plan and the location, which the current reader does without.
    const bool old = kind == kOldFileKindV10 || kind == kOldFileKindV11;
    const bool read = old
        ? ReadOldSettingsFileContent(file, kind == kOldFileKindV11 ? kOldSettingsFileV11 : kOldSettingsFileV10,
                                     m_frame.devices().GetDataManager()->ChannelPlan(), g_location, content)
        : ReadSettingsFileContent(file, kind, content);
    // The content is read completely into a local before any of it is applied, so a refused file
    // adds nothing to the emptied configuration.
    if (!read) {
        qCWarning(lcApp) << "settings file refused at read time";
        showError(kFormatDiffers);
        return;
    }
    FrameSettingFileHost host(m_frame, *this);
    SettingsFileApplier(host).Apply(content, customFlag);
}
