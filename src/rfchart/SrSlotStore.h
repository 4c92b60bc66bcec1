#pragma once
// The recorded data of a chart list's 82 record slots: each a CSRData (the
// samples), a CSRMark (the marks) and a CSRAlert (the alerts), and whether a
// row holds it. Calls with a slot out of range do nothing.
#include "platform/WallClock.h"
#include "rfchart/SRAlert.h"
#include "rfchart/SRData.h"
#include "rfchart/SRMark.h"

#include <array>
#include <cstdint>

class SrSlotStore {
public:
    static constexpr int kSlots = 82;
    static constexpr int kNoSlot = 255;

    explicit SrSlotStore(const platform::WallClock& clock);
    ~SrSlotStore();
    SrSlotStore(const SrSlotStore&) = delete;
    SrSlotStore& operator=(const SrSlotStore&) = delete;

    static bool valid(int slot) { return slot >= 0 && slot < kSlots; }
    CSRData& Data(int slot) { return m_data[std::size_t(slot)]; }
    const CSRData& Data(int slot) const { return m_data[std::size_t(slot)]; }
    CSRMark& Marks(int slot) { return m_marks[std::size_t(slot)]; }
    const CSRMark& Marks(int slot) const { return m_marks[std::size_t(slot)]; }
    CSRAlert& Alerts(int slot) { return m_alerts[std::size_t(slot)]; }
    const CSRAlert& Alerts(int slot) const { return m_alerts[std::size_t(slot)]; }

    // Slots held by rows. A free slot is kNoSlot when all are held.
    int FreeSlot() const;
    bool HasFree() const { return FreeSlot() != kNoSlot; }
    void Hold(int slot);
    // The slot is free again and its row state empty.
    void Release(int slot);

    void ClearSamples(int slot);
    void AddMark(int slot, const SrMark& mark);
    void ReinsertMark(int slot, int mode, const SrMark& newMark, const SrMark& oldMark);
    SrMark FindLastMarkInRange(int slot, const SystemTime& t1, const SystemTime& t2) const;
    SrMark FindFirstMarkInRange(int slot, const SystemTime& t1, const SystemTime& t2) const;
    SrMark FindNextMarkInRange(int slot, int number, int kind, const SystemTime& t1, const SystemTime& t2) const;
    void ClearMarks(int slot);
    void AddAlert(int slot, const SrAlertRecord& alert);
    void ClearAlerts(int slot);
    void ClearAllAlerts();

private:
    std::array<CSRData, kSlots> m_data;
    std::array<CSRMark, kSlots> m_marks;
    std::array<CSRAlert, kSlots> m_alerts;
    std::array<std::uint8_t, kSlots> m_held{};
};
