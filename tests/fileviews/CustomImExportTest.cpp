// The import/export dialog: exports from the program and from settings
// files, imports, the file checks and every way of stopping half-way.
#include "files/CustomFileBytes.h"
#include "CustomToolFixture.h"

#include <QLabel>
#include <cstring>

using namespace customtool;
using customfiles::block;
using customfiles::settingsFileBytes;

namespace {

// What the completion dialog showed, copied out while it was open, since the dialog is gone when a
// test makes its checks.
struct Listed {
    QString caption;
    QString text;
    QStringList rows; // "name|file"
    QStringList tips;
};

// Builds the answer for the completion dialog: it reads caption, text and rows into listed and
// then presses OK. The lambda keeps a reference, so listed has to live until the dialog has been
// answered.
Answer completion(Listed& listed)
{
    return act<CCustom_ExportComplete>([&listed](CCustom_ExportComplete& d) {
        listed.caption = d.windowTitle();
        listed.text = d.findChild<QLabel*>(QStringLiteral("1810"))->text();
        for (int r = 0; r < d.list()->GetItemCount(); ++r) {
            listed.rows << d.list()->GetCellText(r, 0) + QLatin1Char('|') + d.list()->GetCellText(r, 1);
            // The second column keeps a tip record as its user data, and its first member is the
            // tip text. For an exported file that is the full path, while the cell shows the bare
            // name.
            listed.tips << reinterpret_cast<const XListTipRecord*>(d.list()->GetCellUserData(r, 1))->first;
        }
        click(d, "1");
    });
}

} // namespace

// Drives the import/export dialog from the tool's main dialog. A test queues in answers what the
// user does in the dialogs that follow, in the order of their appearance, and calls run(), which
// puts the import/export dialog in front of them. Button 1726 imports, 1727 exports from the
// program and 1728 exports from a settings file and imports the result.
class CustomImExport : public Fixture {
protected:
    QStringList written() const { return QDir(out).entryList(QDir::Files); }

    QString settingsFile(const QString& name, const QByteArray& bytes)
    {
        return cpfixture::writeSrc(db.path(name), bytes);
    }

    // Runs the import/export dialog with `choice` (and a typed path), then `then` on it.
    void run(const char* choice, const QString& path = {}, bool* stayedOpen = nullptr,
             std::function<void(CCustom_ImExport&)> then = {})
    {
        // Goes to the front because this dialog appears first; the answers already queued by the
        // test belong to the dialogs opened from it.
        answers.push_front(act<CCustom_ImExport>(
            [choice, path, then](CCustom_ImExport& d) {
                // The choice must come before the typing, since the path field is enabled for 1728
                // alone.
                click(d, choice);
                if (!path.isEmpty())
                    QTest::keyClicks(d.findChild<CCustomEdit*>(QStringLiteral("1827")), path);
                // The dialogs that follow are answered during this click, so then sees the state
                // after the whole run.
                click(d, "1");
                if (then)
                    then(d);
            },
            stayedOpen));
        click(*dialog, "1805");
    }
};

