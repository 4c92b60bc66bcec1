// Saving the recorder's rows: folders, file names, what the files hold, the
// questions before data are dropped, and failed writes.
#include "LiveRecorderFixture.h"

#include "rfchart/ChartFileIo.h"
#include "rfchart/MyTime.h"

#include <QFileInfo>

namespace {

// Fills recorder charts with samples, runs one of the saver's entry points (SaveAll,
// StartAutoSave, QueryClose, ClearAll, SaveAllCommand) and checks the folders, the files and the
// samples left in the rows. What the chooser and the message boxes do is set beforehand in
// chooseFolder, cancelChooser and boxAnswers; what they showed is read afterwards from
// proposedFolders, boxes and the progress lists. Automatic saving depends on the global
// g_autoSaveSettings and on the close caller, so a test sets these before the call it checks.
class SaveChain : public LiveRecorderFixture {
protected:
    // The two transmitter names end up in the file names, so the expected paths in the tests below
    // depend on these exact texts.
    SaveChain()
    {
        nameTransmitter(*manager.Devices().FindChannel(receiver->channelIds[0]), "Vocal 1");
        nameTransmitter(*manager.Devices().FindChannel(receiver->channelIds[1]), "Vocal 2");
    }

    // Two stopped rows of 100 and 60 samples.
    std::unique_ptr<Form> recordedChart()
    {
        // The rows must be rebuilt from the receiver's channels before fillRow() has rows 0 and 1
        // to fill; the states are set last.
        auto form = makeChart();
        form->intake().RebuildChannelRows();
        EXPECT_EQ(form->channelList()->CountRows(), 2);
        fillRow(*form, 0, 100, start);
        // Row 1 starts 40 seconds after row 0 and holds 40 samples fewer, so it lines up with the
        // newest 60 samples of row 0.
        fillRow(*form, 1, 60, at(2024, 3, 31, 1, 0, 40));
        for (int row = 0; row < 2; ++row)
            form->channelList()->SetRowState(row, SrRowStopped);
        return form;
    }
    int samplesOf(Form& form, int row)
    {
        // Samples belong to a slot, not to a row position, so the row is translated to its slot
        // first.
        return form.channelList()->SlotData(form.channelList()->GetRowSlot(row)).Samples().size();
    }

    const SystemTime start = at(2024, 3, 31, 1, 0, 0);
};

TEST_F(SaveChain, SaveAllWritesEveryRowIntoATimeNamedFolderWithTheNewestCommonSamples)
{
    auto form = recordedChart();
    const QString folder = dayFolder() + QLatin1Char('/') + timeText();
    // Folder and files carry the same time text, so one timeText() value gives both expected
    // names.
    const QString suffix = QLatin1Char('_') + timeText() + QStringLiteral(".srd2");

    ASSERT_TRUE(form->saver().SaveAll());

    ASSERT_EQ(proposedFolders.size(), 1);
    EXPECT_EQ(proposedFolders[0], folder);
    const QString first = folder + QStringLiteral("/1_Stage L[CH-1]_512.050MHz_Vocal 1") + suffix;
    const QString second = folder + QStringLiteral("/2_Stage L[CH-2]_512.050MHz_Vocal 2") + suffix;
    ASSERT_TRUE(QFileInfo::exists(first)) << QDir(folder).entryList().join(u',').toStdString();
    ASSERT_TRUE(QFileInfo::exists(second));

    // Both files hold the common 60 samples; the longer row gives its newest.
    const ChartFileContent a = parse(first);
    const ChartFileContent b = parse(second);
    ASSERT_EQ(a.samples.size(), 60u);
    ASSERT_EQ(b.samples.size(), 60u);
    // Of 100 samples the newest 60 begin at index 100 - 60 = 40. The start time in the file must
    // move along with the dropped samples, hence the comparison with timeAt(40) and not with the
    // row's own start.
    const SrSampleRing& ring = form->channelList()->SlotData(form->channelList()->GetRowSlot(0)).Samples();
    EXPECT_TRUE(sameSecond(a.start, ring.timeAt(40)));
    EXPECT_EQ(std::memcmp(&a.samples[0], &ring[40], sizeof(SrSample)), 0);
    EXPECT_TRUE(sameSecond(b.start, at(2024, 3, 31, 1, 0, 40)));

    EXPECT_EQ(progressRuns, 1);
    // value(0) gives an empty default when nothing was recorded, so a missing progress window
    // fails the check instead of reading past the list.
    EXPECT_EQ(progressTexts.value(0), QStringLiteral("Now saving ..."));
    EXPECT_EQ(progressPercents.value(0), 100);
    EXPECT_EQ(live.GetMessageLogFolder(), folder) << "the chosen folder is remembered";
    EXPECT_EQ(samplesOf(*form, 0), 100) << "saving alone drops nothing";
}

TEST_F(SaveChain, ARowWithoutSamplesIsSkippedAndDoesNotEmptyTheOthers)
{
    auto form = recordedChart();
    // Row 1 keeps its place and its stopped state but has no samples. Were it counted in the
    // common length, min(100, 0) would leave row 0 nothing to write; all 100 samples are expected
    // instead.
    form->channelList()->slotStore().ClearSamples(form->channelList()->GetRowSlot(1));
    ASSERT_TRUE(form->saver().SaveAll());
    const QDir folder(proposedFolders.value(0));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(parse(folder.filePath(files[0])).samples.size(), 100u);
}

TEST_F(SaveChain, CancellingTheChooserRemovesTheEmptyProposalAndKeepsEverything)
{
    auto form = recordedChart();
    cancelChooser = true;
    // The answer Save leads QueryClose() on to the folder chooser. Cancelling there must count as
    // cancelling the close, so the result is false and the rows stay as they were.
    boxAnswers = {Form::AnswerSave};

    EXPECT_FALSE(form->saver().QueryClose());

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("     Your capture data are left in ZU Radav Orevize.  \n     Do you save these data?"));
    EXPECT_EQ(script.messages().back().buttons,
              (QStringList{QStringLiteral("Save"), QStringLiteral("Don't save"), QStringLiteral("Cancel")}));
    ASSERT_EQ(proposedFolders.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(proposedFolders[0]));
    EXPECT_EQ(samplesOf(*form, 0), 100);
    EXPECT_EQ(form->channelList()->GetRowState(0), SrRowStopped);
}

