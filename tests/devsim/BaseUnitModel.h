#pragma once
// An emulated base unit with three slots for portable receivers (model 6).
// The receivers in the slots answer on their own addresses; the base unit
// reports the slot list (command 4) and its own status.
#include "devsim/DeviceModel.h"
#include "devsim/Layout.h"
#include "devsim/ReceiverModel.h"
#include "model/DeviceCodes.h"

#include <array>
#include <memory>

namespace devsim {

class BaseUnitModel : public DeviceModel {
public:
    // A zero slot address leaves the slot empty.
    BaseUnitModel(std::uint32_t address, std::array<std::uint32_t, 3> slotAddresses, std::string version = "1.07");

    // The portable receiver in a slot, or null.
    ReceiverModel* slot(int i) { return m_slots[i].get(); }
    void setSlot(int i, std::uint32_t address); // 0 empties it

    // What the slot list reports, by slot: flag and address. A test may set
    // a report that disagrees with the slots (a conflict, its own address).
    struct SlotReport { std::uint8_t flag = 0; std::uint32_t address = 0; };
    std::array<SlotReport, 3> slotReports{};

    std::array<std::uint8_t, layout::zq::Size> block{};
    std::uint8_t modelCode = kModelZq51;
    std::string version;

    void setHardwareAlerts(std::uint8_t bits) { block[layout::zq::HardwareAlerts] = bits; }
    void setName(const std::string& name);

protected:
    std::optional<Bytes> answer(const DevicePacket& request) override;

private:
    std::array<std::unique_ptr<ReceiverModel>, 3> m_slots;
};

// An emulated remote unit: connect, version and status.
class RemoteUnitModel : public DeviceModel {
public:
    // An empty name takes one of its own ("ZAV5" for 127.0.0.5).
    explicit RemoteUnitModel(std::uint32_t address, std::string name = {});
    std::string name;
    std::string version = "1.00";
    std::array<std::uint8_t, 16> versionInfo{};
    // The next n status requests are refused.
    int refuseStatusRequests = 0;

protected:
    std::optional<Bytes> answer(const DevicePacket& request) override;
};

} // namespace devsim
