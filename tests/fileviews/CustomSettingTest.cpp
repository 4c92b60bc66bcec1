// The custom setting dialog: the sources' choices, the configuration OK
// writes, and the rows Cancel puts back.
#include "CustomToolFixture.h"

using namespace customtool;

namespace {

// A plan of band block 6 that leaves nothing usable (every TV channel blocked).
CustomPlanImage blockedPlan6()
{
    CustomPlanImage image = cpfixture::plan6(1);
    // Entries 0 to 2 are the TV channels the plan carries. If it gained a fourth, this loop would
    // have to clear it too, or the block would count as usable again.
    for (int i = 0; i < 3; ++i)
        image.tv[i].use = 0;
    return image;
}

// A plan of band block 6 whose groups all lie in band 5, so that an import
// touches no other band block than the source's own.
CustomPlanImage band5Plan6()
{
    CustomPlanImage image = cpfixture::plan6(1);
    // Resets the second group to an empty entry, since it is the one that lies outside band 5.
    InitCustomGroupEntry(image.groups[1]);
    return image;
}

// A plan of band block 101, which has no TV channel: nothing usable either.
CustomPlanImage plan101()
{
    // Starts from an empty image rather than from the fixture's plan, so no group or TV entry can
    // make the block usable.
    CustomPlanImage image;
    InitCustomPlanImage(image);
    image.header.region = 1;
    image.header.bandBlockCode = 101;
    return image;
}

} // namespace

class CustomSetting : public Fixture {};

// The box takes its state from the flags while the dialog is being opened, so each case sets them
// first and then opens a new dialog. The cases 1, 1, 0 and 0, 1, 1 show that two flags out of
// three do not check it.
TEST_F(CustomSetting, BoxFollowsTheThreeDatabaseFlags)
{
    build();
    struct Case {
        int chp, cpa, tv;
        bool checked;
    };
    for (const Case& c : {Case{1, 1, 1, true}, Case{1, 1, 0, false}, Case{0, 1, 1, false}, Case{0, 0, 0, false}}) {
        g_chpDbIsCustom = c.chp;
        g_cpaDbIsCustom = c.cpa;
        g_cpaTvChannelDbIsCustom = c.tv;
        open();
        EXPECT_EQ(customBox().isChecked(), c.checked) << c.chp << c.cpa << c.tv;
        // The src cells follow the box.
        EXPECT_EQ(list().IsCellEnabled(0, 1), c.checked ? 1 : 0);
    }
}

// With the box clear, OK writes the plain database names even though the user changed nothing. No
// restart is asked for, because the dialog was opened with the box already clear.
TEST_F(CustomSetting, RegionWithoutCustomPathsOkWritesPlainDatabasesWithoutQuestion)
{
    build();
    setSources({{6, QString()}, {101, QString()}});
    open();
    ASSERT_EQ(list().GetItemCount(), 2);
    for (int r = 0; r < 2; ++r) {
        // The blank entry is one space, not an empty string. An empty cell text means something
        // else, as the refusal test below shows.
        EXPECT_EQ(srcText(r), QStringLiteral(" "));
        EXPECT_EQ(list().GetComboCount(r, 1), 1);
    }
    EXPECT_EQ(list().GetCellText(0, 0), QStringLiteral("B1"));
    EXPECT_EQ(list().GetCellText(1, 0), QStringLiteral("B101"));
    EXPECT_FALSE(customBox().isChecked());

    click(*dialog, "1");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->restartPending());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(key("ChpDB1"), QStringLiteral("\\ChpDB_T.mdb"));
    EXPECT_EQ(key("CpaDB1"), QStringLiteral("\\CpaDB_T.mdb"));
    EXPECT_EQ(key("CpaTV_CH"), QStringLiteral("\\CpaTvChannel.mdb"));
    EXPECT_EQ(key("Loc1src1"), QString());
    EXPECT_EQ(key("Loc1src2"), QString());
}

