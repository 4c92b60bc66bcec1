// The transactions of the load engine: the request sender over the command
// table, the library of send/wait step pairs the sequences share, and the
// power-save transaction of the transmitter phases.
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadCommandTable.h"
#include "loadsettings/LoadDelays.h"
#include "loadsettings/LoadSettings.h"
#include "loadsettings/LoadSettingsFrame.h"

#include "devices/DeviceFrame.h"
#include "link/LinkResult.h"
#include "link/LinkState.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <cstring>

// The three device kinds read their address table at m_currentIndex, so the index must already
// point at the device being loaded; an index outside the table gives 0. A kind without a case of
// its own is used as the address itself from 4 to 99, and anything else gives 0.
std::uint32_t CLoadSettings::TableDestination(int kind) const
{
    const auto at = [&](const std::uint32_t* table, int count) {
        return m_currentIndex >= 0 && m_currentIndex < count ? table[m_currentIndex] : 0u;
    };
    switch (kind) {
    case kDestReceiverAtIndex:
    case kDestReceiver: return at(g_receiverIps, g_receiverCount);
    case kDestRemoteUnit: return at(g_remoteUnitIps, g_remoteUnitCount);
    case kDestBaseUnit: return at(g_baseUnitIps, g_baseUnitCount);
    case kDestSingleTarget: return m_singleTargetAddress;
    }
    return kind >= 4 && kind <= 99 ? std::uint32_t(kind) : 0u;
}

// Finds the load socket for the resolved address, keeps its state and window in the members, and
// hands the request to the engine. With keep false, the socket's transmitter info match is cleared
// before the send, so that the wait step judges this request's reply and not an earlier one.
void CLoadSettings::SendTableRequest(int commandIndex, int destinationKind, bool keep, int channel)
{
    const LoadCommand c = loadCommand(commandIndex);
    const std::uint32_t address = TableDestination(destinationKind);
    const LoadSocket socket = m_frame.FindLoadSocket(address, destinationIsBaseUnit(destinationKind));
    m_currentSocket = socket.state;
    m_targetSocket = socket.window;
    if (!keep && socket.clearTransmitterInfoMatch)
        socket.clearTransmitterInfoMatch();
    // No socket window: the engine fails the request at once (result 5).
    m_engine.Send(m_targetSocket, address, c.kind, std::uint8_t(channel), c.isSet, c.code);
}

// --- The step-pair library ---

enum class PairFailure { Responded, Error, NoteOnly };
enum class PairWork {
    None,
    ZqConnect,      // send: skipped when the link is up
    ZqModel,        // wait: model against the backup
    ZqSlots,        // wait: slot addresses against the backup
    ZqReadBack,     // send: back up the base unit first
    PortablePrepare,// send: take the receiver as current
    RxModel,
    RxDestination,
    TxInfo,
    RxReadBack,     // send 332: back up the receiver first
};

// A send/wait pair as data. The wait step is the send step plus 1, and CH2 of a channel pair
// starts 2 above CH1. The marks are set when the request fails: baseUnitMarks for a base unit,
// markBits in markByte for a receiver.
struct CLoadSettings::PairDef {
    const char* name;
    int send;            // CH1's send step for channel pairs
    int index;           // command table entry
    int destination;
    bool perChannel;
    const char* label;
    int markByte;        // receiver mark byte, or channel mark byte for channel pairs; -1 none
    std::uint8_t markBits;
    std::uint16_t baseUnitMarks;
    PairFailure failure;
    PairWork work;
};

namespace {

constexpr int kNoMark = -1;

} // namespace

