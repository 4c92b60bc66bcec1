#pragma once
// Registers each device the search found once its check chain is done. A
// device over its kind's limit is removed again with its socket window and
// records, and so is every unregistered one of a kind whose limit was
// reached. A base unit registered before the search has its slots
// reconciled against those it had at the start.
#include "devices/CheckVariant.h"
#include "model/DeviceRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class DeviceFrame;

class FoundDeviceRegistrar {
public:
    // `ended`: true once the caller's run has ended (a registration may end it).
    FoundDeviceRegistrar(DeviceFrame& frame, const CheckVariant& variant, RegistrationCaller& caller,
                         std::function<bool()> ended);

    // A search begins: no limit reached, the registered base units' slots remembered.
    void Begin();
    // The slot receivers of a newly registered base unit join `foundReceivers`.
    void BaseUnitDone(std::uint32_t address, std::vector<std::uint32_t>& foundReceivers);
    void ReceiverDone(std::uint32_t address);
    void RemoteUnitDone(std::uint32_t address);

    void MarkLimitReached(std::uint8_t kind);
    bool LimitReached(std::uint8_t kind) const;
    // The found devices of the kind that were not registered leave nothing behind.
    void RemoveUnregistered(std::uint8_t kind, const std::vector<std::uint32_t>& found);

private:
    void removeReceiver(std::uint32_t address);
    void removeBaseUnit(std::uint32_t address);
    void removeRemoteUnit(std::uint32_t address);

    DeviceFrame& m_frame;
    const CheckVariant& m_variant;
    RegistrationCaller& m_caller;
    std::function<bool()> m_ended;
    bool m_tooManyBaseUnits = false;
    bool m_tooManyReceivers = false;
    bool m_tooManyRemoteUnits = false;
    // Every base unit registered at the start, with its slots then.
    std::map<std::uint32_t, BaseUnitRecord> m_snapshots;
};