TEST_F(CustomImExport, ExportFromTheProgramWritesOneSrcPerCustomSourceAndListsThem)
{
    build();
    // The second round shows that without an active plan the export still ends with its list, but
    // writes nothing.
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        host.isCustomPlanActive = active;
        // Empties the folder between the rounds, or the file of the first would be found in the
        // second. The call removes the folder itself as well, hence the mkpath.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        // The folder browser starts in the tool's folder when there is one.
        const QString tool = db.path(QStringLiteral("docs/ZUR Custom setting tool"));
        if (active)
            QDir().mkpath(tool);
        else
            QDir(tool).removeRecursively();
        open();
        QString startFolder;
        QString nameCaption;
        Listed listed;
        // Notes the folder in which the browser opened before making the choice, then builds the
        // usual answer and applies it to the same dialog.
        answers = {[&](QDialog& d) {
                       startFolder = qobject_cast<QFileDialog*>(&d)->directory().absolutePath();
                       return choose({out}, QFileDialog::Directory)(d);
                   },
                   exportName(QStringLiteral("NAME"), &nameCaption), completion(listed)};
        // Starts with the opposite of the expected value, so an answer that never ran would fail
        // the test.
        bool stayedOpen = true;
        run("1727", {}, &stayedOpen);
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(startFolder, active ? tool : db.path(QStringLiteral("docs")));
        EXPECT_EQ(nameCaption, QStringLiteral("Export"));
        EXPECT_EQ(listed.text, QStringLiteral("Export to the following file is complete."));
        const QString file = QStringLiteral("B1_NAME_090307140509.src");
        if (active) {
            EXPECT_EQ(written(), QStringList{file});
            // Source B101 gets no file but is still listed, with an empty second column.
            EXPECT_EQ(listed.rows, (QStringList{QStringLiteral("B1|") + file, QStringLiteral("B101|")}));
            EXPECT_EQ(listed.tips[0], QDir(out).filePath(file));
        } else {
            EXPECT_TRUE(written().isEmpty());
            EXPECT_EQ(listed.rows, (QStringList{QStringLiteral("B1|"), QStringLiteral("B101|")}));
        }
        // An export touches no source's row.
        EXPECT_EQ(srcText(0), QStringLiteral("Plan6"));
    }
}

TEST_F(CustomImExport, ExportFromASettingsFileThenImport)
{
    build();
    setSources({{6, QString()}, {101, QString()}});
    // A second block for source 101 that is marked as not in use. It must appear in the list
    // without a file, next to the one file made from the first block.
    CustomPlanImage notInUse = cpfixture::plan6(1);
    notInUse.header.bandBlockCode = 101;
    notInUse.header.tvChannelCount = 0;
    notInUse.header.sourceInUse = 0;
    const QString rid2 = settingsFile(QStringLiteral("setting.rid2"),
                                      settingsFileBytes(2, block(cpfixture::plan6(1)) + block(notInUse)));
    open();
    Listed listed;
    QString nameCaption;
    QString typedPath;
    // The first answer belongs to the file browser opened by button 1792, while the import/export
    // dialog is still being worked on. Folder, name, question and completion follow once its OK is
    // pressed.
    answers = {choose({rid2}, QFileDialog::ExistingFile), choose({out}, QFileDialog::Directory),
               exportName(QStringLiteral("RID"), &nameCaption), button(1), completion(listed)};
    bool stayedOpen = true;
    // Not done through run(), because here the path comes from the browser and has to be read from
    // the field before OK.
    answers.push_front(act<CCustom_ImExport>(
        [&](CCustom_ImExport& d) {
            click(d, "1728");
            click(d, "1792");
            typedPath = d.findChild<CCustomEdit*>(QStringLiteral("1827"))->text();
            click(d, "1");
        },
        &stayedOpen));
    click(*dialog, "1805");

    EXPECT_EQ(typedPath, rid2);
    EXPECT_FALSE(stayedOpen);
    const QString file = QStringLiteral("B1_RID_090307140509.src");
    EXPECT_EQ(written(), QStringList{file});
    EXPECT_EQ(nameCaption, QStringLiteral("Export -> Import"));
    EXPECT_EQ(seam->messages().back().caption, QStringLiteral("Export -> Import"));
    EXPECT_EQ(listed.caption, QStringLiteral("Export -> Import"));
    EXPECT_EQ(listed.text,
              QStringLiteral("Export to the following file is complete, import to Dezodazizevedar is complete."));
    EXPECT_EQ(listed.rows, (QStringList{QStringLiteral("B1|") + file, QStringLiteral("B101|")}));
    // Imported and offered as the source's entry.
    EXPECT_FALSE(userRows().isEmpty());
    EXPECT_EQ(srcText(0), file);
    EXPECT_EQ(list().GetComboCount(0, 1), 2);
}

