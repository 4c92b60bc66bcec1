/*
 * Drives the mark commands of the chart form through real rows, with a script that answers the
 * dialogs they open, and tests the name dialog's own input rules. A test fills rows with samples
 * and marks, selects one, runs a command and then looks at the marks and the row state of the
 * slots concerned. Rows are selected by their position in the list, while samples and marks are
 * reached by slot, so the two indexes must not be mixed up.
 */
#include "ChartFormFixture.h"

#include "platform/AnsiText.h"
#include "platform/ModalSeam.h"
#include "rfchart/MarkNameInput.h"
#include "rfchart/MyTime.h"
#include "rfchart/SRMark.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

const SystemTime kStart = at(2024, 5, 6, 0, 0, 0);

// Answers the name dialog with `name` and every message box with `boxAnswer`.
platform::ModalSeam::Answerer answerWith(const QString& name, int boxAnswer = 1)
{
    return [name, boxAnswer](QDialog& d) {
        if (auto* input = qobject_cast<CMarkNameInput*>(&d)) {
            input->edit()->setText(name);
            input->accept();
            return int(QDialog::Accepted);
        }
        return boxAnswer;
    };
}

std::vector<std::string> namesAt(const CSRMark& marks, int kind, const SystemTime& t)
{
    std::vector<std::string> names;
    // Deleted records stay in the list and are skipped by their state. Times are compared by the
    // second, without milliseconds.
    for (const SrMark& m : marks.marks())
        if (m.state == 1 && m.kind == kind && timeToSeconds(m.time) == timeToSeconds(t))
            names.emplace_back(m.name);
    return names;
}

class MarkCommands : public ChartFormFixture {
protected:
    void select(Form& form, int row) { form.channelList()->setCurrentRow(row); }
};

TEST_F(MarkCommands, TheLimitIsCheckedOnTheSelectedRowOnly)
{
    auto form = makeForm(Form::FileMode);
    const int full = addFileRow(*form, 3600, QStringLiteral("a.srd2"));
    const int other = addFileRow(*form, 3600, QStringLiteral("b.srd2"));
    // The row is filled to the limit directly, not through the command, so no dialog opens before
    // the script is in place.
    for (int i = 0; i < CSRMark::kMaxPerKind; ++i)
        addMark(*form->channelList(), full, CMyTime(kStart).AddSeconds(i), SrMarkOwn, "m");
    select(*form, 0);

    // The script has to exist before the command runs, since the command waits for an answer to
    // its dialogs.
    platform::ModalSeam::Script script(answerWith(QStringLiteral("new")));
    form->marks().OnMark();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("The maximum number of marks is 240.\n"
                                                        "Please delete the mark that you registered when\n"
                                                        "you want to add a mark."));
    EXPECT_EQ(script.messages()[0].caption, QStringLiteral("Mark"));
    EXPECT_EQ(script.dialogCount(), 1) << "no name dialog behind the limit";
    EXPECT_EQ(form->channelList()->SlotMarks(full).countOwn(), 240);

    // The first row is still full at this point; the second accepts a mark because the limit
    // counts per row.
    select(*form, 1);
    form->marks().OnMark();
    EXPECT_EQ(form->channelList()->SlotMarks(other).countOwn(), 1);
    EXPECT_STREQ(form->channelList()->SlotMarks(other).marks()[0].name, "new");
    EXPECT_EQ(form->channelList()->SlotData(other).rowState(), SrRowStopped) << "a file row marked is edited";
}

TEST_F(MarkCommands, FollowingTheLiveEndMarksTheNewestSample)
{
    auto form = makeForm(Form::LiveMode);
    CXListBox& list = *form->channelList();
    list.AddFileRow(QStringLiteral("/f/live"), 1, QStringLiteral("live"), 0);
    const int slot = list.GetRowSlot(0);
    // 5000 samples, one per second from kStart, end at offset 4999, which is the time expected for
    // the mark below.
    fillSlot(list, slot, 5000);
    list.SlotData(slot).setRowState(SrRowCapturing);
    select(*form, 0);
    // Following must be switched on before the chart is refreshed, so that the refresh already
    // places the window at the newest sample.
    form->controls().autoScrollBox()->setChecked(true);
    form->chartWindow().RefreshChart();

    platform::ModalSeam::Script script(answerWith(QStringLiteral("end")));
    form->marks().OnMark();
    const CSRMark& marks = list.SlotMarks(slot);
    ASSERT_EQ(marks.countOwn(), 1);
    EXPECT_EQ(timeToSeconds(marks.marks()[0].time), timeToSeconds(CMyTime(kStart).AddSeconds(4999)));
}

TEST_F(MarkCommands, MarkAllAsksWhenARowCannotTakeTheTimeAndMarksOnlyCoveringRows)
{
    auto form = makeForm(Form::FileMode);
    const int a = addFileRow(*form, 400, QStringLiteral("a.srd2"));
    const int late = addFileRow(*form, 400, QStringLiteral("late.srd2"));
    // This row now covers 300 s to 699 s while the first covers 0 s to 399 s, so a time before 300
    // s exists in the first row only.
    fillSlot(*form->channelList(), late, 400, CMyTime(kStart).AddSeconds(300));
    select(*form, 0);
    form->chartWindow().RefreshChart();

    // The default box answer 1 agrees to the question, so the command goes on and marks the row
    // that can take the time.
    platform::ModalSeam::Script script(answerWith(QStringLiteral("all")));
    form->marks().OnMarkAll();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text,
              QStringLiteral("Marks might not be added to some graphs.\nDo you want to add marks?"));
    EXPECT_EQ(form->channelList()->SlotMarks(a).countAll(), 1);
    EXPECT_EQ(form->channelList()->SlotMarks(late).countAll(), 0);
}