namespace loadlib {

// In the order of the library; the sequences and the tests name them by index.
const CLoadSettings::PairDef kPairs[] = {
    {"StepBaseUnitConnect", loadall::ZqConnect, kLcZqConnect, kDestBaseUnit, false, "TID_DEZ_ZQ_CONNECT_REQUEST",
     kNoMark, 0, 0, PairFailure::Responded, PairWork::ZqConnect},
    {"StepBaseUnitModelCode", loadall::ZqModel, kLcZqModelCode, kDestBaseUnit, false, "TID_ZQ_MODELCODE_REQUEST",
     kNoMark, 0, 0, PairFailure::Responded, PairWork::ZqModel},
    {"StepBaseUnitVersion", loadall::ZqVersion, kLcZqVersion, kDestBaseUnit, false, "TID_DEZ_VERSION_REQUEST", kNoMark,
     0, 0, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitSlotAddresses", loadall::ZqSlots, kLcZqSlotAddresses, kDestBaseUnit, false,
     "TID_DEZ_ZQ_RECEIVER_IP_REQUEST", kNoMark, 0, 0, PairFailure::Responded, PairWork::ZqSlots},
    {"StepBaseUnitAntAtt", loadall::ZqAntAtt, kLcZqAntAtt, kDestBaseUnit, false, "TID_ZQ_ANT_ATT_CHECK", kNoMark, 0,
     zqmark::AntAttA | zqmark::AntAttB, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitAntDc", loadall::ZqAntDc, kLcZqAntDc, kDestBaseUnit, false, "TID_ZQ_ANT_DC_OUTPUT_SEND", kNoMark, 0,
     zqmark::AntDcOutput, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitAnalogOutLevel", loadall::ZqAnalogOut, kLcZqAnalogOut, kDestBaseUnit, false,
     "TID_ZQ_ANALOG_OUTPUT_LEV_SEND", kNoMark, 0, zqmark::AnalogOutLevel, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitAesEbuLevel", loadall::ZqAesEbu, kLcZqAesEbu, kDestBaseUnit, false, "TID_ZQ_AE_EBU_LVL_MIC_SEND",
     kNoMark, 0, zqmark::AesEbuLevel, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitSyncSource", loadall::ZqSyncSource, kLcZqSyncSource, kDestBaseUnit, false,
     "TID_ZQ_WORD_SYNC_SOUR_SEND", kNoMark, 0, zqmark::SyncSource, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitPhonesOutput", loadall::ZqPhones, kLcZqPhones, kDestBaseUnit, false, "TID_ZQ_HP_MONITOR_MOD_SEND",
     kNoMark, 0, zqmark::PhonesOutput, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitName", loadall::ZqName, kLcZqName, kDestBaseUnit, false, "TID_ZQ_NAME_SEND", kNoMark, 0, zqmark::Name,
     PairFailure::Responded, PairWork::None},
    {"StepBaseUnitAlertFunction", loadall::ZqAlertFunction, kLcZqAlertFunction, kDestBaseUnit, false,
     "TID_ZQ_ALERT_FUNCT_SEND", kNoMark, 0, zqmark::AlertFunction, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitQlSensitivity", loadall::ZqQlSensitivity, kLcZqQlSensitivity, kDestBaseUnit, false,
     "TID_ZQ_QL_SENSITIVITY_SEND", kNoMark, 0, zqmark::QlSensitivity, PairFailure::Responded, PairWork::None},
    {"StepBaseUnitReadBack", loadall::ZqReadBack, kLcZqStatus, kDestBaseUnit, false, "TID_DEZ_SETTING_TWO_CHECK",
     kNoMark, 0, 0, PairFailure::Responded, PairWork::ZqReadBack},
    {"StepPortablePreConnect", loadall::PortablePreConnect, kLcPreConnect, kDestReceiver, false,
     "TID_DEZ_PRE_CONNECT_REQUEST", kNoMark, 0, 0, PairFailure::Error, PairWork::PortablePrepare},
    {"StepReceiverConnect", loadall::PortableConnect, kLcConnect, kDestReceiver, false, "TID_DEZ_CONNECT_REQUEST",
     kNoMark, 0, 0, PairFailure::Error, PairWork::None},
    {"StepReceiverModelCode", loadall::PortableModel, kLcModelCode, kDestReceiver, false, "TID_DEZ_MODELNAME_REQUEST",
     kNoMark, 0, 0, PairFailure::Error, PairWork::RxModel},
    {"StepReceiverVersion", loadall::PortableVersion, kLcVersion, kDestReceiver, false, "TID_DEZ_VERSION_REQUEST",
     kNoMark, 0, 0, PairFailure::Error, PairWork::None},
    {"StepReceiverDestination", loadall::PortableDestination, kLcDestination, kDestReceiver, false,
     "TID_DEZ_DESTCODE_REQUEST", kNoMark, 0, 0, PairFailure::Error, PairWork::RxDestination},
    {"StepTransmitterInfo", loadall::PortableTx1Info, kLcTransmitterInfo, kDestReceiver, true,
     "TID_DEZ_QKBCH_INFO_REQUEST", kNoMark, 0, 0, PairFailure::NoteOnly, PairWork::TxInfo},
    {"StepReceiverAntAtt", loadall::PortableAntAtt, kLcAntAtt, kDestReceiver, false, "TID_DEZ_ANT_ATT_SEND",
     rxmark::kUnit1, rxmark::AntAttA | rxmark::AntAttB, 0, PairFailure::Error, PairWork::None},
    {"StepReceiverName", loadall::PortableName, kLcReceiverName, kDestReceiver, false, "TID_DEZ_RECEIVER_NAME_SEND",
     rxmark::kUnit1, rxmark::ReceiverName, 0, PairFailure::Error, PairWork::None},
    {"StepReceiverDelayAdjust", loadall::PortableDelayAdjust, kLcDelayAdjust, kDestReceiver, false,
     "TID_DEZ_DELAY_ADJUST_SEND", rxmark::kUnit2, rxmark::DelayAdjust, 0, PairFailure::Error, PairWork::None},
    {"StepChannelBand", loadall::PortableCh1Band, kLcBand, kDestReceiver, true, "TID_DEZ_BAND_SELECT_SEND", 0,
     rxmark::ChBand, 0, PairFailure::Error, PairWork::None},
    {"StepChannelGpCh", loadall::PortableCh1GpCh, kLcGpCh, kDestReceiver, true, "TID_CH1_GPCH_SEND", 0,
     rxmark::Group | rxmark::Channel, 0, PairFailure::Error, PairWork::None},
    {"StepChannelCodecMode", loadall::PortableCh1Codec, kLcCodecMode, kDestReceiver, true, "TID_CODEC_MODE_SEND", 0,
     rxmark::CodecMode, 0, PairFailure::Error, PairWork::None},
    {"StepChannelAfOutput", loadall::PortableCh1AfOutput, kLcAfOutput, kDestReceiver, true, "TID_CH_UNBAL_OUT_SEND", 1,
     rxmark::AfOutput, 0, PairFailure::Error, PairWork::None},
    {"StepChannelRfRemote", loadall::PortableCh1RfRemote, kLcRfRemote, kDestReceiver, true, "TID_CH1_RF_REMOTE_SEND", 2,
     rxmark::RfRemote, 0, PairFailure::Error, PairWork::None},
    {"StepChannelEncryptionMode", loadall::PortableCh1Encryption, kLcEncryptionMode, kDestReceiver, true,
     "TID_CH_ENCRYPT_MODE_SEND", kNoMark, 0, 0, PairFailure::Error, PairWork::None},
    {"StepChannelPassword", loadall::PortableCh1Password, kLcPassword, kDestReceiver, true, "TID_CH_PASSWORD_SEND", 0,
     rxmark::EncryptionMode | rxmark::Password, 0, PairFailure::Error, PairWork::None},
    {"StepReceiverReadBack", loadall::PortableReadBack, kLcStatus, kDestReceiver, false, "TID_DEZ_SETTING_TWO_CHECK",
     kNoMark, 0, 0, PairFailure::Error, PairWork::RxReadBack},
};

} // namespace loadlib

