// The custom setting dialog's endings: OK with the configuration and the
// restart question, Cancel with the rows written back.
#include "files/Custom_Setting.h"

#include "config/Config.h"
#include "controls/MessageBox.h"
#include "controls/SaveFailure.h"
#include "files/Custom_Progress.h"
#include "model/ChannelPlanDatabase.h"
#include "model/DataManager.h"
#include "platform/Paths.h"

#include <QCheckBox>

namespace {

const QString kCustomSuffix = QStringLiteral("_Custom.mdb");

// The database name without its suffix: "_Custom.mdb" exactly, else the last four characters.
QString databaseStem(const QString& name)
{
    // "Plan_Custom.mdb" and "Plan.mdb" both give "Plan", so a suffix can be added again without
    // piling up.
    if (name.endsWith(kCustomSuffix, Qt::CaseSensitive))
        return name.left(name.size() - kCustomSuffix.size());
    // QString::left returns the whole string for a negative length, so a name under four
    // characters is held at 0 and gives an empty stem.
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

} // namespace

// Compares the dialog's choices with the source names in use, slot by slot. A missing choice or a
// path under two characters counts as none and matches only an empty name; other paths are
// compared without regard to case.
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

// Collects the three database names and every source name, then writes them to the configuration
// file in one call. The check box alone decides the suffix of all three databases.
void CCustom_Setting::WriteConfiguration()
{
    const QString ini = configFilePathIn(platform::programFolder());
    const QString general = QString::fromLatin1(ConfigKey::General);
    const QString suffix = m_custom->isChecked() ? kCustomSuffix : QStringLiteral(".mdb");
    const int regionKey = regionKeyIndex(g_location);
    std::vector<IniKeyValue> keys = {
        {general, numberedKey(ConfigKey::ChpDB, regionKey), databaseStem(g_chpDbPath) + suffix},
        {general, numberedKey(ConfigKey::CpaDB, regionKey), databaseStem(g_cpaDbPath) + suffix},
        {general, QString::fromLatin1(ConfigKey::CpaTV_CH), databaseStem(g_cpaTvChannelDbPath) + suffix},
    };
    const int region = sourceRegion();
    // The configuration and g_sourceNames count sources from 1, choice() from 0. A source without
    // a choice is written as an empty value, so its earlier name does not stay behind.
    for (int s = 1; s <= m_database->sourceCount; ++s) {
        const SourceChoice* c = choice(s - 1);
        const QString value = c && c->path().size() >= 2 ? c->path() : QString();
        keys.push_back({general, sourceNameKey(region, s), value});
        g_sourceNames[region][s] = value;
    }
    WriteIniKeys(ini, keys);
}

void CCustom_Setting::accept()
{
    const bool custom = m_custom->isChecked();
    // Custom before and after with the same sources: there is nothing to write and no reason to
    // restart.
    if (m_customAtOpening && custom && IsUnchanged()) {
        QDialog::accept();
        return;
    }
    if (!m_customAtOpening && !custom) {
        WriteConfiguration();
        QDialog::accept();
        return;
    }
    // Reached when custom was switched on or off, or when its sources changed. Any answer but 1
    // returns to the open dialog with nothing written.
    if (ShowMessageBox(QStringLiteral("It is necessary to restart the Dezodazizevedar to reflect a custom "
                                      "setting.\nDo you restart the Dezodazizevedar?"),
                       QStringLiteral("Custom Setting"), MsgIconQuestion, MsgButtonsYesNo)
        != 1)
        return;
    WriteConfiguration();
    m_restartPending = true;
    QDialog::accept();
}

// Turns the snapshot's true or false into 0 or -1, the form reject() tests.
int CCustom_Setting::RestoreSavedRows(int source, double base, double step)
{
    return m_saved.Restore(*m_database, m_data.host(), source, base, step) ? 0 : -1;
}

void CCustom_Setting::reject()
{
    // Without a whole snapshot nothing could change the databases (the
    // sources and the import were never offered), and nothing may be written.
    if ((m_custom->isChecked() == m_customAtOpening && IsUnchanged()) || !m_saved.complete()) {
        QDialog::reject();
        return;
    }
    // Restoring handles waiting messages between rows, so the dialog is disabled to keep a second
    // OK or Cancel from starting meanwhile.
    setEnabled(false);
    m_progress->ShowOver(this, QStringLiteral("Custom Setting"), QStringLiteral("Now importing ..."));
    const int n = m_database->sourceCount;
    for (int i = 0; i < n; ++i) {
        // Each source gets an equal share of the bar. With four sources, source 1 has base 25 and
        // step 0.25, so it moves from 29 (k = 16) to 46 (k = 84). With no sources the divisions
        // are not reached.
        if (RestoreSavedRows(i, i * 100 / n, 1.0 / n) != 0) {
            // The error was shown; the operator decides with the dialog still open.
            setEnabled(true);
            // Sources restored before the failure stay restored. Another Cancel starts again at
            // source 0, which does no harm because each table's rows are deleted before they are
            // inserted.
            m_progress->hide();
            return;
        }
    }
    finishProgress();
    m_progress->hide();
    QDialog::reject();
}