TEST_F(MarkCommands, RenamingAMarkAllMarkRenamesItOnlyWhereTimeAndOldNameMatch)
{
    auto form = makeForm(Form::FileMode);
    CXListBox& list = *form->channelList();
    const int s0 = addFileRow(*form, 600, QStringLiteral("a.srd2"));
    const int s1 = addFileRow(*form, 600, QStringLiteral("b.srd2"));
    const int s2 = addFileRow(*form, 600, QStringLiteral("c.srd2"));
    const SystemTime t = CMyTime(kStart).AddSeconds(100);
    addMark(list, s0, t, SrMarkAll, "old");
    addMark(list, s1, t, SrMarkAll, "old");
    addMark(list, s2, t, SrMarkAll, "other");
    // The rows start as capturing so that an edit becomes visible: a row that was not touched
    // still has this state afterwards.
    for (int s : {s0, s1, s2})
        list.SlotData(s).setRowState(SrRowCapturing);
    select(*form, 0);

    SrMark renamed = list.SlotMarks(s0).marks()[0];
    platform::stringToAnsiField(QStringLiteral("new"), renamed.name);
    // The renamed mark carries the new name, so the old one must be passed separately to find the
    // matching marks in the other rows.
    form->marks().MoveMarkInAllRows(CSRMark::ReinsertRename, QStringLiteral("old"), renamed, t);

    EXPECT_EQ(namesAt(list.SlotMarks(s0), SrMarkAll, t), std::vector<std::string>{"new"});
    EXPECT_EQ(namesAt(list.SlotMarks(s1), SrMarkAll, t), std::vector<std::string>{"new"});
    EXPECT_EQ(namesAt(list.SlotMarks(s2), SrMarkAll, t), std::vector<std::string>{"other"});
    EXPECT_EQ(list.SlotData(s2).rowState(), SrRowCapturing) << "a row without the mark stays unedited";

    // Moving past a row's end deletes it there, after the question.
    platform::ModalSeam::Script script(answerWith(QString()));
    const SystemTime beyond = CMyTime(kStart).AddSeconds(700);
    // At 50 s this mark precedes the one at 100 s, so it becomes number 0 of its kind and the
    // search below returns it.
    addMark(list, s1, CMyTime(kStart).AddSeconds(50), SrMarkAll, "mv");
    SrMark mv = list.SlotMarks(s1).FindMark(0, SrMarkAll);
    // The samples end at 599 s, so 700 s lies past the end. The question is asked here, before the
    // move itself changes any row.
    ASSERT_TRUE(form->marks().ConfirmMoveMarks(mv, beyond) == true);
    EXPECT_EQ(script.messages().size(), 1u);
    form->marks().MoveMarkInAllRows(CSRMark::ReinsertMove, QString(), mv, beyond);
    // mv still holds the old time of 50 s, so this checks that the mark is gone from its former
    // place.
    EXPECT_FALSE(form->marks().HasMatchingMark(s1, 1, mv));

    // The mark taken from the first row is named "new" by now, and the second row's mark matches
    // it in time and name.
    form->marks().DeleteMarkInAllRows(list.SlotMarks(s0).FindMark(0, SrMarkAll));
    EXPECT_TRUE(namesAt(list.SlotMarks(s0), SrMarkAll, t).empty());
    EXPECT_TRUE(namesAt(list.SlotMarks(s1), SrMarkAll, t).empty());
    EXPECT_EQ(namesAt(list.SlotMarks(s2), SrMarkAll, t), std::vector<std::string>{"other"})
        << "deleting compares the name on kind-1 marks";
}

TEST(MarkNameInput, TypedCharactersFollowTheSystemLanguage)
{
    struct Case {
        char16_t typed;
        bool japanese;
        char16_t kept; // 0 when dropped
    } const cases[] = {
        {u'A', false, u'A'},       {0x00DF, false, 0x00DF}, {0x00E0, false, 0},
        {0x3042, false, 0},        {0x3042, true, 0x3042},  {0x301C, true, 0xFF5E},
        {0x2016, true, 0x2225},    {0x2212, true, 0xFF0D},  {0xFF71, true, 0xFF71},
        {0x2460, true, 0} /* a vendor row of code page 932 */, {0x00E0, true, 0},
    };
    for (const Case& c : cases) {
        const QChar got = CMarkNameInput::FilterTypedChar(QChar(c.typed), c.japanese);
        EXPECT_EQ(got.unicode(), c.kept) << std::hex << int(c.typed) << " japanese " << c.japanese;
    }
}

TEST(MarkNameInput, AJapaneseNameIsHeldToSixtyFourBytes)
{
    // The override is shared by the whole class, so it is set back to -1 at the end; otherwise
    // later tests would run with the Japanese rules.
    CMarkNameInput::setJapaneseSystemOverride(1);
    {
        CMarkNameInput dialog;
        // The initial name is also the text the dialog falls back to when an edit is refused.
        dialog.SetInitialName(QStringLiteral("ab"));
        const QString kanji(33, QChar(0x65E5)); // 66 bytes in code page 932
        dialog.edit()->setText(kanji);
        // QLineEdit::setText does not emit textEdited, so the signal is sent by hand to imitate
        // typing.
        emit dialog.edit()->textEdited(kanji);
        EXPECT_EQ(dialog.edit()->text(), QStringLiteral("ab"));
        // 32 characters of two bytes each are exactly 64 bytes, and the limit itself is still
        // allowed.
        const QString fits(32, QChar(0x65E5));
        dialog.edit()->setText(fits);
        emit dialog.edit()->textEdited(fits);
        EXPECT_EQ(dialog.edit()->text(), fits);
    }
    CMarkNameInput::setJapaneseSystemOverride(-1);
}

} // namespace
