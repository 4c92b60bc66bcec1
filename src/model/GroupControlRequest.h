#pragma once
// One setting change meant for several selected rows of the property list.
#include "model/CellEditorKind.h"
#include "model/DeviceRecords.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

constexpr int kMaxChannelRows = 82; // 41 receivers with two channels each

struct GroupControlRequest {
    GroupControlRequest();

    CellEditorKind kind = CellEditorKind::None;
    std::uint8_t rowFlags[kMaxChannelRows] = {};
    std::int32_t rowCount = 0;
    std::int32_t rows[kMaxChannelRows];
    std::int32_t column = -1;
    std::int32_t firstRow = -1;
    std::int32_t value = 0;
    std::int32_t secondValue = 0;          // e.g. the low-cut frequency in Hz
    QString unit;                          // "dB", "Hz" or empty
    QString text;                          // the new cell text
};

// What the request builder needs of the property list's grid.
class GroupControlGrid {
public:
    virtual ~GroupControlGrid() = default;
    virtual int rowCount() const = 0;
    // The row's data exists and refers to a channel.
    virtual bool rowRefersToChannel(int row) const = 0;
    virtual bool isCellEnabled(int row, int column) const = 0;
};

// The rows of the channels on page `pageSlot` whose cell of `column` the grid
// enables, in channel order; firstRow is the first of them.
void BuildGroupControlRequest(GroupControlRequest& request, const std::vector<std::unique_ptr<ChannelRecord>>& channels,
                              int pageSlot, int column, const GroupControlGrid& grid);
