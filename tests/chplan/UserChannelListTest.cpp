// User channel lists (".chplan") in step 7: the line rules, the list read
// from a file, and "Select file" on the wizard with its messages.
#include "AdviserWizardFixture.h"
#include "common/HostileFiles.h"
#include "common/Screenshot.h"
#include "chplan/CPA_Step7.h"
#include "chplan/UserChannelList.h"
#include "controls/MessageBox.h"
#include "controls/XListCtrlChPlan.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <limits>

using namespace adviserfixture;

namespace {

// The group number fills two arguments of the row, so the two can't differ in any plan built here.
// The tests tell groups apart by this one value.
PlanRow row(int band, int bandIndex, int cpaGroup, int channel, double mhz)
{
    return chpfixture::cpaRow(1, band, bandIndex, cpaGroup, cpaGroup, channel, mhz, 0, "DO");
}

// 512.050 MHz lies in groups 3 and 2 of band 11.
std::vector<PlanRow> plan()
{
    // Group 3 is listed before group 2 for 512.050, so taking the first match in plan order would
    // give 3 and not the expected lower group. Bands 11 and 12 let the tests count matches per
    // band.
    return {row(11, 0, 1, 0, 470.100), row(11, 0, 1, 1, 480.000), row(11, 0, 3, 0, 512.050),
            row(11, 0, 2, 0, 512.050), row(12, 1, 1, 0, 650.000), row(12, 1, 1, 1, 651.000)};
}

// The wizard at step 7 with "User define", and every modal dialog answered
// in turn from `answers`.
struct UserListWizard {
    // The wizard is built on pointers and references into this member, so it has to exist before
    // the wizard and outlast it.
    Adviser adviser{40, plan()};
    RecordingAnalyzer analyzer;
    QTemporaryDir dir;
    std::deque<platform::ModalSeam::Answerer> answers;
    // An unexpected dialog fails the test and is rejected at once, so the run goes on without
    // waiting for a user.
    platform::ModalSeam::Script seam{[this](QDialog& d) {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        // The answer is taken out of the queue before it runs. A dialog opened from within it then
        // gets the next answer, and the callable isn't destroyed while it is executing.
        auto next = std::move(answers.front());
        answers.pop_front();
        return next(d);
    }};
    std::unique_ptr<CChannelPlanAdvisor> wizard;
    // Taken at construction and put back by the destructor, whose body runs before the members are
    // destroyed. The process has therefore left the temporary folder, if it ever entered it, when
    // that folder is removed.
    QString savedFolder = QDir::currentPath();

    UserListWizard()
    {
        // The plan configuration is shared between tests, so it is reset before the wizard is
        // built and again after the wizard is gone.
        ResetCpaConfiguration(1);
        CChannelPlanAdvisor::Services s;
        s.analyzer = analyzer.handle();
        wizard = std::make_unique<CChannelPlanAdvisor>(*adviser.params, &adviser.presets, s);
        wizard->GoToStep(7);
        page().OnGroupType(3);
    }
    ~UserListWizard()
    {
        // The wizard goes first, while the adviser, the analyzer and the dialog script it may
        // still use are alive.
        wizard.reset();
        ResetCpaConfiguration(1);
        QDir::setCurrent(savedFolder);
    }

    CCPA_Step7& page() { return wizard->pages().step7(); }
    ChannelPlanAdviserModel& model() { return wizard->model(); }
    // The file is closed when the function returns, so the text is on disk before the caller
    // passes the path on. Writing the same name again replaces the old content.
    QString write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    }
    // "Select file", choosing `path` (empty: Cancel); a message box is answered OK.
    void select(const QString& path)
    {
        answers.push_back([path](QDialog& d) {
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog || path.isEmpty())
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open a chplan file"));
            // The choice is signalled by hand in place of a user's click, so the path need not
            // exist. That is how a missing file gets past the dialog.
            emit dialog->filesSelected({path});
            return int(QDialog::Accepted);
        });
        answers.push_back([](QDialog&) { return 1; });
        page().findChild<QPushButton*>(QStringLiteral("1776"))->click();
        // A selection without a message leaves the second answer unused. Left in the queue, it
        // would answer the file dialog of the next call.
        answers.clear();
    }
    // Values come back in the order the container holds them, with no sorting here, so comparing
    // the result also checks the order within the band.
    std::vector<quint32> userChannels(quint8 band)
    {
        std::vector<quint32> kHz;
        const auto [first, last] = model().userListChannels.equal_range(band);
        for (auto it = first; it != last; ++it)
            kHz.push_back(static_cast<quint32>(it->second->frequencyKHz));
        return kHz;
    }
    QString fileLabel() { return page().findChild<QLabel*>(QStringLiteral("1779"))->text(); }
};