ChannelRecord* CLoadSettings::channelRecord(int channel) const
{
    return channel == 2 ? m_ch2 : m_ch1;
}

// Runs the send or the wait half of a pair; a step that is not the send step is handled as the
// wait. Returns 0 while the pair is under way and the next step is armed, 2 when the sequence may
// go on, and 1 when the request failed. A reported value that differs is no failure: it changes a
// flag and the result is still 2.
int CLoadSettings::runPair(const PairDef& def, int step, int channel)
{
    // 0 stands for the whole device, and a channel pair takes any channel other than 2 as CH1.
    // With CH1 at steps 20 and 21, CH2 would be at 22 and 23.
    const int ch = def.perChannel ? (channel == 2 ? 2 : 1) : 0;
    int send = def.send + (def.perChannel ? 2 * (ch - 1) : 0);
    // The receiver read-back also runs before each channel's settings, under step numbers of its
    // own. The send step is replaced so that the comparison below works for them; for the two wait
    // steps it is the step before.
    if (def.work == PairWork::RxReadBack
        && (step == loadall::PortableReadBeforeCh1 || step == loadall::PortableReadBeforeCh2))
        send = step;
    if (def.work == PairWork::RxReadBack
        && (step == loadall::PortableReadBeforeCh1Wait || step == loadall::PortableReadBeforeCh2Wait))
        send = step - 1;
    const bool baseUnit = def.destination == kDestBaseUnit;

    if (step == send) {
        switch (def.work) {
        case PairWork::ZqConnect: {
            const std::uint32_t address = TableDestination(kDestBaseUnit);
            // With the link already up nothing is sent, no wait step is armed and the pair is over
            // at once.
            if (!m_frame.Devices().IsZqDisconnected(address)) {
                m_baseUnitConnectSkipped = 1;
                return 2;
            }
            m_baseUnitConnectSkipped = 0;
            break;
        }
        case PairWork::ZqReadBack: BackupCurrentBaseUnit(); break;
        case PairWork::PortablePrepare:
            // Both codes are kept because the model and destination pairs later compare the
            // replies with them, so this pair has to run before those two. The compare marks start
            // again from zero.
            if (SelectCurrentReceiver()) {
                m_savedModelCode = m_currentReceiver->modelCode;
                m_savedDestinationCode = m_currentReceiver->destinationCode;
                std::memset(m_currentReceiver->compareMarks, 0, rxmark::kUsedBytes);
                m_targetConnected =
                    m_frame.Devices().IsReceiverDisconnected(m_currentReceiver->address) ? 0 : 1;
            }
            break;
        case PairWork::RxReadBack:
            // The reads before CH1 and CH2 send the same request without a new backup, so the one
            // taken earlier stays in place.
            if (step == loadall::PortableReadBack)
                BackupCurrentReceiver();
            break;
        default: break;
        }
        // Only the transmitter info request passes keep as false, because its result is read from
        // the socket's match value. The other pairs leave that value alone.
        SendTableRequest(def.index, def.destination, def.work != PairWork::TxInfo, ch);
        m_engine.Arm(send + 1, loadDelays().next);
        return 0;
    }

    if (m_engine.Poll() == DeviceStepEngine::Reply::Pending) {
        m_engine.Arm(step, loadDelays().poll);
        return 0;
    }
    const std::uint32_t address = TableDestination(def.destination);
    // A refused request falls through to the failure handling below, unlike in PowerSaveStep,
    // where a refusal leads to another try.
    if (m_engine.Result() == kLinkDone) {
        switch (def.work) {
        case PairWork::ZqModel:
            // The backup's code goes back into the record in place of the reported one, and the
            // lowered flag leaves it to the sequence to act on the mismatch.
            if (m_currentBaseUnit && m_currentBaseUnit->modelCode != m_baseUnitBackup.modelCode) {
                m_baseUnitModelMatches = 0;
                m_currentBaseUnit->modelCode = m_baseUnitBackup.modelCode;
            }
            break;
        case PairWork::ZqSlots:
            // Entries 0 to 2 tell which slot differs and entry 3 that at least one does: a
            // difference in slot 1 alone sets entries 1 and 3. The reported addresses stay in the
            // record.
            if (m_currentBaseUnit)
                for (int s = 0; s < 3; ++s)
                    if (m_currentBaseUnit->slotAddresses[s] != m_baseUnitBackup.slotAddresses[s]) {
                        m_slotDiffers[std::size_t(s)] = 1;
                        m_slotDiffers[3] = 1;
                    }
            break;
        case PairWork::RxModel:
            // In a LOAD_SELECTED load a mismatch counts only when m_portableReceiverClass is 7;
            // otherwise the reported code stays in the record and the flag is untouched.
            if (m_currentReceiver && m_currentReceiver->modelCode != m_savedModelCode
                && (m_frame.GetLoadMode() != LOAD_SELECTED || m_portableReceiverClass == 7)) {
                m_modelMatches = 0;
                m_currentReceiver->modelCode = m_savedModelCode;
            }
            break;
        case PairWork::RxDestination:
            if (m_currentReceiver && m_currentReceiver->destinationCode != m_savedDestinationCode) {
                m_currentReceiver->compareMarks[rxmark::kUnit1] |= rxmark::Destination;
                m_currentReceiver->destinationCode = m_savedDestinationCode;
                m_destinationMatches = 0;
            }
            break;
        // Only a match value of 0 counts as a mismatch. Without a socket state the channel's flag
        // keeps its value.
        case PairWork::TxInfo:
            // Looked up again: the window may have gone since the send.
            if (const LoadSocket s = m_frame.FindLoadSocket(address, false); s.state && s.state->transmitterInfoMatch == 0)
                (ch == 2 ? m_ch2TransmitterMatches : m_ch1TransmitterMatches) = 0;
            break;
        default: break;
        }
        return 2;
    }

    AppendFailure(address, def.label);
    // A failed transmitter info request does not stop the load: the channel counts as not matching
    // and the pair ends like a success.
    if (def.work == PairWork::TxInfo) {
        (ch == 2 ? m_ch2TransmitterMatches : m_ch1TransmitterMatches) = 0;
        return 2;
    }
    // The destination decides what a failure means: a base unit counts as not responding, while a
    // receiver raises m_error. Pairs without mark bits, such as connect and version, leave the
    // marks alone.
    if (baseUnit) {
        if (m_currentBaseUnit && def.baseUnitMarks)
            m_currentBaseUnit->compareMarks = std::uint16_t(m_currentBaseUnit->compareMarks | def.baseUnitMarks);
        m_baseUnitResponded = 0;
    } else {
        if (m_currentReceiver && def.markByte != kNoMark) {
            // Channel pairs give the byte relative to their channel, so the RF remote pair's byte
            // 2 becomes channelByte(2, 2) for CH2.
            const int byte = def.perChannel ? rxmark::channelByte(ch, def.markByte) : def.markByte;
            m_currentReceiver->compareMarks[byte] |= def.markBits;
        }
        m_error = 1;
    }
    return 1;
}