TEST_F(SaveChain, AnotherChosenFolderTakesTheFilesAndTheProposalGoes)
{
    auto form = recordedChart();
    QTemporaryDir elsewhere;
    // The files go into a temporary folder that is deleted when elsewhere goes out of scope, so
    // they are counted before the test ends.
    chooseFolder = elsewhere.path();

    ASSERT_TRUE(form->saver().SaveAll());

    EXPECT_FALSE(QFileInfo::exists(proposedFolders.value(0)));
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(SaveChain, FileNamesCarryTheChannelOfTheIdAndNoPathCharacters)
{
    // Only CH2 of the receiver shows: its row is the first, and still CH-2.
    receiver->channelIds[0] = -1;
    // The slash, the backslash and the control character each become one underscore: A/B\C plus
    // 0x01 gives A_B_C_. In the same way x/y gives x_y.
    nameReceiver(*receiver, "A/B\\C\x01");
    nameTransmitter(*manager.Devices().FindChannel(receiver->channelIds[1]), "x/y");
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    ASSERT_EQ(form->channelList()->CountRows(), 1);
    // The leading 1 is the row position counted from one, while CH-2 comes from the channel
    // itself; the two differ here on purpose.
    EXPECT_EQ(form->saver().BuildLiveFileName(0), QStringLiteral("1_A_B_C_[CH-2]_512.050MHz_x_y"));
}

TEST_F(SaveChain, AFileThatCannotBeWrittenIsReportedAndItsRowKeepsItsData)
{
    g_autoSaveSettings.autoSave = 1;
    // With afterSaving at 1 an automatic save empties the rows it has written, which lets the
    // checks below tell a written row from a failed one.
    g_autoSaveSettings.afterSaving = 1;
    auto form = recordedChart();
    // A folder where the first file should go makes its write fail.
    const QString folder = dayFolder() + QLatin1Char('/') + timeText();
    const QString blocked = QStringLiteral("1_Stage L[CH-1]_512.050MHz_Vocal 1_") + timeText() + QStringLiteral(".srd2");
    // This also creates the target folder in advance, so the automatic save has to use an existing
    // folder of that name for the first file to be blocked and the second to succeed.
    ASSERT_TRUE(QDir().mkpath(folder + QLatin1Char('/') + blocked));

    form->saver().StartAutoSave();

    EXPECT_EQ(progressTexts.value(0), QStringLiteral("Now saving automatically ..."));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(blocked)) << boxes[0].toStdString();
    EXPECT_EQ(form->saver().lastFailedFiles(), QStringList{blocked});
    EXPECT_EQ(samplesOf(*form, 0), 100) << "not written, not cleared";
    EXPECT_EQ(samplesOf(*form, 1), 0) << "written and cleared after saving";
    // The flag must be cleared after a failed save as well as after a good one.
    EXPECT_FALSE(form->saver().autoSaving());

    // Closing the program saves again without a question; the failure keeps it open.
    form->saver().SetCloseCaller(Form::CallerProgramClose);
    // Row 1 was emptied by the first save, so row 0 is the one with samples left to write.
    EXPECT_FALSE(form->saver().QueryClose());
    EXPECT_EQ(samplesOf(*form, 0), 100);
}

