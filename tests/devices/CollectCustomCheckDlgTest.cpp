// The search report in its three modes: the rows, their order, the texts,
// and the slot-changed flags mode 1 clears.
#include "RegistrationFixture.h"
#include "common/Screenshot.h"

#include "controls/XListCtrl.h"
#include "devices/CollectCustomCheckDlg.h"
#include "platform/AnsiText.h"


using namespace regtest;
using linktest::net;

namespace {

// Reads one column from top to bottom, so a single comparison checks the texts, their order and
// the row count together. An empty list gives an empty vector.
std::vector<QString> column(const CXListCtrl& list, int c)
{
    std::vector<QString> out;
    for (int r = 0; r < list.GetItemCount(); ++r)
        out.push_back(list.GetCellText(r, c));
    return out;
}

// Kept for a look at the window while it is built.
void grab(QWidget& w, const QString& name)
{
    w.show();
    saveScreenshot(w, name);
}

} // namespace

using ReportTest = RegistrationTest;

TEST_F(ReportTest, MismatchRowsAreOrderedByTheLastOctetOnly)
{
    // The rows go in with the largest key first, so the expected order can only come from the
    // dialog's own sorting. The dialog is not run: its list is already filled once it is
    // constructed.
    CCollectCustomCheckDlg dlg(frame->data, CCollectCustomCheckDlg::kModeCustomMismatch, nullptr,
                               {{200, "10.0.0.200", "Far"}, {7, "10.0.1.7", "Near"}, {7, "10.0.2.7", ""}});
    const CXListCtrl& list = *dlg.list();
    EXPECT_EQ(list.GetRowHeight(), 24 + 1); // with its grid line
    EXPECT_EQ(column(list, 0), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(column(list, 1).back(), QStringLiteral("10.0.0.200"));
    EXPECT_EQ(column(list, 2).back(), QStringLiteral("Far"));
    // Key 7 first, in either order; an empty name stays empty.
    std::vector<QString> first{column(list, 1)[0], column(list, 1)[1]};
    // Equal keys have no fixed order between them, so the two addresses are sorted here before
    // they are compared.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<QString>{"10.0.1.7", "10.0.2.7"}));
    EXPECT_TRUE(list.GetCellText(column(list, 1)[0] == "10.0.2.7" ? 0 : 1, 2).isEmpty());
    EXPECT_EQ(list.GetColumnCount(), 4);
}

TEST_F(ReportTest, ChangedBaseUnitsAreListedOnceAndTheirFlagsCleared)
{
    const BaseUnitSlotEntry none[3] = {};
    for (int n : {1, 2, 3})
        ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterBaseUnit(device(n), none));
    // Units 1 and 3 are flagged and unit 2 is not, so the report has to skip one in the middle.
    frame->data.Devices().FindBaseUnit(device(1))->slotsChanged = 1;
    frame->data.Devices().FindBaseUnit(device(3))->slotsChanged = 1;
    platform::stringToAnsiField(QStringLiteral("Stage left"),
                                frame->data.Devices().FindBaseUnit(device(3))->baseUnitBlock.name);

    CCollectCustomCheckDlg dlg(frame->data, CCollectCustomCheckDlg::kModeBaseUnits);
    EXPECT_EQ(dlg.text(), QStringLiteral("The following ZQs' configuration that is DEZ's number\n or IP address are updated"));
    EXPECT_EQ(column(*dlg.list(), 0), (std::vector<QString>{"1", "2"}));
    EXPECT_EQ(column(*dlg.list(), 1), (std::vector<QString>{"10.0.0.2", "10.0.0.4"}));
    EXPECT_EQ(column(*dlg.list(), 2), (std::vector<QString>{"", "Stage left"}));
    EXPECT_FALSE(frame->data.Devices().IsAnyBaseUnitChanged());
    grab(dlg, QStringLiteral("report-mode1"));

    // Nothing changed: an empty list.
    CCollectCustomCheckDlg again(frame->data, CCollectCustomCheckDlg::kModeBaseUnits);
    // The second dialog reads the same data, so it stays empty because the first one has cleared
    // the flags.
    EXPECT_EQ(again.list()->GetItemCount(), 0);
}

TEST_F(ReportTest, ConflictsAreOrderedWithTheLastOctetWeighingMost)
{
    frame->data.Queues().AddConflictAddress(netAddress(10, 0, 0, 2));
    frame->data.Queues().AddConflictAddress(netAddress(9, 0, 0, 3));
    frame->data.Queues().AddConflictAddress(netAddress(192, 168, 1, 2));
    CCollectCustomCheckDlg dlg(frame->data, CCollectCustomCheckDlg::kModeConflicts);
    EXPECT_EQ(column(*dlg.list(), 1), (std::vector<QString>{"10.0.0.2", "192.168.1.2", "9.0.0.3"}));
    EXPECT_TRUE(dlg.text().startsWith(QStringLiteral("The following IP Address may be conflicted.\n")));
    EXPECT_EQ(dlg.list()->geometry(), QRect(11, 89, 358, 169));
    // The report only shows: the list is the caller's to empty.
    std::vector<std::uint32_t> left;
    left = frame->data.Queues().ConflictAddresses();
    EXPECT_EQ(left.size(), 3u);
    grab(dlg, QStringLiteral("report-mode2"));
}
