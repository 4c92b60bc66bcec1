/*
 * Holds the fixed list of commands for receivers, base units and remote units, and looks up a row
 * by device kind and command code. A row says whether the command is sent as a get, as a set or as
 * both, and whether it goes out by datagram. The table is constant and both functions hand out
 * views into it, so callers share the same rows and nothing has to be freed.
 */
#include "link/CommandTable.h"
#include "link/DevicePacket.h"

namespace {
// Short names that keep the columns narrow: G and S mark the get and set columns, and the
// underscore stands for false in whichever column it appears. The datagram column spells out true
// instead.
constexpr bool G = true, S = true, _ = false;
// The kind is part of the key because codes repeat between devices: 19 is ANT ATT for a receiver
// but the analog output level for a base unit. Within one kind a code must appear once, since the
// lookup stops at the first match and would never reach a second row. A command used in both
// directions therefore has both flags in one row, as the scan does. Rows stay grouped by kind, in
// the order the header promises to those who walk the table.
constexpr CommandRow kRows[] = {
    // receivers
    {kKindReceiver, cmd::ModelCode, G, _, _, "model code"},
    {kKindReceiver, cmd::Version, G, _, _, "firmware version"},
    {kKindReceiver, cmd::Destination, G, _, _, "destination code"},
    {kKindReceiver, cmd::ChannelRead, G, _, _, "per-channel read"},
    {kKindReceiver, cmd::Connect, _, S, true, "connect"},
    {kKindReceiver, cmd::PreConnect, G, _, true, "pre-connect"},
    {kKindReceiver, cmd::Status, G, _, _, "status"},
    {kKindReceiver, cmd::Band, _, S, _, "band"},
    {kKindReceiver, cmd::AntAtt, _, S, _, "ANT ATT"},
    {kKindReceiver, cmd::AntDcOutput, _, S, _, "ANT DC output"},
    {kKindReceiver, cmd::SyncSource, _, S, _, "sync source"},
    {kKindReceiver, cmd::ReceiverName, _, S, _, "receiver name"},
    {kKindReceiver, cmd::DelayAdjust, _, S, _, "delay adjust"},
    {kKindReceiver, cmd::AlertFunctions, _, S, _, "alert functions"},
    {kKindReceiver, cmd::CustomPlanCheck, G, _, _, "custom channel-plan check"},
    {kKindReceiver, cmd::BandBlock, _, S, _, "band block"},
    {kKindReceiver, cmd::CustomListHeader, G, _, _, "custom-list header"},
    {kKindReceiver, cmd::CustomListEntry, G, _, _, "custom-list entry"},
    {kKindReceiver, cmd::QlSensitivity, _, S, _, "QL alert sensitivity"},
    {kKindReceiver, cmd::GroupChannel, _, S, _, "group and channel"},
    {kKindReceiver, cmd::EncryptionMode, _, S, _, "encryption mode"},
    {kKindReceiver, cmd::EncryptionPassword, _, S, _, "encryption password"},
    {kKindReceiver, cmd::SecureKey, _, S, _, "secure key"},
    {kKindReceiver, cmd::BalOutLevel, _, S, _, "BAL out level"},
    {kKindReceiver, cmd::Scan, G, S, _, "channel or spectrum scan"},
    {kKindReceiver, cmd::SecureKeyStatus, G, _, _, "secure-key status"},
    {kKindReceiver, cmd::UnbalOutAtt, _, S, _, "UNBAL out ATT"},
    {kKindReceiver, cmd::GroundLift, _, S, _, "ground lift"},
    {kKindReceiver, cmd::CodecMode, _, S, _, "codec mode"},
    {kKindReceiver, cmd::AfOutput, _, S, _, "AF output"},
    {kKindReceiver, cmd::RfRemote, _, S, _, "RF remote"},
    {kKindReceiver, cmd::PairingList, G, _, _, "pairing list"},
    {kKindReceiver, cmd::TransmitterInfo, G, _, _, "transmitter information"},
    {kKindReceiver, cmd::PairingSelect, _, S, _, "pairing select"},
    {kKindReceiver, cmd::TxPowerSave, G, S, _, "transmitter power save"},
    {kKindReceiver, cmd::TxRfPower, _, S, _, "transmitter RF power"},
    {kKindReceiver, cmd::TxLcf, _, S, _, "transmitter LCF"},
    {kKindReceiver, cmd::TxPhantom, _, S, _, "transmitter +48 V"},
    {kKindReceiver, cmd::TxAtt, _, S, _, "transmitter ATT"},
    {kKindReceiver, cmd::TxSendGroupChannel, _, S, _, "send group and channel to the transmitter"},
    {kKindReceiver, cmd::TxGroupChannelResult, G, _, _, "result of 88"},
    {kKindReceiver, cmd::TxCommand90, _, S, _, "transmitter command 90"},
    {kKindReceiver, cmd::TxName, _, S, _, "transmitter name"},
    {kKindReceiver, cmd::TxInputLevel, _, S, _, "transmitter input level"},
    {kKindReceiver, cmd::TxTimeReset, _, S, _, "transmitter time reset"},
    {kKindReceiver, cmd::TxInternalSg, _, S, _, "transmitter internal SG"},
    {kKindReceiver, cmd::TxPowerLock, _, S, _, "transmitter power switch lock"},
    {kKindReceiver, cmd::TxSendCodecMode, _, S, _, "send the codec mode to the transmitter"},
    {kKindReceiver, cmd::TxCodecResult, G, _, _, "result of 96"},
    // base units
    {kKindBaseUnit, cmd::ModelCode, G, _, _, "model code"},
    {kKindBaseUnit, cmd::Version, G, _, _, "firmware version"},
    {kKindBaseUnit, cmd::LoadEngine3, G, _, _, "load engine command 3"},
    {kKindBaseUnit, cmd::SlotAddresses, G, _, _, "slot receiver addresses"},
    {kKindBaseUnit, cmd::Search, _, S, _, "search"},
    {kKindBaseUnit, cmd::Connect, _, S, true, "connect"},
    {kKindBaseUnit, cmd::Status, G, _, _, "status"},
    {kKindBaseUnit, cmd::zq::AntAtt, _, S, _, "ANT ATT"},
    {kKindBaseUnit, cmd::zq::AntDcOutput, _, S, _, "ANT DC output"},
    {kKindBaseUnit, cmd::zq::AnalogOutLevel, _, S, _, "analog output level"},
    {kKindBaseUnit, cmd::zq::AesEbuLevel, _, S, _, "AES/EBU level at MIC"},
    {kKindBaseUnit, cmd::zq::SyncSource, _, S, _, "sync source"},
    {kKindBaseUnit, cmd::zq::PhonesOutput, _, S, _, "phones output"},
    {kKindBaseUnit, cmd::zq::Name, _, S, _, "base-unit name"},
    {kKindBaseUnit, cmd::zq::AlertFunctions, _, S, _, "alert functions"},
    {kKindBaseUnit, cmd::zq::Setting25, _, S, _, "setting 25"},
    {kKindBaseUnit, cmd::zq::QlSensitivity, _, S, _, "QL alert sensitivity"},
    // remote units
    {kKindRemoteUnit, cmd::Connect, _, S, true, "connect"},
    {kKindRemoteUnit, cmd::Status, G, _, _, "status"},
};
} // namespace

// The span refers to the static array without copying it, so it stays valid for the whole run of
// the program.
std::span<const CommandRow> commandTable() { return kRows; }

// Both values must match: a base unit with code 11 finds its own connect row, not the receiver's,
// although the code is the same. The pointer leads into the static table, so the caller may keep
// it but must not delete it.
const CommandRow* findCommand(std::uint8_t kind, std::uint8_t code)
{
    for (const CommandRow& r : kRows)
        if (r.kind == kind && r.code == code)
            return &r;
    // Reached for a code the given kind does not have, such as 19 for a remote unit, so callers
    // have to expect null.
    return nullptr;
}