// The counterpart of the test above: with the box set at opening and left alone, OK closes before
// it reaches the ini file, so the file is never created.
TEST_F(CustomSetting, OkWithTheBoxSetAndNothingChangedWritesNothing)
{
    build();
    g_chpDbIsCustom = g_cpaDbIsCustom = g_cpaTvChannelDbIsCustom = 1;
    open();
    click(*dialog, "1");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(QFile::exists(ini()));
    EXPECT_TRUE(shown.isEmpty());
}

// The first OK is answered No, which must leave the dialog open and the ini file unwritten. The
// second is answered Yes and goes through with the same pending change.
TEST_F(CustomSetting, OkAfterAChangeAsksForTheRestart)
{
    build();
    open();
    click(*dialog, "1804");
    // The answer has to be queued before the click, because the question opens and is answered
    // while the click is still being handled.
    answers.push_back(button(2));
    click(*dialog, "1");
    ASSERT_EQ(boxTexts(), QStringList{QStringLiteral("It is necessary to restart the Dezodazizevedar to reflect a "
                                                     "custom setting.\nDo you restart the Dezodazizevedar?")});
    EXPECT_EQ(seam->messages()[0].caption, QStringLiteral("Custom Setting"));
    EXPECT_EQ(seam->messages()[0].icon, int(MsgIconQuestion));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(QFile::exists(ini()));

    // Only an exact "_Custom.mdb" is taken off before the new ending.
    g_cpaDbPath = QStringLiteral("\\CpaDB_T_custom.mdb");
    // OK reads both paths when it is pressed, so they can be changed between the two clicks.
    // "\CpaDB_T_custom.mdb" differs in case, loses just ".mdb" and becomes
    // "\CpaDB_T_custom_Custom.mdb"; "\CpaTvChannel_Custom.mdb" loses the whole ending and gets it
    // back, so it stays as it was.
    g_cpaTvChannelDbPath = QStringLiteral("\\CpaTvChannel_Custom.mdb");
    answers.push_back(button(1));
    click(*dialog, "1");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->restartPending());
    EXPECT_EQ(key("ChpDB1"), QStringLiteral("\\ChpDB_T_Custom.mdb"));
    EXPECT_EQ(key("CpaDB1"), QStringLiteral("\\CpaDB_T_custom_Custom.mdb"));
    EXPECT_EQ(key("CpaTV_CH"), QStringLiteral("\\CpaTvChannel_Custom.mdb"));
    EXPECT_EQ(key("Loc1src1"), QStringLiteral("Plan6"));
    EXPECT_EQ(key("Loc1src2"), QString());
    // The table in memory has to agree with the key just written for the same source.
    EXPECT_EQ(g_sourceNames[1][1], QStringLiteral("Plan6"));
}

TEST_F(CustomSetting, ChoosingAnEntryChangesTheDatabasesAtOnce)
{
    build();
    setSources({{6, QString()}, {101, QString()}});
    open();
    click(*dialog, "1804");
    const QString plan = srcFile(QStringLiteral("p6.src"), cpfixture::plan6(1));
    importThroughDialog({plan});
    // The import chose the plan: its groups are in the tables and it is the source's entry.
    const QStringList imported = userRows();
    // Without this check the later comparison with the imported rows could pass on two empty
    // lists.
    ASSERT_FALSE(imported.isEmpty());
    ASSERT_EQ(srcText(0), QStringLiteral("p6.src"));
    EXPECT_EQ(list().GetComboCount(0, 1), 2);
    EXPECT_EQ(dialog->choice(0)->path(), plan);
    EXPECT_EQ(list().GetCellText(0, 0), QStringLiteral("B1"));

    // The blank puts the maker's plan back.
    pick(0, 0);
    EXPECT_TRUE(userRows().isEmpty());
    // A chosen blank leaves a single space as the path, which keeps it apart from a source whose
    // path was forgotten and is empty.
    EXPECT_EQ(dialog->choice(0)->path(), QStringLiteral(" "));
    EXPECT_EQ(dialog->progressWindow()->position(), 100);
    EXPECT_FALSE(dialog->progressWindow()->isVisible());

    // The imported entry writes the plan again.
    pick(0, 1);
    EXPECT_EQ(userRows(), imported);
    EXPECT_EQ(srcText(0), QStringLiteral("p6.src"));

    // The entry already chosen writes nothing.
    const QByteArray before = databaseBytes();
    // Called directly because pick() insists on an index other than the current one.
    EXPECT_EQ(dialog->OnSourceChosen(0, 1, QStringLiteral("p6.src")), 0);
    EXPECT_EQ(databaseBytes(), before);

    // The blank again, and OK: the source's key is empty.
    pick(0, 0);
    answers.push_back(button(1));
    click(*dialog, "1");
    EXPECT_TRUE(dialog->restartPending());
    EXPECT_EQ(key("Loc1src1"), QString());
    EXPECT_EQ(key("Loc1src2"), QString());
}

