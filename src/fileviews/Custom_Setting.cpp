/*
 * Lets the operator pick a plan for each channel-plan source and carries the pick out in the
 * databases at once. Each row is held in step in three places: the paths in the database's
 * userLists, the record in m_choices, and the list cell that refers to that record. A snapshot of
 * the rows is read at opening, before the cells are enabled. A pick imports a file, restores the
 * snapshot or resets the band block. OK then only writes the configuration, while Cancel replays
 * the snapshot source by source.
 */
#include "fileviews/Custom_Setting.h"

#include "config/Config.h"
#include "controls/MessageBox.h"
#include "controls/SaveFailure.h"
#include "controls/XListCtrlChPlan.h"
#include "fileviews/Custom_ImExport.h"
#include "fileviews/Custom_Progress.h"
#include "model/ChannelPlanDatabase.h"
#include "model/DataManager.h"
#include "platform/Clock.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("Custom Setting");
const QString kBlank = QStringLiteral(" ");

// What an entry shows: the blank, or the file name of its path.
QStringList entryTexts(const QStringList& paths)
{
    // The texts keep the order of the paths, so an index picked in the combo box also finds the
    // path in userLists.
    QStringList texts;
    for (const QString& path : paths)
        texts << fileNameOfPath(path);
    return texts;
}

// The values equal the positions: three entries give 0, 1 and 2.
std::vector<int> entryValues(qsizetype count)
{
    std::vector<int> values;
    for (int i = 0; i < int(count); ++i)
        values.push_back(i);
    return values;
}

} // namespace

CCustom_Setting::CCustom_Setting(const CDataManager& data, QWidget* parent)
    : CustomToolDialog(229, kCaption, QSize(520, 290), parent),
      m_data(data),
      m_database(std::make_unique<ChannelPlanDatabase>(data))
{
    addContentAndButtonPanels();

    // The dialog counts as customized only when all three databases are custom; a single ordinary
    // one leaves the box unticked.
    m_customAtOpening = g_chpDbIsCustom == 1 && g_cpaDbIsCustom == 1 && g_cpaTvChannelDbIsCustom == 1;
    m_custom = new QCheckBox(QStringLiteral("Work with customized settings"), this);
    m_custom->setObjectName(QStringLiteral("1804"));
    m_custom->setGeometry(16, 14, 260, 22);
    setLightText(*m_custom);
    connect(m_custom, &QCheckBox::clicked, this, &CCustom_Setting::OnWorkWithCustomized);
    m_importExport = addButton(1805, QStringLiteral("Import / Export"), QRect(width() - 236, 50, 220, 26));
    connect(m_importExport, &QPushButton::clicked, this, &CCustom_Setting::OnImportExport);

    m_list = addSourceList(83);

    QPushButton* ok = addBottomButton(1, QStringLiteral("OK"), 236);
    QPushButton* cancel = addBottomButton(2, QStringLiteral("Cancel"), 124);
    connect(ok, &QPushButton::clicked, this, &CCustom_Setting::accept);
    connect(cancel, &QPushButton::clicked, this, &CCustom_Setting::reject);

    FillList();
    m_custom->setChecked(m_customAtOpening);
    m_database->CollectCustomModels();
    LoadSavedRows();
    // This reads both the check box and the completeness of the saved rows, so it comes after both
    // are settled.
    EnableSourceCells();

    auto progress = std::make_unique<CCustom_Progress>(this);
    progress->hide();
    m_progress = progress.get();
    // Ownership moves to the database here; m_progress stays behind as a plain pointer for showing
    // and hiding the window.
    m_database->SetProgressWindow(std::move(progress));
    installKeyFilter(EnterKey::AsSpace);
}

CCustom_Setting::~CCustom_Setting()
{
    // The list must not keep records that go before it.
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        m_list->SetCellUserData(r, 1, 0);
}

// Null means either a row outside the array or a row that has no record yet, so callers test the
// result.
const SourceChoice* CCustom_Setting::choice(int row) const
{
    return row >= 0 && row < kCustomPlanMaxSources ? m_choices[std::size_t(row)].get() : nullptr;
}

// The note follows the unusable flag as it is now and has to be taken again whenever that flag
// changes.
QString CCustom_Setting::noteOf(int row) const
{
    return m_database->unusable[row] == 1 ? QStringLiteral("All channels in this band block are not able to use.")
                                          : QString();
}

void CCustom_Setting::setChoice(int row, const QString& path)
{
    // Assigning the new record frees the old one, so the cell must be given the new data right
    // afterwards.
    auto& slot = m_choices[std::size_t(row)];
    slot = std::make_unique<SourceChoice>(path, noteOf(row));
    m_list->SetCellUserData(row, 1, slot->cellData());
}