// The export itself accepts the plan and writes its file; the import then finds the wrong count.
// The test fixes what remains: the file stays, the database is unchanged, and the dialog is open
// for another try.
TEST_F(CustomImExport, RefusedImportAfterAnExportKeepsTheFilesAndTheDialog)
{
    build();
    CustomPlanImage wrongTvCount = cpfixture::plan6(1);
    wrongTvCount.header.tvChannelCount = 2; // band block 6 has three
    const QString rid2 = settingsFile(QStringLiteral("setting.rid2"), settingsFileBytes(1, block(wrongTvCount)));
    open();
    // Taken after the tool is open, so that changes made by opening it do not count.
    const QByteArray bytes = databaseBytes();
    answers = {choose({out}, QFileDialog::Directory), exportName(QStringLiteral("RID")), button(1)};
    bool stayedOpen = false;
    run("1728", rid2, &stayedOpen);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(written(), QStringList{QStringLiteral("B1_RID_090307140509.src")});
    EXPECT_EQ(boxTexts().back(),
              QStringLiteral("Cannot import because it includes those broken in your\nselected files."));
    EXPECT_FALSE(shown.contains(QStringLiteral("CCustom_ExportComplete")));
    EXPECT_FALSE(dialog->progressWindow()->isVisible());
    EXPECT_EQ(databaseBytes(), bytes);
    EXPECT_EQ(srcText(0), QStringLiteral("Plan6"));
}

TEST_F(CustomImExport, CancellingAnyStepChangesNothing)
{
    build();
    const QString rid2 = settingsFile(QStringLiteral("setting.rid2"), settingsFileBytes(1, block(cpfixture::plan6(1))));
    // The steps of a case end with the one that stops the run, so its last answer is a Cancel or
    // the No button.
    struct Case {
        const char* what;
        const char* choice;
        std::vector<Answer> steps;
    };
    const Case cases[] = {
        {"import question", "1726", {button(2)}},
        {"import files", "1726", {button(1), cancel()}},
        {"export folder", "1727", {cancel()}},
        {"export name", "1727", {choose({out}, QFileDialog::Directory), cancel()}},
        {"file folder", "1728", {cancel()}},
        {"file name", "1728", {choose({out}, QFileDialog::Directory), cancel()}},
        {"file question", "1728", {choose({out}, QFileDialog::Directory), exportName(QStringLiteral("X")), button(2)}},
    };
    open();
    const QByteArray bytes = databaseBytes();
    for (const Case& c : cases) {
        shown.clear();
        // Copied from the case, because answering the dialogs uses up the queue.
        answers.assign(c.steps.begin(), c.steps.end());
        bool stayedOpen = false;
        run(c.choice, QString::fromLatin1(c.choice) == QLatin1String("1728") ? rid2 : QString(), &stayedOpen);
        EXPECT_TRUE(stayedOpen) << c.what;
        EXPECT_TRUE(answers.empty()) << c.what;
        // The extra one is the import/export dialog itself. A larger number would mean that
        // something was still shown after the user had stopped.
        EXPECT_EQ(shown.size(), qsizetype(c.steps.size() + 1)) << c.what;
        // The folder is not cleared between the cases. In the last one this also shows that the
        // question comes before anything is written, as folder and name were already given.
        EXPECT_TRUE(written().isEmpty()) << c.what;
        EXPECT_EQ(databaseBytes(), bytes) << c.what;
    }
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CustomImExport, FileChoiceNeedsACustomizedFileOfTheRegion)
{
    build();
    CustomPlanImage otherRegion = cpfixture::plan6(1);
    otherRegion.header.region = 3;
    const QString wrongRegion = QStringLiteral("Your selected  file is for the other region. Please select a correct file.");
    const QString exportImport = QStringLiteral("Export -> Import");
    struct Case {
        QString path;
        QString text;
        QString caption;
    };
    // The first three files do not exist. "old.vev" is thus refused for its extension before any
    // attempt to open it, while "none.RiD2" and "none.Cpa" pass that test despite their mixed case
    // and fail on opening.
    const Case cases[] = {
        {db.path(QStringLiteral("old.vev")),
         QStringLiteral("Please do this process after you have selected rid2 file or cpa file."), exportImport},
        {db.path(QStringLiteral("none.RiD2")), QStringLiteral("rid2 File Open Error"),
         QStringLiteral("Dezodazizevedar")},
        {db.path(QStringLiteral("none.Cpa")), QStringLiteral("cpa File Open Error"), QStringLiteral("Dezodazizevedar")},
        {settingsFile(QStringLiteral("plain.rid2"), settingsFileBytes(0, {})),
         QStringLiteral("Your selected  file is not cutomized. Please select a customized file."), exportImport},
        {settingsFile(QStringLiteral("other.rid2"), settingsFileBytes(1, block(otherRegion))), wrongRegion,
         exportImport},
    };
    open();
    for (const Case& c : cases) {
        bool stayedOpen = false;
        // No answers are queued for later dialogs, because each of these paths has to be refused
        // before the folder is asked for.
        run("1728", c.path, &stayedOpen);
        EXPECT_TRUE(stayedOpen) << c.path.toStdString();
        ASSERT_FALSE(seam->messages().empty());
        EXPECT_EQ(seam->messages().back().text, c.text) << c.path.toStdString();
        EXPECT_EQ(seam->messages().back().caption, c.caption) << c.path.toStdString();
        EXPECT_EQ(seam->messages().back().icon, int(MsgIconError));
    }
    // No folder was ever asked for.
    EXPECT_FALSE(shown.contains(QStringLiteral("QFileDialog")));
}

