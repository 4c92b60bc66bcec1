// The grid as seen by the data manager's group requests, and its message names.
#include "GridFixture.h"
#include "controls/XListGroupControlGrid.h"
#include "model/DataManager.h"
#include <set>

TEST(GridGroupRequest, BuiltFromChannelListOrderAndEnabledCells)
{
    auto grid = makeGrid(4, 3, false);
    grid->EnableCell(0, 40, 0);
    CDataManager manager;
    // Page slot 0 rows of the channels, in the manager's list order.
    for (int row : {2, -1, 0, 1, 3}) {
        auto channel = std::make_unique<ChannelRecord>();
        std::fill(std::begin(channel->pageRows), std::end(channel->pageRows), -1);
        channel->pageRows[0] = row;
        manager.Devices().AddChannel(std::move(channel));
    }
    GroupControlRequest request;
    manager.BuildGroupControlRequest(request, 0, 40, XListGroupControlGrid(*grid));
    // -1 skipped, row 0 disabled in the column, row 3 carries no channel.
    EXPECT_EQ(groupRows(request), (std::vector<int>{2, 1}));
    EXPECT_EQ(request.firstRow, 2);
}

TEST(GridGroupRequest, MessagesRegisteredByName)
{
    xlist::RegisterMessages();
    std::set<platform::MessageId> ids;
    for (size_t i = 0; i < xlist::kRegisteredMessageNames.size(); ++i) {
        const platform::MessageId id = xlist::message(xlist::Msg(i));
        EXPECT_GE(id, platform::kFirstRegisteredMessage);
        EXPECT_EQ(id, platform::registerMessage(xlist::kRegisteredMessageNames[i]));
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 21u);
}