void CCustom_Setting::setSourceName(int row, bool starred)
{
    // The text is built from the plain band block name each time, so repeated calls never add a
    // second star.
    m_list->SetItemText(row, 0, m_database->bandBlockNames[row] + (starred ? QStringLiteral("*") : QString()));
}

void CCustom_Setting::FillList()
{
    ChannelPlanDatabase& d = *m_database;
    for (int r = 0; r < d.sourceCount; ++r) {
        insertSourceRow(*m_list, r, QString());
        setSourceName(r, d.unusable[r] == 1);
        QStringList& entries = d.userLists[r];
        entries = QStringList{kBlank};
        if (!d.sourceNames[r].isEmpty())
            entries << d.sourceNames[r];
        if (!d.importedPaths[r].isEmpty())
            entries << d.importedPaths[r];
        const QStringList texts = entryTexts(entries);
        const std::vector<int> values = entryValues(entries.size());
        // The last entry is preselected, so an imported path wins over the plan in use, and that
        // over the blank. With all three present the size is 3 and entry 2, the imported path, is
        // chosen; with the blank alone it is entry 0.
        const int chosen = int(entries.size()) - 1;
        m_list->SetCellCombo(r, 1, &texts, 1, chosen, &values, 1);
        setChoice(r, entries[chosen]);
    }
}

void CCustom_Setting::LoadSavedRows()
{
    // Without every row a cancel could not put the databases back: the
    // sources then stay as they are (EnableSourceCells).
    m_saved.Load(*m_database, m_data.host());
    // Import is blocked along with the cells, because it changes rows that Cancel must be able to
    // write back.
    m_importExport->setEnabled(m_saved.complete());
}

void CCustom_Setting::EnableSourceCells()
{
    const int enabled = m_custom->isChecked() && m_saved.complete() ? 1 : 0;
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        m_list->EnableCell(r, 1, enabled);
}

void CCustom_Setting::OnWorkWithCustomized()
{
    // An open in-place control is closed before the cells change state, so it does not stay open
    // over a cell that is being disabled.
    m_list->CloseInPlaceControls();
    EnableSourceCells();
}

bool CCustom_Setting::allSourcesUnusable() const
{
    for (int s = 0; s < m_database->sourceCount; ++s) {
        const SourceChoice* c = choice(s);
        // A path shorter than two characters is the one-character blank or empty, which means no
        // plan is chosen. One such source, or one with a usable channel, is enough to answer
        // false.
        if (m_database->unusable[s] == 0 || !c || c->path().size() < 2)
            return false;
    }
    // Without any source the loop finds no counterexample, so the count decides and nothing is
    // refused.
    return m_database->sourceCount > 0;
}

// This goes by the imported paths and not by the choices, because RefreshSourceRow asks after it
// has dropped the row's choice.
bool CCustom_Setting::allImportsUnusable() const
{
    for (int s = 0; s < m_database->sourceCount; ++s)
        if (m_database->unusable[s] == 0 || m_database->importedPaths[s].isEmpty())
            return false;
    return m_database->sourceCount > 0;
}

void CCustom_Setting::showRefusal() const
{
    ShowMessageBox(QStringLiteral("Cannot import because all channels in all band blocks are not able to use"),
                   kCaption, MsgIconError, MsgButtonsOk);
}

void CCustom_Setting::showProgress(const QString& caption)
{
    m_progress->ShowOver(this, caption, QStringLiteral("Now importing ..."));
}

void CCustom_Setting::finishProgress()
{
    // The full bar stays up while messages are pumped for kProgressHoldMs; hiding the window is
    // left to the caller.
    m_database->SetProgress(100);
    platform::pumpMessages(kProgressHoldMs);
}

