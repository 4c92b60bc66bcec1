/*
 * Collects the property-list rows one setting change applies to, starting from a blank request so
 * that no row of an earlier change survives.
 */
#include "model/GroupControlRequest.h"

#include <algorithm>

GroupControlRequest::GroupControlRequest()
{
    // -1 means unused, because 0 is a valid row.
    std::fill(std::begin(rows), std::end(rows), -1);
}

void BuildGroupControlRequest(GroupControlRequest& request, const std::vector<std::unique_ptr<ChannelRecord>>& channels,
                              int pageSlot, int column, const GroupControlGrid& grid)
{
    request = GroupControlRequest();
    // A slot outside 0 to 16 would index past pageRows; the caller gets the blank request, with
    // rowCount 0.
    if (pageSlot < 0 || pageSlot >= 17)
        return;
    for (const auto& channel : channels) {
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