int CLoadSettings::RunLibraryPair(int pairIndex, int step, int channel)
{
    return runPair(loadlib::kPairs[pairIndex], step, channel);
}

int CLoadSettings::LibraryPairCount()
{
    return int(std::size(loadlib::kPairs));
}

const char* CLoadSettings::LibraryPairName(int pairIndex)
{
    return loadlib::kPairs[pairIndex].name;
}

int CLoadSettings::LibraryPairSendStep(int pairIndex)
{
    return loadlib::kPairs[pairIndex].send;
}

bool CLoadSettings::LibraryPairIsPerChannel(int pairIndex)
{
    return loadlib::kPairs[pairIndex].perChannel;
}

// Each generated method is tied to its table row by position alone. A row added in the middle of
// kPairs shifts the rows after it, and the numbers below must then move with them.
#define DEZ_PAIR(fn, i) \
    int CLoadSettings::fn(int step) { return runPair(loadlib::kPairs[i], step, 0); }
#define DEZ_CHANNEL_PAIR(fn, i) \
    int CLoadSettings::fn(int step, int channel) { return runPair(loadlib::kPairs[i], step, channel); }
DEZ_PAIR(StepBaseUnitConnect, 0)
DEZ_PAIR(StepBaseUnitModelCode, 1)
DEZ_PAIR(StepBaseUnitVersion, 2)
DEZ_PAIR(StepBaseUnitSlotAddresses, 3)
DEZ_PAIR(StepBaseUnitAntAtt, 4)
DEZ_PAIR(StepBaseUnitAntDc, 5)
DEZ_PAIR(StepBaseUnitAnalogOutLevel, 6)
DEZ_PAIR(StepBaseUnitAesEbuLevel, 7)
DEZ_PAIR(StepBaseUnitSyncSource, 8)
DEZ_PAIR(StepBaseUnitPhonesOutput, 9)
DEZ_PAIR(StepBaseUnitName, 10)
DEZ_PAIR(StepBaseUnitAlertFunction, 11)
DEZ_PAIR(StepBaseUnitQlSensitivity, 12)
DEZ_PAIR(StepBaseUnitReadBack, 13)
DEZ_PAIR(StepPortablePreConnect, 14)
DEZ_PAIR(StepReceiverConnect, 15)
DEZ_PAIR(StepReceiverModelCode, 16)
DEZ_PAIR(StepReceiverVersion, 17)
DEZ_PAIR(StepReceiverDestination, 18)
DEZ_CHANNEL_PAIR(StepTransmitterInfo, 19)
DEZ_PAIR(StepReceiverAntAtt, 20)
DEZ_PAIR(StepReceiverName, 21)
DEZ_PAIR(StepReceiverDelayAdjust, 22)
DEZ_CHANNEL_PAIR(StepChannelBand, 23)
DEZ_CHANNEL_PAIR(StepChannelGpCh, 24)
DEZ_CHANNEL_PAIR(StepChannelCodecMode, 25)
DEZ_CHANNEL_PAIR(StepChannelAfOutput, 26)
DEZ_CHANNEL_PAIR(StepChannelRfRemote, 27)
DEZ_CHANNEL_PAIR(StepChannelEncryptionMode, 28)
DEZ_CHANNEL_PAIR(StepChannelPassword, 29)
DEZ_PAIR(StepReceiverReadBack, 30)
#undef DEZ_PAIR
#undef DEZ_CHANNEL_PAIR