TEST_F(SaveChain, WithAutoSaveOnClosingSavesWithoutAQuestionButClearAllAsks)
{
    g_autoSaveSettings.autoSave = 1;
    g_autoSaveSettings.afterSaving = 0;
    auto form = recordedChart();
    form->saver().SetCloseCaller(Form::CallerProgramClose);

    EXPECT_TRUE(form->saver().QueryClose());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(proposedFolders.isEmpty()) << "no chooser";
    EXPECT_EQ(QDir(dayFolder() + QLatin1Char('/') + timeText()).entryList(QDir::Files).size(), 2);
    // The rows are emptied although afterSaving is 0: a successful close empties them whatever
    // that setting says.
    EXPECT_EQ(samplesOf(*form, 0), 0);
    EXPECT_EQ(form->channelList()->GetRowState(0), SrRowEmpty);

    form->saver().SetCloseCaller(Form::CallerOrdinary);
    // The close left row 0 empty, so it needs new samples and the stopped state before ClearAll()
    // has something to ask about.
    fillRow(*form, 0, 10, start);
    form->channelList()->SetRowState(0, SrRowStopped);
    boxAnswers = {Form::AnswerDontSave};
    form->saver().ClearAll();
    EXPECT_EQ(boxes.size(), 1) << "Clear all asks even with auto-save on";
    EXPECT_EQ(samplesOf(*form, 0), 0);
}

TEST_F(SaveChain, AnAutomaticSaveEmptiesTheRowsAndTheCaptureGoesOn)
{
    g_autoSaveSettings.autoSave = 1;
    g_autoSaveSettings.afterSaving = 1;
    live.online = true;
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    form->capture().CaptureOrOpen();
    ASSERT_TRUE(form->capture().captureRunning());
    run(5000);
    ASSERT_GT(samplesOf(*form, 0), 0);

    form->saver().StartAutoSave();
    EXPECT_EQ(QDir(dayFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_EQ(samplesOf(*form, 0), 0);
    // Unlike a close, which leaves SrRowEmpty, the automatic save keeps the row capturing.
    EXPECT_EQ(form->channelList()->GetRowState(0), SrRowCapturing);
    run(3000);
    // The save brought the count to 0, so these samples were recorded after it.
    EXPECT_GE(samplesOf(*form, 0), 2) << "the capture clock kept recording";
}

TEST_F(SaveChain, AnAutomaticSaveWithoutRowsLeavesLaterSavesFree)
{
    // Without RebuildChannelRows() the chart has no rows, so the save ends before any progress is
    // shown and must still clear its running flag.
    auto form = makeChart();
    form->saver().StartAutoSave();
    EXPECT_FALSE(form->saver().autoSaving());
    EXPECT_EQ(progressRuns, 0);
}

TEST_F(SaveChain, TheFileViewerSavesOnlyEditedFilesIntoANewFolderBesideTheOpenedOnes)
{
    auto form = makeChart(Form::FileMode);
    CXListBox& list = *form->channelList();
    for (int i = 0; i < 3; ++i) {
        const int slot = addFileRow(*form, 20, QStringLiteral("f%1.srd2").arg(i));
        // In file mode the states have another meaning: SrRowStopped marks an edited file and
        // SrRowCapturing an unedited one. Only f1.srd2 starts out edited.
        list.SlotData(slot).setRowState(i == 1 ? SrRowStopped : SrRowCapturing);
    }
    // Nothing was opened from a folder yet: the day folder takes the new one.
    QDir().mkpath(dayFolder() + QStringLiteral("/RE Dodev Eduvadad"));
    ASSERT_TRUE(form->saver().QueryClose());
    const QString proposed = proposedFolders.value(0);
    // The plain folder name is already taken by the folder made above, so the proposal gets the
    // suffix _2.
    EXPECT_EQ(proposed, dayFolder() + QStringLiteral("/RE Dodev Eduvadad_2"));
    EXPECT_EQ(editorNames, QStringList{QStringLiteral("f1.srd2")});
    EXPECT_EQ(QDir(proposed).entryList(QDir::Files), QStringList{QStringLiteral("f1.srd2")});
    EXPECT_EQ(list.GetRowState(1), SrRowEmpty);

    // "Save all" writes every file and leaves none edited.
    list.SetRowState(2, SrRowStopped);
    // Row 0 was never edited, yet its file is among the three: this command does not pick by state
    // as QueryClose() does.
    form->saver().SaveAllCommand();
    EXPECT_EQ(QDir(proposedFolders.value(1)).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(list.GetRowState(2), SrRowCapturing);
    EXPECT_FALSE(form->saver().userCommandRunning());
}

} // namespace
