/*
 * Keeps samples, marks and alerts in parallel arrays under one slot number and passes each call on
 * to the object of that slot. A slot number that fails valid() changes nothing, and the mark
 * searches answer it with an empty mark. Holding is separate bookkeeping: the calls for samples,
 * marks and alerts do not check whether the slot is held.
 */
#include "rfchart/SrSlotStore.h"

SrSlotStore::SrSlotStore(const platform::WallClock& clock)
{
    for (CSRData& d : m_data)
        d.setClock(clock);
}

SrSlotStore::~SrSlotStore() { ClearAllAlerts(); }

int SrSlotStore::FreeSlot() const
{
    // Returns the lowest free slot without taking it, so a second call gives the same one until
    // Hold is called.
    for (int slot = 0; slot < kSlots; ++slot)
        if (!m_held[std::size_t(slot)])
            return slot;
    return kNoSlot;
}

void SrSlotStore::Hold(int slot)
{
    if (valid(slot))
        m_held[std::size_t(slot)] = 1;
}

void SrSlotStore::Release(int slot)
{
    if (valid(slot)) {
        m_held[std::size_t(slot)] = 0;
        // Only the row state is reset here; samples, marks and alerts have their own clear calls.
        m_data[std::size_t(slot)].setRowState(SrRowEmpty);
    }
}

void SrSlotStore::ClearSamples(int slot)
{
    if (valid(slot))
        m_data[std::size_t(slot)].Clear();
}

void SrSlotStore::AddMark(int slot, const SrMark& mark)
{
    if (valid(slot))
        m_marks[std::size_t(slot)].AddMark(mark);
}

void SrSlotStore::ReinsertMark(int slot, int mode, const SrMark& newMark, const SrMark& oldMark)
{
    if (valid(slot))
        m_marks[std::size_t(slot)].ReinsertMark(mode, newMark, oldMark);
}

SrMark SrSlotStore::FindLastMarkInRange(int slot, const SystemTime& t1, const SystemTime& t2) const
{
    // The check comes before the cast, which would turn -1 into a huge index.
    return valid(slot) ? m_marks[std::size_t(slot)].FindLastMarkInRange(t1, t2) : SrMark{};
}

SrMark SrSlotStore::FindFirstMarkInRange(int slot, const SystemTime& t1, const SystemTime& t2) const
{
    return valid(slot) ? m_marks[std::size_t(slot)].FindFirstMarkInRange(t1, t2) : SrMark{};
}

SrMark SrSlotStore::FindNextMarkInRange(int slot, int number, int kind, const SystemTime& t1,
                                        const SystemTime& t2) const
{
    return valid(slot) ? m_marks[std::size_t(slot)].FindNextMarkInRange(number, kind, t1, t2) : SrMark{};
}

void SrSlotStore::ClearMarks(int slot)
{
    if (valid(slot))
        m_marks[std::size_t(slot)].ClearMarks();
}

void SrSlotStore::AddAlert(int slot, const SrAlertRecord& alert)
{
    if (valid(slot))
        m_alerts[std::size_t(slot)].AddAlert(alert);
}

void SrSlotStore::ClearAlerts(int slot)
{
    if (valid(slot))
        m_alerts[std::size_t(slot)].ClearAlerts();
}

void SrSlotStore::ClearAllAlerts()
{
    for (CSRAlert& a : m_alerts)
        a.ClearAlerts();
}
