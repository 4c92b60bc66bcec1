/*
 * Keeps the last update and the graph histories of each row, and a two-way map between rows and
 * the slots of the page shown. store() drops updates that change nothing, so its result tells the
 * caller whether a repaint is due. Linking writes both directions of the map and unlinking clears
 * both; -1 stands for no partner.
 */
#include "status/SimpleStatusRows.h"

SimpleStatusRows::SimpleStatusRows()
{
    m_rowOfSlot.fill(-1);
    m_slotOfRow.fill(-1);
}

void SimpleStatusRows::emptyRow(int row)
{
    m_updates[std::size_t(row)] = SimpleStatusUpdate{};
    m_histories[std::size_t(row)].clear();
}

bool SimpleStatusRows::store(int row, const SimpleStatusUpdate& update)
{
    SimpleStatusUpdate& record = m_updates[std::size_t(row)];
    const bool changed = record.label != update.label || record.indicator != update.indicator
                         || record.rfA != update.rfA || record.rfB != update.rfB || record.af != update.af
                         || record.battery != update.battery || record.afPeak != update.afPeak
                         || record.disconnected != update.disconnected || record.active != update.active;
    const int meterWord = update.meterWord;
    if (meterWord == -1 && !changed)
        return false;
    // A meterWord of -1 means no new level: the record keeps its former value and the histories do
    // not advance.
    const int keptMeter = record.meterWord;
    static_cast<SimpleStatusUpdate&>(record) = update;
    record.meterWord = keptMeter;
    if (meterWord != -1) {
        int values[kSimpleScaleCount];
        for (int s = 0; s < kSimpleScaleCount; ++s)
            values[s] = SimpleMeterScale(meterWord & 0xFFFF, s);
        // The record holds the level already scaled for Small, not the raw word.
        record.meterWord = values[0];
        m_histories[std::size_t(row)].push(values);
    }
    return true;
}

void SimpleStatusRows::link(int slot, int row)
{
    m_rowOfSlot[std::size_t(slot)] = row;
    m_slotOfRow[std::size_t(row)] = slot;
}

void SimpleStatusRows::unlinkSlot(int slot)
{
    const int row = m_rowOfSlot[std::size_t(slot)];
    if (row >= 0)
        m_slotOfRow[std::size_t(row)] = -1;
    m_rowOfSlot[std::size_t(slot)] = -1;
}

void SimpleStatusRows::unlinkAll()
{
    m_rowOfSlot.fill(-1);
    m_slotOfRow.fill(-1);
}

int SimpleStatusRows::slotsInUse() const
{
    // Gaps count: with only slots 0 and 5 held the result is 6.
    for (int s = kRows; s > 0; --s)
        if (m_rowOfSlot[std::size_t(s - 1)] >= 0)
            return s;
    return 0;
}