// --- Power save ---

std::uint8_t& CLoadSettings::PowerSaveByte(int channel)
{
    // Without a channel record, reads and writes land in this shared byte, so callers need no null
    // check. It keeps whatever was written last.
    static std::uint8_t none = 0;
    ChannelRecord* ch = channelRecord(channel);
    return ch ? ch->transmitterSettings.powerSave : none;
}

// State 0 makes the next send step start a new transaction. Each end of PowerSaveStep comes
// through here, or the next transmitter would go on with the old counts.
void CLoadSettings::resetPowerSave()
{
    m_powerSaveState = 0;
    m_powerSavePollCount = 0;
    m_powerSaveCycleCount = 0;
}

namespace {
constexpr int kPowerSaveCycles = 4;
constexpr int kAwake = 1;
constexpr int kAsleep = 3;
} // namespace

// Brings one transmitter to a power-save mode through its receiver. State 0 prepares, state 1
// sends the set and comes back to the same step, and state 2 sends a status read and arms the wait
// step, which decides on another read, another set or the end. Returns 0 while under way, 1 on
// failure, 2 when done, 3 when there is nothing to put back to sleep, and 5 when a transmitter to
// be woken was not seen awake.
int CLoadSettings::PowerSaveStep(int step, int value, int channel)
{
    const LoadDelays& d = loadDelays();
    // Each receiver has two slots: index 3 has slot 6 for CH1 and slot 7 for CH2.
    const int slot = 2 * m_currentIndex + (channel == 2 ? 1 : 0);
    using namespace loadtx;
    const bool sendStep = step == SleepCh1 || step == SleepCh2 || step == Wake || step == BackToSleep
                          || step == RestoreCh1 || step == RestoreCh2;
    if (sendStep) {
        if (m_powerSaveState == 0) {
            const int mode = m_frame.GetLoadMode();
            // Outside the single transmitter modes, a transmitter goes back to sleep only if its
            // slot is marked as slept and its record says awake. Otherwise nothing is sent, and
            // the channel index has already moved when 3 is returned, to 0 after CH2 and one up
            // after CH1, which the caller has to allow for.
            if (step == BackToSleep && mode != LOAD_SINGLE_TRANSMITTER && mode != LOAD_SINGLE_TRANSMITTER_VIA_BASE) {
                std::lock_guard lock(m_lock);
                if (slot >= 0 && slot < 82 && m_sleptTransmitters[std::size_t(slot)] && PowerSaveByte(channel) == kAwake) {
                    PowerSaveByte(channel) = kAsleep;
                } else {
                    m_currentChannelIndex = channel == 2 ? 0 : m_currentChannelIndex + 1;
                    resetPowerSave();
                    return 3;
                }
            }
            if (step == RestoreCh1 || step == RestoreCh2) {
                std::lock_guard lock(m_lock);
                (step == RestoreCh1 ? m_backup.ch1Settings : m_backup.ch2Settings).powerSave = std::uint8_t(value);
                PowerSaveByte(step == RestoreCh1 ? 1 : 2) = std::uint8_t(value);
            }
            m_powerSaveState = 1;
            m_powerSavePollCount = 0;
            m_powerSaveCycleCount = 0;
        }
        // The mode is written into the record before each set, because the status reads in between
        // overwrite the record.
        if (m_powerSaveState == 1) {
            {
                std::lock_guard lock(m_lock);
                PowerSaveByte(channel) = std::uint8_t(value);
            }
            SendTableRequest(kLcPowerSaveSet, kDestReceiverAtIndex, true, channel);
            // The same send step is armed again: in state 2 it passes the set and sends the status
            // read.
            m_engine.Arm(step, d.powerSaveRead);
            m_powerSavePollCount = 0;
            m_powerSaveState = 2;
            return 0;
        }
        SendTableRequest(kLcStatus, kDestReceiverAtIndex, true, 0);
        m_engine.Arm(step + 1, d.poll);
        return 0;
    }

    const int send = step - 1;
    if (m_engine.Poll() == DeviceStepEngine::Reply::Pending) {
        m_engine.Arm(step, d.poll);
        return 0;
    }
    const int result = m_engine.Result();
    // A restore to mode 1 is judged like a wake and needs a read to confirm it; other modes are
    // not compared with the reply.
    const bool wake = value == kAwake;
    // A new cycle sends the set again; after the last one the transaction ends.
    const auto nextCycle = [&](std::uint32_t delay) {
        m_powerSavePollCount = 0;
        // The set goes out four times at most: counts 1, 2 and 3 repeat it and count 4 ends the
        // transaction. A wake not confirmed by then gives 5; for another mode, running out of
        // cycles is the normal end and gives 2.
        if (++m_powerSaveCycleCount >= kPowerSaveCycles) {
            resetPowerSave();
            return wake ? 5 : 2;
        }
        m_powerSaveState = 1;
        m_engine.Arm(send, delay);
        return 0;
    };
    if (result == kLinkDone) {
        if (wake) {
            if (PowerSaveByte(channel) == kAwake) {
                resetPowerSave();
                return 2;
            }
            // Four more reads may follow the first, so the fifth one that does not show the
            // transmitter awake ends the cycle.
            if (++m_powerSavePollCount <= 4) {
                m_powerSaveState = 2;
                m_engine.Arm(send, d.powerSaveRead);
                return 0;
            }
            return nextCycle(d.poll);
        }
        // The reported mode is not looked at here, so each cycle takes four replies and the whole
        // transaction sixteen before it gives 2.
        if (++m_powerSavePollCount < 4) {
            m_powerSaveState = 2;
            m_engine.Arm(send, d.powerSaveRead);
            return 0;
        }
        return nextCycle(d.poll);
    }
    // A refusal shares the counter with the completed reads, and a refusal that brings it to 4
    // starts the next cycle.
    if (result == kLinkRefused) {
        if (++m_powerSavePollCount < 4) {
            m_powerSaveState = 2;
            m_engine.Arm(send, wake ? d.powerSaveRead : d.fastPoll);
            return 0;
        }
        return nextCycle(wake ? d.poll : d.fastPoll);
    }
    AppendFailure(TableDestination(kDestReceiverAtIndex), "TX_POWERSAVE_REQUEST");
    resetPowerSave();
    return 1;
}

// Returns the index of the first row whose column 0 equals step, or -1. It looks at no more than
// 282 rows, even when rows is larger.
int CLoadSettings::FindStepRow(const int (*table)[9], int rows, int step)
{
    for (int i = 0; i < rows && i < 282; ++i)
        if (table[i][0] == step)
            return i;
    return -1;
}
