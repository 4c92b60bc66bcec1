#pragma once
// The row of each channel in a chart list, read from the rows' item values
// (a channel row's value is its ChannelRecord). Every status of every channel
// asks for its row; the index is built again only after the rows or a row's
// value changed, whatever made the change.
#include "rfchart/ModelChangeCount.h"

#include <cstdint>
#include <utility>
#include <vector>

class QAbstractItemModel;
struct ChannelRecord;

class ChannelRowIndex {
public:
    // `errorValue` is what a row that is not a channel's may hold.
    ChannelRowIndex(const QAbstractItemModel& rows, int valueRole, std::uintptr_t errorValue);

    // -1 when no row holds the channel; the first row when several do.
    int Find(const ChannelRecord* channel);

private:
    void rebuild();

    const QAbstractItemModel& m_rows;
    int m_valueRole;
    std::uintptr_t m_errorValue;
    // Sorted by channel: a few dozen rows are searched faster in one block
    // than through a hash table's scattered nodes.
    std::vector<std::pair<const ChannelRecord*, int>> m_rowOf;
    ModelChangeCount m_changes;
    // The change count the index was built at; none before the first build.
    std::uint64_t m_builtAt = ~std::uint64_t(0);
};
