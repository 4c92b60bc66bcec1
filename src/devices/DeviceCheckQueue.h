#pragma once
// The devices a check run takes, in order, and the one it checks now: every
// registered device kind by kind, the devices of one kind a search found,
// or the one device of an add or reconnect check (a base unit is followed
// by the receivers in its used slots).
#include "model/DeviceRecords.h"

#include <cstdint>
#include <optional>
#include <vector>

class CDataManager;

class DeviceCheckQueue {
public:
    enum class Plan { Registered, Found, One };

    void StartRegistered(std::uint8_t kind);
    void StartFound(std::uint8_t kind, std::vector<std::uint32_t> addresses);
    // `address` in network order; `workingCopy`: the base unit's slots as the
    // operator entered them (add-check of a base unit only).
    void StartOne(std::uint32_t address, const BaseUnitRecord* workingCopy);
    // The registered devices of the next kind, from the first.
    void StartKind(std::uint8_t kind);
    void SetKind(std::uint8_t kind) { m_kind = kind; }
    // The next device of the kind; false after the last.
    bool Advance() { return ++m_index < Count(); }

    Plan plan() const { return m_plan; }
    std::uint8_t Kind() const { return m_kind; }
    int Index() const { return m_index; }
    int Count() const;
    std::uint32_t Address() const;

    // --- One device ---
    // The one device given (a base unit's own address once known).
    std::uint32_t Target() const { return m_target; }
    bool IsBaseUnit() const { return m_baseUnitMode; }
    // The base unit's slot whose receiver is checked now; -1 before the first.
    int Slot() const { return m_slot; }
    void TakeBaseUnit(std::uint32_t address);
    // The next used slot of the base unit after `after`; -1 when none.
    int NextUsedSlot(const CDataManager& data, int after) const;
    // The receiver in the slot comes next.
    void EnterSlot(const CDataManager& data, int slot);
    // Marks the base unit's record when its slots differ from those the operator entered.
    void CompareWithWorkingCopy(CDataManager& data) const;

private:
    Plan m_plan = Plan::Registered;
    std::uint8_t m_kind = 0;
    int m_index = 0;
    std::vector<std::uint32_t> m_found;
    std::uint32_t m_current = 0;
    std::uint32_t m_target = 0;
    bool m_baseUnitMode = false;
    int m_slot = -1;
    std::optional<BaseUnitRecord> m_working;
};
