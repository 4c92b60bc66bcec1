#include "model/GroupControlRequest.h"

#include "model/DataManager.h"

#include <algorithm>

GroupControlRequest::GroupControlRequest()
{
    std::fill(std::begin(rows), std::end(rows), -1);
}

void CDataManager::BuildGroupControlRequest(GroupControlRequest& request, int pageSlot, int column,
                                            const GroupControlGrid& grid) const
{
    request = GroupControlRequest();
    if (pageSlot < 0 || pageSlot >= 17)
        return;
    for (const auto& channel : m_channels) {
        const int row = channel->pageRows[pageSlot];
        if (row < 0 || row >= grid.rowCount() || !grid.rowRefersToChannel(row) || !grid.isCellEnabled(row, column))
            continue;
        if (request.rowCount >= kMaxChannelRows)
            break;
        request.rows[request.rowCount++] = row;
    }
    if (request.rowCount > 0)
        request.firstRow = request.rows[0];
}
