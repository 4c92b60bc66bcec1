/*
 * Answers the requests of an emulated base unit and remote unit from in-memory state. The base
 * unit keeps its settings in one byte block: a set request overwrites a range of it, a get returns
 * the same range, and a status request returns the whole block. DeviceModel::handle() calls
 * answer() with the model's mutex held and turns an empty result into a refusal.
 */
#include "devsim/BaseUnitModel.h"

#include "link/CommandTable.h"

#include <algorithm>
#include <cstring>

namespace devsim {

namespace Z = layout::zq;

BaseUnitModel::BaseUnitModel(std::uint32_t address, std::array<std::uint32_t, 3> slotAddresses, std::string v)
    : DeviceModel(kKindBaseUnit, address), version(std::move(v))
{
    block[Z::AntDcOutput] = 1;
    block[Z::AnalogOutLevel] = 1;
    block[Z::AlertFunctions + 2] = 1;
    setName("ZQ" + deviceNumber(address));
    for (int i = 0; i < 3; ++i)
        setSlot(i, slotAddresses[i]);
}

void BaseUnitModel::setSlot(int i, std::uint32_t address)
{
    // The mutex is recursive, so this also works for a caller that already holds it. The receiver
    // and its slot report change together, and a report set earlier by a test is overwritten.
    std::lock_guard lock(mutex());
    m_slots[i] = address ? std::make_unique<ReceiverModel>(address, kModelDezH07CK) : nullptr;
    slotReports[i] = {std::uint8_t(address ? 1 : 0), address};
}

void BaseUnitModel::setName(const std::string& name)
{
    // Zeroing first removes the tail of a longer old name. At 16 characters the field is full and
    // has no terminator.
    std::memset(&block[Z::Name], 0, 16);
    std::memcpy(&block[Z::Name], name.data(), std::min<std::size_t>(16, name.size()));
}

std::optional<Bytes> BaseUnitModel::answer(const DevicePacket& r)
{
    const bool isSet = r.mode == 1;
    const Bytes& p = r.payload;
    switch (r.command) {
    case cmd::ModelCode: return Bytes{modelCode};
    case cmd::Version: {
        Bytes v(8, 0);
        std::copy_n(version.begin(), std::min<std::size_t>(8, version.size()), v.begin());
        return v;
    }
    case cmd::LoadEngine3: return Bytes{0};
    // The count 3, then a flag and four address bytes per slot: 1 + 3 * 5 = 16 bytes. It reads
    // slotReports, not the receivers themselves.
    case cmd::SlotAddresses: {
        Bytes out{3};
        for (const SlotReport& s : slotReports) {
            out.push_back(s.flag);
            putAddress(out, s.address);
        }
        return out;
    }
    case cmd::Search:
    case cmd::Connect: {
        Bytes out;
        putAddress(out, address());
        if (r.command == cmd::Search)
            out.push_back(modelCode);
        return out;
    }
    case cmd::Status: return Bytes(block.begin(), block.end());
    }
    // What is left maps to a range of the block. AntAtt starts at offset 2 with width 2, so it
    // covers both branches, AntAttA and AntAttB.
    std::size_t at = 0, width = 1;
    switch (r.command) {
    case cmd::zq::AntAtt: at = Z::AntAttA; width = 2; break;
    case cmd::zq::AntDcOutput: at = Z::AntDcOutput; break;
    case cmd::zq::AnalogOutLevel: at = Z::AnalogOutLevel; break;
    case cmd::zq::AesEbuLevel: at = Z::AesEbuLevel; break;
    case cmd::zq::SyncSource: at = Z::SyncSource; break;
    case cmd::zq::PhonesOutput: at = Z::PhonesOutput; break;
    case cmd::zq::Name: at = Z::Name; width = 16; break;
    case cmd::zq::AlertFunctions: at = Z::AlertFunctions; width = 8; break;
    case cmd::zq::Setting25: at = Z::Setting25; break;
    case cmd::zq::QlSensitivity: at = Z::QlSensitivity; break;
    default: return std::nullopt;
    }
    if (!isSet)
        return Bytes(&block[at], &block[at] + width);
    // Alert functions travel with 12 padding bytes.
    const std::size_t expected = r.command == cmd::zq::AlertFunctions ? 20 : width;
    if (p.size() != expected)
        return std::nullopt;
    // For AlertFunctions only the first 8 of the 20 bytes are stored, but the reply echoes all 20.
    std::copy_n(p.begin(), width, &block[at]);
    return p;
}

RemoteUnitModel::RemoteUnitModel(std::uint32_t address, std::string n)
    : DeviceModel(kKindRemoteUnit, address), name(n.empty() ? "ZAV" + deviceNumber(address) : std::move(n))
{
}

std::optional<Bytes> RemoteUnitModel::answer(const DevicePacket& r)
{
    switch (r.command) {
    case cmd::Connect:
    case cmd::Search: {
        Bytes out;
        putAddress(out, address());
        return out;
    }
    case cmd::Version: {
        Bytes out(4, 0);
        std::copy_n(version.begin(), std::min<std::size_t>(4, version.size()), out.begin());
        out.insert(out.end(), versionInfo.begin(), versionInfo.end());
        return out;
    }
    case cmd::Status: {
        // Counts down per status request, and the empty result makes handle() send a refusal.
        if (refuseStatusRequests > 0) {
            --refuseStatusRequests;
            return std::nullopt;
        }
        Bytes out(20, 0);
        std::copy_n(name.begin(), std::min<std::size_t>(16, name.size()), out.begin());
        return out;
    }
    }
    return std::nullopt;
}

} // namespace devsim
