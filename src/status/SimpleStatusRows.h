#pragma once
// What the simple status viewer keeps per "All tuners" row: the last update
// its status row sent and the level histories of its graph; and which slot
// of the page shown holds which row. The panels read the updates and
// histories in place, so both stay here for the viewer's whole life.
#include "status/SimpleStatusLayout.h"
#include "status/StatusRecords.h"

#include <array>

class SimpleStatusRows {
public:
    static constexpr int kRows = 82;

    SimpleStatusRows();

    SimpleStatusUpdate& update(int row) { return m_updates[std::size_t(row)]; }
    const SimpleStatusUpdate& update(int row) const { return m_updates[std::size_t(row)]; }
    SimpleHistories& histories(int row) { return m_histories[std::size_t(row)]; }
    const SimpleHistories& histories(int row) const { return m_histories[std::size_t(row)]; }
    // Forgets a row's update and histories.
    void emptyRow(int row);
    // Stores a status row's update: the meter word is scaled into the
    // histories. False when it brought nothing new.
    bool store(int row, const SimpleStatusUpdate& update);

    int rowOfSlot(int slot) const { return m_rowOfSlot[std::size_t(slot)]; }
    int slotOfRow(int row) const { return m_slotOfRow[std::size_t(row)]; }
    void link(int slot, int row);
    void unlinkSlot(int slot);
    void unlinkAll();
    // One past the last slot that holds a row.
    int slotsInUse() const;

private:
    std::array<SimpleStatusUpdate, kRows> m_updates;
    std::array<SimpleHistories, kRows> m_histories;
    std::array<int, kRows> m_rowOfSlot;
    std::array<int, kRows> m_slotOfRow;
};