int CCustom_Setting::OnSourceChosen(int row, int index, const QString& text)
{
    ChannelPlanDatabase& d = *m_database;
    if (row < 0 || row >= d.sourceCount || index < 0 || index >= d.userLists[row].size())
        return -1;
    const QString path = d.userLists[row][index];
    // Picking the entry that is already chosen counts as done, so the databases are not written
    // again.
    if (choice(row) && choice(row)->path() == path)
        return 0;
    // The choice is recorded before the check below, since allSourcesUnusable judges the new path
    // together with those of the other rows.
    setChoice(row, path);
    m_list->SetItemText(row, 1, text);
    // The dialog takes no input while the databases are being changed; it is enabled again on the
    // common way out below.
    setEnabled(false);

    bool done = false;
    // The blank entry is one character long, so a longer text means a plan file was picked.
    if (text.size() > 1) {
        const bool inUse = path == d.sourceNames[row];
        if (inUse) {
            // The code table counts sources from 1 and the rows count from 0, so row 0 takes entry
            // 1.
            d.sourceCodes[row] = g_sourceCodes[sourceRegion()][row + 1];
            d.unusable[row] = d.unusableAtStart[row];
        } else {
            d.unusable[row] = d.unusableCandidate[row];
        }
        // At least one band block must keep a usable channel.
        const bool refused = allSourcesUnusable();
        // A refused pick starts no import and leaves done false, so the call ends with -1.
        if (refused) {
            m_list->SetItemText(row, 1, QString());
            showRefusal();
            m_choices[std::size_t(row)]->first.clear();
            d.importedPaths[row].clear();
        } else {
            showProgress(QStringLiteral("Import"));
            // The plan in use at opening comes back from the snapshot and needs no file; another
            // path is imported from its ".src" file. Base 0 and step 1 give the whole bar to this
            // one source.
            done = inUse ? RestoreSavedRows(row, 0, 1) == 0 : d.ImportOneSrcFile(path);
        }
        setSourceName(row, d.unusable[row] == 1 && !refused);
    } else {
        showProgress(QStringLiteral("Import"));
        setSourceName(row, false);
        done = d.ResetBandBlockToDefault(d.sourceCodes[row]);
        d.unusable[row] = 0;
    }
    // setChoice took the note before the flag was changed above, so it is taken again here.
    m_choices[std::size_t(row)]->second = noteOf(row);

    setEnabled(true);
    // Only a success fills the bar and holds it; after a failure the window is hidden at once.
    if (done)
        finishProgress();
    m_progress->hide();
    return done ? 0 : -1;
}

void CCustom_Setting::OnImportExport()
{
    CCustom_ImExport dialog(*m_database, m_data.host(), this);
    if (platform::ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    ChannelPlanDatabase& d = *m_database;
    int last = -1;
    for (int k = 0; k < d.importedCount && k < kCustomPlanMaxSources; ++k) {
        last = d.importedSourcePositions[k];
        RefreshSourceRow(last);
    }
    // When nothing was imported, last is still -1 and the selection stays where it was.
    if (last >= 0)
        m_list->SelectRow(last, 1, 1);
    // The refreshed rows were deleted and inserted anew, so the enabled state of their cells is
    // set again.
    EnableSourceCells();
}

void CCustom_Setting::RefreshSourceRow(int row)
{
    ChannelPlanDatabase& d = *m_database;
    if (row < 0 || row >= d.sourceCount)
        return;
    m_list->CloseInPlaceControls();
    // The cell lets go of its record first, then the row is deleted, and only then is the record
    // freed.
    m_list->SetCellUserData(row, 1, 0);
    m_list->DeleteItem(row);
    m_choices[std::size_t(row)].reset();
    QStringList& entries = d.userLists[row];
    entries = QStringList{kBlank};

    insertSourceRow(*m_list, row, d.bandBlockNames[row]);
    // Both checks below can fail for the same row; this flag keeps the message to one.
    bool refusalShown = false;
    if (!d.sourceNames[row].isEmpty()) {
        d.unusable[row] = d.unusableCandidate[row];
        setSourceName(row, d.unusable[row] == 1);
        if (allImportsUnusable()) {
            showRefusal();
            refusalShown = true;
        }
        entries << d.sourceNames[row];
    }
    if (!d.importedPaths[row].isEmpty()) {
        d.unusable[row] = d.unusableCandidate[row];
        setSourceName(row, d.unusable[row] == 1);
        if (!allImportsUnusable()) {
            entries << d.importedPaths[row];
        } else {
            if (!refusalShown)
                showRefusal();
            // The last entry becomes the choice, so an empty one is added to keep the refused
            // import from being chosen. With a plan in use the entries are blank, that plan and
            // empty, and entry 2 is selected, which counts as no plan.
            entries << QString();
        }
    }
    const QStringList texts = entryTexts(entries);
    const std::vector<int> values = entryValues(entries.size());
    const int chosen = int(entries.size()) - 1;
    m_list->SetCellCombo(row, 1, &texts, 1, chosen, &values, 1);
    setChoice(row, entries[chosen]);
}

platform::Result CCustom_Setting::onMessage(platform::Message& message)
{
    if (message.id == xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE)) {
        const auto* notice = message.payloadAs<XListCellNotice>();
        if (!notice || notice->request.column != 1)
            return 0;
        // lParam arrives as the index of the picked entry; OnSourceChosen checks it and the row
        // against their ranges before use.
        return OnSourceChosen(notice->request.row, int(message.lParam), notice->request.text);
    }
    return platform::MessageTarget::onMessage(message);
}

// The custom setting dialog's endings: OK with the configuration and the
// restart question, Cancel with the rows written back.

