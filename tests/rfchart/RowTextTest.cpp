// Row texts of the live chart, the transmitter text, the selection shared
// with the other panes, and closing one file of the file viewer.
#include "LiveRecorderFixture.h"

#include "controls/PaneMessages.h"

#include <QFileInfo>

namespace {

class SelectionFrame : public LiveFrame {
public:
    // Records what would go to the other panes, in the order sent, so a test can check both
    // content and sequence.
    void SendSelectionSync(int operation, std::int32_t channelId) override { sent.push_back({operation, channelId}); }
    std::vector<std::pair<int, std::int32_t>> sent;
};

class RowTexts : public LiveRecorderFixture {
protected:
    ChannelRecord& ch(int n) { return *manager.Devices().FindChannel(receiver->channelIds[n]); }
};

TEST_F(RowTexts, TheSecondLineFollowsTheSettingAndUnnamedReceiversShowTheirAddress)
{
    // An empty receiver name makes the row fall back to the address, in the row text as well as in
    // the file name.
    nameReceiver(*receiver, "");
    nameTransmitter(ch(0), "Lead");
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    CXListBox& list = *form->channelList();
    EXPECT_EQ(list.GetRowText(0), QStringLiteral("<127.0.0.2>[CH-1]\n"));
    EXPECT_EQ(list.GetRowFileName(0), QStringLiteral("'127.0.0.2'_CH1"));

    // The message is handled before sendMessage returns, so the row text can be read at once. With
    // 0 the second line is empty, but the line break before it stays.
    platform::sendMessage(form->handle(), WM_DISPLAY_SETTING_PREVIEW, 0, 3);
    EXPECT_EQ(list.GetRowText(0), QStringLiteral("<127.0.0.2>[CH-1]\nLead   : Lead"));
    platform::sendMessage(form->handle(), WM_DISPLAY_SETTING_PREVIEW, 0, 0);
    EXPECT_EQ(list.GetRowText(0), QStringLiteral("<127.0.0.2>[CH-1]\n"));
}

TEST_F(RowTexts, ASleepingTransmitterShowsSleepInItsRowAndNoDataInItsFileName)
{
    live.online = true;
    auto form = makeChart();
    ChannelRecord& c = ch(0);
    c.transmitterSettings.batteryValid = 0; // the name does not come from the channel block
    c.transmitterStatus.status3 = 0;        // no transmitter block
    struct Case {
        std::uint8_t powerSave;
        const char* row;
        const char* file;
    } cases[] = {{3, "SLEEP", "NO DATA"}, {0, "NO DATA", "NO DATA"}};
    // Power save value 3 shows as SLEEP only in the row text (true); the text for file names
    // (false) stays NO DATA in both cases.
    for (const Case& k : cases) {
        c.transmitterSettings.powerSave = k.powerSave;
        EXPECT_EQ(form->intake().GetTransmitterText(c, true), QString::fromLatin1(k.row));
        EXPECT_EQ(form->intake().GetTransmitterText(c, false), QString::fromLatin1(k.file));
    }
    // Offline, the same channel gives its stored name even though the transmitter blocks are still
    // marked as absent.
    live.online = false;
    nameTransmitter(c, "Lead");
    EXPECT_EQ(form->intake().GetTransmitterText(c, true), QStringLiteral("Lead")) << "offline the channel's own name";
}

TEST_F(RowTexts, SelectionGoesToTheOtherPanesAndComesBack)
{
    SelectionFrame frame;
    // The form is built by hand because it needs the recording frame in place of the one the
    // fixture supplies. Timer service and OnInitDialog must come before the rows are built.
    auto form = std::make_unique<Form>(manager, frame, Form::LiveMode, Form::kMainChart, nullptr, clock);
    form->setTimerService(timers);
    form->OnInitDialog();
    form->intake().RebuildChannelRows();
    // Drops whatever was sent while the rows were built, so that only the selection below is
    // counted.
    frame.sent.clear();
    form->channelList()->setCurrentRow(1); // the operator's choice
    // One choice produces two messages for the same channel, operation 1 first and then operation
    // 3.
    EXPECT_EQ(frame.sent, (std::vector<std::pair<int, std::int32_t>>{{1, ch(1).id}, {3, ch(1).id}}));
    frame.sent.clear();
    form->intake().SelectChannelInOtherPanes(12345);
    EXPECT_TRUE(frame.sent.empty()) << "no such channel, nothing sent";

    // The channel id is translated back to its row, here from the second row to the first. Sending
    // it on again would let the panes trigger each other.
    form->intake().OnSelectionSync(7, ch(0).id);
    EXPECT_EQ(form->channelList()->currentRow(), 0);
    EXPECT_TRUE(frame.sent.empty()) << "a selection that came from the panes is not sent back";
}

TEST_F(RowTexts, FrameButtonsFollowTheModeAndTheSelectedRowsState)
{
    // Bits: 0 Capture/Open, 1 Quit/Close, 2 Clear all, 3 Save all, 4 Mark all.
    struct Case {
        bool online;
        std::uint8_t state;
        int buttons;
    } cases[] = {
        {true, 0, 0b00001},  {true, 2, 0b11101},  {true, 3, 0b11110},  {true, 4, 0b11111},
        {false, 0, 0b00000}, {false, 2, 0b11100}, {false, 3, 0b11111},
    };
    auto form = makeChart();
    form->intake().RebuildChannelRows();
    CXListBox& list = *form->channelList();
    for (const Case& c : cases) {
        live.online = c.online;
        // The state is written straight to the slot, so the buttons change only with the explicit
        // update that follows.
        list.SlotData(list.GetRowSlot(0)).setRowState(c.state);
        form->sync().UpdateFrameButtons();
        // The live chart reports to frame 1 and the file viewer further down to frame 0; the last
        // byte sent is the current one.
        EXPECT_EQ(live.frames[1].buttonBytes.back(), c.buttons) << c.online << " state " << int(c.state);
    }
    list.ClearAllRows();
    form->sync().UpdateFrameButtons();
    EXPECT_EQ(live.frames[1].buttonBytes.back(), 0) << "no rows: everything off in the live chart";

    auto files = makeChart(Form::FileMode);
    files->sync().UpdateFrameButtons();
    EXPECT_EQ(live.frames[0].buttonBytes.back(), 0b00001) << "only Open";
    // Filling all the slots takes away bit 0, Open, while the rows present switch on the other
    // four.
    for (int i = 0; i < CXListBox::kSlots; ++i)
        addFileRow(*files, 1, QStringLiteral("f%1.srd2").arg(i));
    files->sync().UpdateFrameButtons();
    EXPECT_EQ(live.frames[0].buttonBytes.back(), 0b11110) << "a full list takes no more files";
}

TEST_F(RowTexts, ClosingAnEditedFileAsksAndTheRowsBelowMoveUp)
{
    auto form = makeChart(Form::FileMode);
    CXListBox& list = *form->channelList();
    for (int i = 0; i < 3; ++i)
        addFileRow(*form, 10 + i, QStringLiteral("f%1.srd2").arg(i));
    // A stopped file row counts as edited, which is what makes closing it ask first.
    list.SetRowState(0, SrRowStopped);
    // Remembered to show that closing a file moves the rows, not the data: the row below keeps its
    // slot when it moves up.
    const int slotBelow = list.GetRowSlot(1);
    list.setCurrentRow(0);

    editorAnswer = CStatusEditorList::Cancel;
    form->capture().QuitOrCloseFile();
    EXPECT_EQ(list.CountRows(), 3) << "Cancel keeps the file open";

    // Same row, other answer: the file is now written under its own name in the proposed folder
    // before the row goes.
    editorAnswer = CStatusEditorList::Save;
    list.setCurrentRow(0);
    form->capture().QuitOrCloseFile();
    EXPECT_EQ(editorNames.last(), QStringLiteral("f0.srd2"));
    EXPECT_TRUE(QFileInfo::exists(proposedFolders.value(0) + QStringLiteral("/f0.srd2")));
    ASSERT_EQ(list.CountRows(), 2);
    EXPECT_EQ(list.GetRowSlot(0), slotBelow);
    EXPECT_EQ(list.GetRowText(0), QStringLiteral("f1.srd2"));
}

} // namespace