// Opens the dialog three times on the same databases, so each Cancel must leave them fit for the
// next round to compare with the first dump.
TEST_F(CustomSetting, CancelPutsBackEveryRowReadAtOpening)
{
    std::vector<cpfixture::PlanRow> rows = cpfixture::standardPlan();
    // The apostrophe would end an SQL text literal early, so this row comes back intact only if
    // the write-back quotes or binds its text properly.
    rows[0].groupMemo = QStringLiteral("O'Neil");
    build(1, {}, cpfixture::standardTv(), rows);
    const QStringList atOpening = dumpAll();
    ASSERT_TRUE(atOpening.join(QString()).contains(QStringLiteral("O'Neil")));

    // Nothing changed: nothing written.
    open();
    QByteArray bytes = databaseBytes();
    click(*dialog, "2");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(databaseBytes(), bytes);

    // Only the box toggled: every row is written back as it was.
    open();
    click(*dialog, "1804");
    bytes = databaseBytes();
    click(*dialog, "2");
    EXPECT_FALSE(dialog->isVisible());
    // The files differ while the dumps are equal, which shows that the rows really were written
    // again and not just left in place.
    EXPECT_NE(databaseBytes(), bytes);
    EXPECT_EQ(dumpAll(), atOpening);

    // An import undone.
    open();
    click(*dialog, "1804");
    // This plan stays inside the source's own band block, so the whole dump can be compared after
    // Cancel.
    importThroughDialog({srcFile(QStringLiteral("p6.src"), band5Plan6())});
    ASSERT_NE(dumpAll(), atOpening);
    click(*dialog, "2");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dumpAll(), atOpening);
    EXPECT_EQ(dialog->progressWindow()->windowTitle(), QStringLiteral("Custom Setting"));
    EXPECT_EQ(dialog->progressWindow()->position(), 100);
}

TEST_F(CustomSetting, FailedWriteBackIsShownAndKeepsTheDialogOpen)
{
    build();
    const QStringList atOpening = dumpAll();
    open();
    click(*dialog, "1804");
    importThroughDialog({srcFile(QStringLiteral("p6.src"), band5Plan6())});
    ASSERT_NE(dumpAll(), atOpening);

    // The TV table refuses its second row: that table's delete goes back with its inserts.
    const QString tv = QStringLiteral("CpaTvChannel_Custom.mdb");
    // Refusing index 1 lets the row before it go in first, so the failure comes in the middle of
    // the table. The trigger is created after the import, which would otherwise run into it.
    db.exec(tv, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TV_CHANNEL WHEN NEW.TV_INDEX = 1 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList tvBefore = dump(tv, QStringLiteral("TV_CHANNEL"));
    // The import has already shown its question, so the new box is counted from here. No answer is
    // queued for it and it gets the default 1.
    const std::size_t boxes = seam->messages().size();
    click(*dialog, "2");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_FALSE(dialog->progressWindow()->isVisible());
    ASSERT_EQ(host.databaseErrors.size(), 1u);
    EXPECT_EQ(seam->messages().size(), boxes + 1);
    EXPECT_EQ(dump(tv, QStringLiteral("TV_CHANNEL")), tvBefore);

    db.exec(tv, QStringLiteral("DROP TRIGGER refuse"));
    // The second Cancel can only succeed if the failed one kept the rows read at opening.
    click(*dialog, "2");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dumpAll(), atOpening);
}