namespace {

const QString kCustomSuffix = QStringLiteral("_Custom.mdb");

// The database name without its suffix: "_Custom.mdb" exactly, else the last four characters.
QString databaseStem(const QString& name)
{
    // The custom suffix is tested first: cutting only four characters from "Plan_Custom.mdb" would
    // leave "Plan_Custom", and WriteConfiguration could then append the suffix a second time.
    if (name.endsWith(kCustomSuffix, Qt::CaseSensitive))
        return name.left(name.size() - kCustomSuffix.size());
    // QString::left returns the whole string for a negative count, so the length is held at 0 and
    // a name such as "abc" gives an empty stem.
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

} // namespace

// Only the sources are compared, ignoring case; the state of the check box is left to the callers.
// A blank choice matches a source that had no plan at opening.
bool CCustom_Setting::IsUnchanged() const
{
    const ChannelPlanDatabase& d = *m_database;
    for (int s = 0; s < d.sourceCount; ++s) {
        const QString chosen = choice(s) ? choice(s)->path() : QString();
        const QString& inUse = d.sourceNames[s];
        if (chosen.size() < 2) {
            if (!inUse.isEmpty())
                return false;
        } else if (chosen.size() != inUse.size() || chosen.compare(inUse, Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

void CCustom_Setting::WriteConfiguration()
{
    const QString ini = configFilePathIn(platform::programFolder());
    const QString general = QString::fromLatin1(ConfigKey::General);
    // The check box alone decides which set of databases is named: a stem "Plan" becomes
    // "Plan_Custom.mdb" or "Plan.mdb".
    const QString suffix = m_custom->isChecked() ? kCustomSuffix : QStringLiteral(".mdb");
    const int regionKey = regionKeyIndex(g_location);
    std::vector<IniKeyValue> keys = {
        {general, numberedKey(ConfigKey::ChpDB, regionKey), databaseStem(g_chpDbPath) + suffix},
        {general, numberedKey(ConfigKey::CpaDB, regionKey), databaseStem(g_cpaDbPath) + suffix},
        {general, QString::fromLatin1(ConfigKey::CpaTV_CH), databaseStem(g_cpaTvChannelDbPath) + suffix},
    };
    const int region = sourceRegion();
    // The keys and g_sourceNames count sources from 1, while choice counts rows from 0.
    for (int s = 1; s <= m_database->sourceCount; ++s) {
        const SourceChoice* c = choice(s - 1);
        const QString value = c && c->path().size() >= 2 ? c->path() : QString();
        keys.push_back({general, sourceNameKey(region, s), value});
        // The running program's names are updated together with the keys, so both hold the same
        // plans.
        g_sourceNames[region][s] = value;
    }
    WriteIniKeys(ini, keys);
}

void CCustom_Setting::accept()
{
    const bool custom = m_custom->isChecked();
    // Custom before and after with the same plans leaves nothing to write.
    if (m_customAtOpening && custom && IsUnchanged()) {
        QDialog::accept();
        return;
    }
    // The ordinary databases stay in use here, so no restart is asked for, but the source names
    // are still written.
    if (!m_customAtOpening && !custom) {
        WriteConfiguration();
        QDialog::accept();
        return;
    }
    // An answer other than 1 returns to the open dialog with nothing written.
    if (ShowMessageBox(QStringLiteral("It is necessary to restart the Dezodazizevedar to reflect a custom "
                                      "setting.\nDo you restart the Dezodazizevedar?"),
                       QStringLiteral("Custom Setting"), MsgIconQuestion, MsgButtonsYesNo)
        != 1)
        return;
    WriteConfiguration();
    m_restartPending = true;
    QDialog::accept();
}

int CCustom_Setting::RestoreSavedRows(int source, double base, double step)
{
    return m_saved.Restore(*m_database, m_data.host(), source, base, step) ? 0 : -1;
}

// Ticking or unticking the box is by itself enough to make Cancel write the rows back, even when
// every source is unchanged.
void CCustom_Setting::reject()
{
    // Without a whole snapshot nothing could change the databases (the
    // sources and the import were never offered), and nothing may be written.
    if ((m_custom->isChecked() == m_customAtOpening && IsUnchanged()) || !m_saved.complete()) {
        QDialog::reject();
        return;
    }
    setEnabled(false);
    m_progress->ShowOver(this, QStringLiteral("Custom Setting"), QStringLiteral("Now importing ..."));
    const int n = m_database->sourceCount;
    for (int i = 0; i < n; ++i) {
        // Each source gets an equal share of the bar: with 4 sources the bases are 0, 25, 50 and
        // 75 and the step is 0.25.
        if (RestoreSavedRows(i, i * 100 / n, 1.0 / n) != 0) {
            // The error was shown; the operator decides with the dialog still open.
            setEnabled(true);
            // Sources already written back stay so; another Cancel begins again with the first
            // one.
            m_progress->hide();
            return;
        }
    }
    finishProgress();
    m_progress->hide();
    QDialog::reject();
}