TEST_F(CustomImExport, OnlyTheFileChoiceOffersThePathAndBrowse)
{
    build();
    open();
    // Pairs of path field enabled and browse button enabled, in the order in which the states were
    // taken.
    std::vector<std::pair<bool, bool>> states;
    answers.push_back(act<CCustom_ImExport>([&](CCustom_ImExport& d) {
        auto state = [&] {
            states.emplace_back(d.findChild<QWidget*>(QStringLiteral("1827"))->isEnabled(),
                                d.findChild<QWidget*>(QStringLiteral("1792"))->isEnabled());
        };
        // The state before any click: both are disabled, so the dialog does not start on the
        // choice of a file.
        state();
        // 1728 is visited twice, so that switching off and on again is covered, and is left once
        // for each of the other two choices.
        for (const char* choice : {"1728", "1727", "1728", "1726"}) {
            click(d, choice);
            state();
        }
        EXPECT_EQ(d.choice(), CCustom_ImExport::ImportSrc);
        // Escape and Alt+F4 leave the dialog open.
        QTest::keyClick(&d, Qt::Key_Escape);
        QTest::keyClick(&d, Qt::Key_F4, Qt::AltModifier);
        EXPECT_TRUE(d.isVisible());
    }));
    click(*dialog, "1805");
    const std::vector<std::pair<bool, bool>> expected{{false, false}, {true, true}, {false, false}, {true, true},
                                                      {false, false}};
    EXPECT_EQ(states, expected);
}

TEST(CustomExportName, KeepsAtMostEightCharactersOfTheNameSet)
{
    // Handed to the dialog, which replaces it on OK; the old text makes a missing write visible.
    QString name = QStringLiteral("old");
    CCustom_ExportName dialog(QStringLiteral("Export"), name, nullptr);
    dialog.show();
    // The blank and the dot are not accepted and do not count towards the eight. A, B, C, D, _, E,
    // ( and F fill the field, so the closing bracket and GHIJ are lost.
    QTest::keyClicks(dialog.nameEdit(), QStringLiteral("AB C.D_E(F)GHIJ"));
    // Escape does not close it; Enter is OK.
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(name, QStringLiteral("ABCD_E(F"));
}