TEST_F(CustomSetting, RowsThatCannotBeReadLeaveTheSourcesAlone)
{
    build();
    // An adviser table without the columns the dialog reads.
    db.exec(QStringLiteral("CpaDB_T_Custom.mdb"), QStringLiteral("DROP TABLE CPA_format"));
    db.exec(QStringLiteral("CpaDB_T_Custom.mdb"), QStringLiteral("CREATE TABLE CPA_format (X INTEGER)"));
    open();
    EXPECT_FALSE(dialog->savedRows().complete());
    EXPECT_EQ(host.databaseErrors.size(), 1u);
    EXPECT_EQ(seam->messages().size(), 1u);
    // Checking the box would normally enable the src cells. Here they and the import button must
    // stay disabled, since what an import changed could not be put back.
    click(*dialog, "1804");
    EXPECT_EQ(list().IsCellEnabled(0, 1), 0);
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("1805"))->isEnabled());

    const QByteArray bytes = databaseBytes();
    // In the cancel test a toggled box alone causes a rewrite. With an incomplete set of rows,
    // Cancel must write nothing at all.
    click(*dialog, "2");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(databaseBytes(), bytes);
}

TEST_F(CustomSetting, RefusalKeepsAUsableBandBlockAndForgetsTheImportedPath)
{
    build();
    setSources({{6, QString()}, {101, QString()}});
    open();
    click(*dialog, "1804");
    const QString path101 = srcFile(QStringLiteral("p101.src"), plan101());
    // Accepted although the plan has no usable channel, because band block 6 still has some; the
    // asterisk and the note mark the block.
    importThroughDialog({path101});
    ASSERT_EQ(srcText(1), QStringLiteral("p101.src"));
    EXPECT_EQ(list().GetCellText(1, 0), QStringLiteral("B101*"));
    EXPECT_EQ(dialog->choice(1)->note(), QStringLiteral("All channels in this band block are not able to use."));

    pick(1, 0); // band block 101 back to the maker's plan, all its channels on
    importThroughDialog({srcFile(QStringLiteral("p6.src"), blockedPlan6())});
    ASSERT_EQ(srcText(0), QStringLiteral("p6.src"));
    EXPECT_EQ(list().GetCellText(0, 0), QStringLiteral("B1*"));

    // Choosing 101's plan again would leave no usable channel anywhere.
    const QByteArray bytes = databaseBytes();
    const qsizetype boxes = boxTexts().size();
    // Block 6 is now blocked by its own plan, so block 101 holds the last usable channel and the
    // choice is refused.
    pick(1, 1);
    ASSERT_EQ(boxTexts().mid(boxes),
              QStringList{QStringLiteral("Cannot import because all channels in all band blocks are not able to use")});
    EXPECT_EQ(seam->messages().back().caption, QStringLiteral("Custom Setting"));
    EXPECT_EQ(srcText(1), QString());
    // Refusal empties the path instead of setting it to the blank's single space, and the imported
    // path is dropped as well.
    EXPECT_TRUE(dialog->choice(1)->path().isEmpty());
    EXPECT_TRUE(dialog->database().importedPaths[1].isEmpty());
    EXPECT_EQ(list().GetCellText(1, 0), QStringLiteral("B101"));
    EXPECT_EQ(databaseBytes(), bytes);
    EXPECT_EQ(chp(QStringLiteral("SELECT COUNT(*) FROM CHP_format WHERE BAND_BLOCK_CODE = 101 AND ENABLED = 1")),
              QStringList{QStringLiteral("1")});
}

TEST_F(CustomSetting, KeysNeverCloseTheDialogAndEnterPressesTheFocusedButton)
{
    build();
    open();
    // Escape rejects a QDialog by default, so the dialog has to swallow the key itself.
    for (auto [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_F4, Qt::AltModifier}})
        QTest::keyClick(dialog.get(), key, modifiers);
    EXPECT_TRUE(dialog->isVisible());

    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("2"));
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}
