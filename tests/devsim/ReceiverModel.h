#pragma once
// An emulated receiver (models 1, 3, 4 and 6): two channels, each with its
// paired transmitter. Keeps every setting it is sent and reports it back in
// its status, with RF levels, AF level and peak that move from poll to poll.
#include "devsim/DeviceModel.h"
#include "devsim/Layout.h"
#include "devsim/RfEnvironment.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace devsim {

// What an emulated receiver is set to out of the box: the shipped channel
// plan of region 1, the program's shipped region (res/db/plan_data.sql,
// res/DOD_AD.ini), with a transmitter type that region ships.
namespace plan {
constexpr std::uint8_t kBand = 11;        // band A1, which every receiver type covers
constexpr std::uint8_t kBandBlock = 101;  // the band block holding it
constexpr int kGroups = 6;                // groups 01-06 of band A1
constexpr int kChannels = 24;             // channels 01-24 of each group
// Destination code by receiver type: type * 16 + 1.
constexpr std::uint8_t destinationOf(std::uint8_t model)
{
    return model == 4 ? 17 : model == 6 ? 33 : 1;
}
// Group and channel pair of a receiver: consecutive addresses take
// consecutive channel pairs, so no two receivers share a frequency.
struct Placement {
    std::uint8_t group;
    std::uint16_t firstChannel; // CH1 on it, CH2 on the next
};
constexpr Placement placementOf(std::uint32_t address)
{
    const int pairs = kChannels / 2;
    const int slot = int(address & 0xFFFF) % (kGroups * pairs);
    return {std::uint8_t(1 + slot / pairs), std::uint16_t(2 * (slot % pairs))};
}
// RUV-F07G: of region 1's types that a transmitter's report of this table
// (res/RUV-F07G_L1.ruv) matches, the program takes the first by file name.
// Set to its top power.
constexpr std::uint8_t kTransmitterModel = 3;
constexpr std::uint16_t kRfPower = 0x400A;
} // namespace plan

class ReceiverModel : public DeviceModel {
public:
    // `version` such as "1.12"; empty takes a current version of the model.
    ReceiverModel(std::uint32_t address, std::uint8_t modelCode, std::string version = {});

    // By default the values of the type the status names (plan::kTransmitterModel).
    struct TransmitterInfo {
        std::vector<std::uint16_t> rfPower{0x1001, 0x400A};
        std::uint8_t inputLevel = 2;
        std::uint8_t attStep = 3;
        std::uint8_t attMax = 21;
        std::uint8_t attMin = 0;
        std::vector<std::uint8_t> lcf{0, 16, 20, 24, 30};
        std::uint8_t phantom = 2;
        // Sent after the type values (the kind byte leads the reply).
        std::string name = "TX-NAME";
        std::string version = "1.00";
    };

    // A run the receiver carries out with its transmitter (S35 starting or
    // stopping the secure key, S88 sending GP/CH): its status get (G38, G89)
    // reports busy for `busyPolls` polls, then {finalBusy, result}.
    struct TransferScript {
        int busyPolls = 0;
        std::uint8_t result = 1;
        std::uint8_t finalBusy = 0;
    };
    struct TransferRun {
        bool running = false;
        int pollsLeft = 0;
        TransferScript script;
    };