// Ten lines give five values: the repeated 470.100, the blank lines, the pure comment and the
// letters add nothing. 700.000 is a good value that no plan row has.
const QByteArray kList = "# stage left\n"
                         "   470.100   # first handheld\r\n"
                         "480\n"
                         "470.100\n"
                         "\n"
                         "   \n"
                         "letters\n"
                         "512.050\n"
                         "650.000#no blank before the comment\n"
                         "700.000\n";

} // namespace

TEST(UserChannelList, LineValues)
{
    // Results are whole kHz, and 0 means the line holds no value. Negative input keeps its sign,
    // so -0.001 MHz becomes -1, and numbers beyond the range stop at the limits of qint32.
    const struct {
        const char* line;
        qint32 kHz;
    } cases[] = {
        {"470.250", 470250},
        {"  470.250   # trailing comment", 470250},
        {"606.5", 606500},
        {"606.5MHz", 606500}, // the longest numeric prefix
        {"512.050", 512050},  // rounded: the double is 512049.99...
        {"470.025", 470025},
        {"", 0},
        {"     ", 0},
        {"# a comment", 0},
        {"   # an indented comment", 0},
        {"letters", 0},
        {"nan", 0},
        {"-0.001", -1},
        {"-0.002", -2},
        {"-5", -5000},
        {"1e30", std::numeric_limits<qint32>::max()},
        {"-1e30", std::numeric_limits<qint32>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserChannelList::ParseLine(c.line), c.kHz) << '"' << c.line << '"';
}

TEST(UserChannelList, ReadsDistinctValuesAndStopsAtTheFirstNegative)
{
    // QBuffer needs a modifiable array and works on it directly, so the constant is copied into a
    // local that outlives the buffer.
    QByteArray text = kList;
    QBuffer file(&text);
    file.open(QIODevice::ReadOnly);
    std::vector<quint32> list;
    EXPECT_EQ(UserChannelList::ReadList(file, list), 0);
    // Reading keeps the order of first appearance; sorting is a separate step, checked next.
    EXPECT_EQ(list, (std::vector<quint32>{470100, 480000, 512050, 650000, 700000}));
    UserChannelList::SortDescending(list);
    EXPECT_EQ(list, (std::vector<quint32>{700000, 650000, 512050, 480000, 470100}));

    QByteArray stopped = "470.1\n606.5\n-5\n650\n";
    QBuffer second(&stopped);
    second.open(QIODevice::ReadOnly);
    EXPECT_EQ(UserChannelList::ReadList(second, list), -2); // a format error, not a code of its own
    // The five values from the first read are gone, so ReadList starts from an empty list. Those
    // read before the negative line do remain, so a caller must look at the return code before
    // using the list.
    EXPECT_EQ(list, (std::vector<quint32>{470100, 606500}));
}

TEST(UserChannelList, SelectFileAppliesTheMatchedList)
{
    UserListWizard f;
    // Both rows must be found under the one frequency, or the group check below would prove
    // nothing.
    ASSERT_EQ(f.adviser.presets.rowsByFrequency.count(512050), 2u);
    f.select(f.write(QStringLiteral("plan.chplan.txt"), kList));
    EXPECT_TRUE(f.seam.messages().empty());
    ChannelPlanAdviserModel& m = f.model();
    EXPECT_EQ(m.pages.userList, (std::vector<quint32>{700000, 650000, 512050, 480000, 470100}));
    // Each band meets its channels in ascending order; 512.050 takes the
    // lower of its two groups and 700.000 matches nothing.
    EXPECT_EQ(f.userChannels(11), (std::vector<quint32>{470100, 480000, 512050}));
    for (const auto& [band, row] : m.userListChannels)
        if (row->frequencyKHz == 512050) {
            EXPECT_EQ(row->cpaGroupIndex, 2);
        }
    EXPECT_EQ(f.userChannels(12), (std::vector<quint32>{650000}));
    EXPECT_EQ(m.userListChannels.size(), 4u);
    // The whole list travels with the plan, matched or not.
    EXPECT_EQ(m.header().userFrequencyCount, 5u);
    ASSERT_EQ(m.userFrequencies.size(), 5u);
    EXPECT_EQ(m.userFrequencies.front().u32(0), 700000u);
    EXPECT_EQ(m.userFrequencies.back().u32(0), 470100u);
    // Only the file name is kept, without its folder. Text after ".chplan" is accepted.
    EXPECT_EQ(CpaNameBlockToString(m.nameBlock2), QStringLiteral("plan.chplan.txt"));
    EXPECT_EQ(f.fileLabel(), QStringLiteral("plan.chplan.txt"));
    EXPECT_EQ(f.page().list().GetCellText(0, 2), QStringLiteral("User define / 3ch"));
    EXPECT_EQ(f.page().list().GetCellText(1, 2), QStringLiteral("User define / 1ch"));
    EXPECT_EQ(f.page().totalText(), QStringLiteral("Total available : 4channels"));
    EXPECT_EQ(m.availableChannels.size(), 4u);
    f.wizard->show();
    saveScreenshot(*f.wizard, QStringLiteral("adviser-user-list"));
}

TEST(UserChannelList, RefusedFilesChangeNothing)
{
    UserListWizard f;
    f.select(f.write(QStringLiteral("good.chplan"), "650\n480\n"));
    // Both values match a channel, which gives every refusal below a known state to be compared
    // with.
    ASSERT_EQ(f.model().userListChannels.size(), 2u);
    // The values -1, -2 and -3 kHz each lead to a message of their own, while -5 MHz, or -5000,
    // shares the format message. The huge text repeats a six-byte line just often enough to pass
    // the limit: for a limit of 100 bytes, 100 / 6 + 1 = 17 lines make 102 bytes.
    const struct {
        const char* name;
        QByteArray text;
        const char* message; // null: none
    } cases[] = {
        {"minus.chplan", "470.1\n-5\n606.5\n", "Some format error are fined in this file."},
        {"huge.chplan", QByteArray("470.1\n").repeated(UserChannelList::kMaxFileBytes / 6 + 1),
         "The selected file is larger than a chplan file can be."},
        {"read.chplan", "470.1\n-0.001\n", "Dezodazizevedar detected file read error."},
        {"format.chplan", "-0.002\n", "Some format error are fined in this file."},
        {"region.chplan", "-0.003\n",
         "Dezodazizevedar detected region error.\nPlease select the correct region from \"Region setting\"."},
        {"plan.CHPLAN", "470.1\n", "The extend of selected file is different(*.chplan*)"},
        {"plan.txt", "470.1\n", "The extend of selected file is different(*.chplan*)"},
        {"empty.chplan", "# nothing here\n\n", nullptr},
    };
    for (const auto& c : cases) {
        // Messages pile up over the whole test, so each case compares with the count before its
        // own selection.
        const size_t shown = f.seam.messages().size();
        f.select(f.write(QString::fromLatin1(c.name), c.text));
        if (c.message) {
            ASSERT_EQ(f.seam.messages().size(), shown + 1) << c.name;
            EXPECT_EQ(f.seam.messages().back().text, QString::fromLatin1(c.message));
            EXPECT_EQ(f.seam.messages().back().caption, QStringLiteral("Dezodazizevedar"));
            EXPECT_EQ(f.seam.messages().back().icon, MsgIconError);
        } else {
            EXPECT_EQ(f.seam.messages().size(), shown) << c.name;
        }
        // The list, its matches, the saved count and the label are checked separately, since a
        // partial update could change one and leave the others.
        EXPECT_EQ(f.model().pages.userList, (std::vector<quint32>{650000, 480000})) << c.name;
        EXPECT_EQ(f.model().userListChannels.size(), 2u) << c.name;
        EXPECT_EQ(f.model().header().userFrequencyCount, 2u) << c.name;
        EXPECT_EQ(f.fileLabel(), QStringLiteral("good.chplan")) << c.name;
    }
    // A named pipe and a sparse file of 1 GB are refused unread.
    bool pipe = true;
    // The callback runs once per hostile file at the same path. The flag starts with the pipe's
    // message and is cleared at the end of the first run.
    expectHostileFilesRefused(f.dir.filePath(QStringLiteral("hostile.chplan")), "470.1\n", [&] {
        f.select(f.dir.filePath(QStringLiteral("hostile.chplan")));
        EXPECT_EQ(f.seam.messages().back().text, pipe ? QStringLiteral("File Open Error")
                                                      : QStringLiteral("The selected file is larger than a chplan file can be."));
        EXPECT_EQ(f.model().userListChannels.size(), 2u);
        pipe = false;
    });
    // Cancel, and a file that went away.
    f.select(QString());
    f.select(f.dir.filePath(QStringLiteral("gone.chplan")));
    EXPECT_EQ(f.seam.messages().back().text, QStringLiteral("File Open Error"));
    EXPECT_EQ(f.model().userListChannels.size(), 2u);
}

TEST(UserChannelList, SavedWithThePlanAndRestored)
{
    UserListWizard f;
    // 700 and 490 match no channel; they still come back, and the matched
    // 512.05 below them is not pushed out.
    f.select(f.write(QStringLiteral("stage.chplan"), "650\n512.05\n700\n490\n"));
    f.model().CommitConfiguration(g_cpaConfig, false);
    // All four frequencies are stored, but only 650 and 512.05 count as channels.
    EXPECT_EQ(g_cpaConfig.header.userFrequencyCount, 4u);
    EXPECT_EQ(g_cpaConfig.header.channelCount, 2u);
    // A new model has seen no file, so whatever it shows after the restore came from the saved
    // configuration.
    auto fresh = f.adviser.freshModel();
    fresh->RestoreConfiguration(g_cpaConfig);
    EXPECT_EQ(fresh->pages.userListFileName, QStringLiteral("stage.chplan"));
    EXPECT_EQ(fresh->pages.userList, (std::vector<quint32>{700000, 650000, 512050, 490000}));
    EXPECT_EQ(fresh->userListChannels.size(), 2u);
}
