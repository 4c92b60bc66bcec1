#pragma once
// One setting change meant for several selected rows of the property list.
#include "model/CellEditorKind.h"
#include <QString>

#include <cstdint>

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