    struct Channel {
        std::array<std::uint8_t, layout::status::Size> status{};
        std::array<std::uint8_t, layout::txstatus::Size> txStatus{};
        std::array<std::uint8_t, layout::tx::Size> tx{};
        std::array<std::uint8_t, 6> readBlock{};
        std::array<std::uint8_t, 2> secureKeyStatus{};
        std::array<std::uint8_t, 2> gpChResult{};
        std::array<std::uint8_t, 2> codecResult{};
        std::vector<std::string> pairingNames;     // may exceed 8 to test the reader
        std::array<std::uint8_t, 24> pairingResult{};
        std::uint8_t pairingSelection = 0;
        std::string pairingSelectedName;
        TransmitterInfo info;
        bool transmitterPresent = true;
        std::uint8_t peak = 0;                     // AF peak held over recent polls
        TransferScript secureKeyStart;             // S35 with byte 1
        TransferScript secureKeyStop{0, 3, 0};     // S35 with byte 2
        TransferScript gpChTransfer;               // S88
        TransferRun secureKeyRun, gpChRun;
        // S96 (codec mode to the transmitter): G97 reports busy {1, 0} for
        // `busyPolls` reads, then {finalBusy, result}.
        TransferScript codecTransfer;
        TransferRun codecRun;
        // Test knob: sets of these commands on this channel are acknowledged
        // but not kept (the status goes on reporting the old value).
        std::vector<std::uint8_t> setsNotTaken;
        // Test knob: a power-save set shows in the status only after this many
        // status polls (0 at once, -1 never: the transmitter does not react).
        int powerSaveLag = 0;
        int powerSavePending = 0;                  // polls left before the set value shows
        std::uint8_t powerSaveWanted = 0;

        // Channel scans (S37 sub 1 or 2): the operating-mode byte (status
        // byte 2) shows the scan for `scanPolls` status reads, then 4
        // (normal operation). A stop (sub 4) ends it at once and the result
        // reads as cancelled (0xFFFE, count 254) until the next start.
        int scanPolls = 2;
        // The channel an active scan finds (0xFFFF: nothing detected); unset,
        // the scan finds the channel's own transmitter where it transmits.
        std::optional<std::uint16_t> activeScanResult;
        std::vector<std::uint16_t> clearScanChannels; // set: the clear list, lowest level first
        bool scanning = false;
        bool scanCancelled = false;
        std::uint8_t scanSub = 0;
        int scanPollsLeft = 0;
        // Pairing: after S48 with 2 the detected list (G49) names the
        // transmitters in pairing mode, out of the box the channel's own (as
        // if the operator had done the operation on it); empty, no
        // transmitter answers. It stays empty for `pairingListDelay` reads
        // (refused instead when pairingRefusedUntilReady); after
        // `pairingLeaveAfterReads` reads (-1 never) the receiver leaves the
        // scan (RF remote 0). After S51 the chosen transmitter pairs: after
        // `pairingSelectPolls` status reads (-1 never) the RF remote state is
        // 1 and the channel reports that transmitter, its link up.
        int pairingListDelay = 0;
        bool pairingRefusedUntilReady = false;
        int pairingLeaveAfterReads = -1;
        int pairingSelectPolls = 1;
        int pairingListReads = 0;
        int pairingSelectLeft = -1;
        // Test knob: every transmitter setting (81-95) is acknowledged at
        // once but taken over the air only after this many status polls (0 at
        // once, -1 never), as a transmitter away from its receiver does.
        int txLag = 0;
        std::vector<std::pair<int, DevicePacket>> txPending; // polls left, the set
        bool asleep = false;                       // power save SLEEP: no transmitter data
    };

    std::uint8_t modelCode() const { return m_model; }
    const std::string& version() const { return m_version; }
    void setVersion(const std::string& v) { m_version = v; }
    bool extendedStatus() const;

    // Device state; 16-bit words kept big-endian, as the device sends them.
    std::array<std::uint8_t, layout::unit::Size> unit{};
    std::array<Channel, 2> channels;
    std::uint8_t destinationCode = 1;       // by model, see plan::destinationOf
    std::uint8_t secureKeyMode = 1;
    std::uint8_t preConnectModel = 0;   // 0: report the model code
    std::uint8_t reportedModel = 0;     // command 1 reports this instead of the model code (0: its own)
    Bytes customPlan{0};                 // payload of the command-26 reply
    std::uint8_t listCount = 0;
    std::uint16_t listValue = 0;
    std::uint8_t clearScanCount = 12;    // entries the clear-channel result reports

