#pragma once
// What a load run keeps of each transmitter (by receiver channel slot, 82 of
// them) from its start to its end: the power-save mode it had, and whether
// the load put it to sleep or restored it; and, for a single transmitter
// load, the name to put back when the load fails.
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

class LoadTransmitterMemory {
public:
    static constexpr std::size_t kSlots = 82;

    // The slot's stored power-save mode; nothing slept or restored yet.
    void Remember(std::size_t slot, std::uint8_t powerSave);
    std::uint8_t InitialPowerSave(std::size_t slot) const { return m_initialPowerSave[slot]; }
    bool Slept(std::size_t slot) const { return m_slept[slot] != 0; }
    void SetSlept(std::size_t slot, bool slept) { m_slept[slot] = slept ? 1 : 0; }
    bool PowerSaveRestored(std::size_t slot) const { return m_restored[slot] != 0; }
    void SetPowerSaveRestored(std::size_t slot, bool restored) { m_restored[slot] = restored ? 1 : 0; }

    void KeepPreviousName(const QString& name) { m_previousName = name; }
    const QString& PreviousName() const { return m_previousName; }

private:
    std::array<std::uint8_t, kSlots> m_slept{};
    std::array<std::uint8_t, kSlots> m_restored{};
    std::array<std::uint8_t, kSlots> m_initialPowerSave{};
    QString m_previousName;
};