    // Spectrum scans (command 37, sub-code 3): what the receiver measures, and
    // how long a scan takes; meanwhile the scanned channel's status byte 2
    // reads 3 and a read carries the points measured so far.
    std::shared_ptr<const RfEnvironment> rf = std::make_shared<RfEnvironment>();
    int scanMs = 3000;
    // The next n power-save sets (code 81) are refused as busy.
    int powerSaveBusyReplies = 0;
    // After an abort (sub-code 4) the channel keeps reporting a running scan.
    bool scanStaysAfterAbort = false;
    bool spectrumScanRunning() const;

    // Test knobs.
    // Unit-level sets (channel 0) of these commands are acknowledged but not kept.
    std::vector<std::uint8_t> unitSetsNotTaken;
    // The meters stop moving: RF, AF, AF peak and the meter word stay as set.
    bool metersFrozen = false;
    // This channel (0 or 1; -1 none) is reported absent, so nothing of it
    // reaches the recorder and its seconds go without data.
    int silentChannel = -1;
    void setBattery(int channel, std::uint8_t level);
    void setHardwareAlerts(std::uint8_t bits) { unit[layout::unit::HardwareAlerts] = bits; }
    void setWordSyncLost(bool lost) { unit[layout::unit::WordSyncStatus] = lost ? 1 : 0; }
    void setChannelAlerts(int channel, std::uint8_t bits) { channels[channel].status[layout::status::ChannelAlerts] = bits; }
    void setPllFault(int channel, bool fault);
    void setChannelPresence(std::uint8_t bits) { unit[layout::unit::ChannelPresence] = bits; }
    void setName(const std::string& name);
    // The RF remote link to the channel's transmitter (transmitter status
    // bytes 0 and 2), as the status reports it.
    void setTransmitterLink(int channel, bool up);
    // A system in use: every channel's transmitter linked by RF remote and
    // reporting its switches (bits 6-7), its power switch on.
    void linkAllTransmitters();
    // Reports the band as missing (0) the way the model says it: the unit's band
    // (byte 6) for models 1 and 3, the band block (45) and each channel's band (38)
    // for models 4 and 6; any other value reports that band.
    void setUnitBand(std::uint8_t band) { unit[layout::unit::Band] = band; }
    void setBandBlock(std::uint8_t block) { unit[layout::unit::BandBlock] = block; }
    void setChannelBand(int channel, std::uint8_t band) { channels[channel].status[layout::status::Band] = band; }
    // The channel's pairing state as the status reports it (0 none, 1 linked).
    void setPairingState(int channel, std::uint8_t state)
    {
        std::lock_guard lock(mutex());
        channels[channel].txStatus[layout::txstatus::RfRemoteState] = state;
    }

    // Reading back what was set, in host order.
    std::uint16_t rfPower(int channel) const { return readBe16(&channels[channel].tx[layout::tx::RfPower]); }
    std::uint16_t channelNumber(int channel) const { return readBe16(&channels[channel].status[layout::status::ChannelNumber]); }
    int statusPolls() const { return m_polls; }

protected:
    std::optional<Bytes> answer(const DevicePacket& request) override;

private:
    Bytes statusPayload();
    Bytes scanReply(const Channel& c, std::uint8_t sub);
    void advanceChannelRuns(Channel& c);
    std::optional<Bytes> setting(const DevicePacket& r, Channel& c, bool isSet);
    void takeTransmitterSettings(Channel& c);
    static void linkTransmitter(Channel& c, bool up);
    static void pairSelected(Channel& c);
    void advanceMeters();
    static Bytes transferStatus(TransferRun& run, const std::array<std::uint8_t, 2>& idle);

    std::uint8_t m_model;
    std::string m_version;
    int m_polls = 0;
    // Scan in progress (command 37).
    std::uint8_t m_scanBand = 0, m_scanGroup = 0;
    bool m_spectrumRunning = false;     // a window was written; reads give its points
    bool m_spectrumStuck = false;
    int m_spectrumChannel = 0;          // 0 or 1
    std::int64_t m_spectrumStartMs = 0;
    std::uint16_t m_spectrumStart = 0, m_spectrumEnd = 0;
    int spectrumMeasured() const;       // points measured so far
    void updateScanState();
};

} // namespace devsim
