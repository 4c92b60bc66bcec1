/*
 * Plays a two-channel receiver in memory: it answers command packets out of byte arrays that have
 * the same layout as the status reply. answer() picks the channel, handles queries, scans, pairing
 * and delayed commands itself, and passes plain settings to setting(), which reads or writes those
 * arrays. Since statusPayload() copies the same arrays out, a stored setting shows in the next
 * status reply. Status reads also act as the clock: meters, pairing, channel scans and lagging
 * transmitter settings move one step with each read. Spectrum scans run on the steady clock
 * instead, and secure key, group/channel and codec transfers count the reads of their own result
 * commands.
 */
#include "devsim/ReceiverModel.h"

#include "link/CommandTable.h"
#include "model/DeviceCodes.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace devsim {

namespace L = layout;

// The power-save value at which statusPayload() treats the transmitter as asleep and withdraws its
// battery reading.
constexpr std::uint8_t kPowerSaveSleep = 3;

namespace {

std::string defaultVersion(std::uint8_t model)
{
    switch (model) {
    case kModelDezM07C: return "1.29";
    case kModelDezM08C: return "1.09";
    case kModelDezM08CK: return "1.14";
    case kModelDezH07CK: return "1.05";
    }
    return "1.00";
}

// Fills a fixed-width field: the rest is zeroed so that nothing of a longer earlier text remains,
// and text beyond the width is cut. A text of exactly `width` bytes leaves no terminating zero, so
// readers must go by the width.
void putText(std::uint8_t* at, std::size_t width, const std::string& text)
{
    std::memset(at, 0, width);
    std::memcpy(at, text.data(), std::min(width, text.size()));
}

// Copies n bytes starting at `from`. Nothing is checked here, so from + n must stay within N.
template <std::size_t N>
Bytes slice(const std::array<std::uint8_t, N>& a, std::size_t from, std::size_t n)
{
    return Bytes(a.begin() + from, a.begin() + from + n);
}

} // namespace

// Fills in what a configured receiver would report, so that it can be polled at once. Group,
// channel numbers and names are derived from the address, which makes two models with the same
// address and model code start out alike.
ReceiverModel::ReceiverModel(std::uint32_t address, std::uint8_t modelCode, std::string version)
    : DeviceModel(kKindReceiver, address), m_model(modelCode),
      m_version(version.empty() ? defaultVersion(modelCode) : std::move(version))
{
    // A configured receiver of the shipped plan's region (plan::Region).
    destinationCode = plan::destinationOf(modelCode);
    const plan::Placement at = plan::placementOf(address);
    unit[L::unit::Band] = plan::kBand;
    unit[L::unit::AlertFunctions + 2] = 1;
    unit[L::unit::BandBlock] = plan::kBandBlock;
    // One presence bit per channel, both set. statusPayload() clears a silent channel's bit in the
    // reply alone, so this byte keeps both.
    unit[L::unit::ChannelPresence] = 0x03;
    const std::string n = deviceNumber(address);
    setName("RX" + n);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        Channel& c = channels[i];
        c.status[L::status::Group] = at.group;
        // The two channels take neighbouring numbers: with a first channel of 5, the second gets
        // 6.
        writeBe16(&c.status[L::status::ChannelNumber], std::uint16_t(at.firstChannel + i));
        c.status[L::status::EncryptionMode] = 1;
        c.status[L::status::CodecMode] = 1;
        c.status[L::status::Band] = plan::kBand;
        c.status[L::status::AfOutput] = 255;
        c.txStatus[L::txstatus::LinkQuality] = 4;
        // Each transmitter is named after its receiver and channel.
        const std::string tx = "TX" + n + "-" + std::to_string(i + 1);
        putText(&c.txStatus[L::txstatus::Label], 16, tx);
        // LINE (audio type 2), which the type offers: the AF bars light by it.
        c.tx[L::tx::InputLevel] = 0x20;
        c.tx[L::tx::Model] = plan::kTransmitterModel;
        // The low half of this byte is separate from the phantom setting, which TxPhantom keeps in
        // the high half. So 0x01 reads back as phantom 0.
        c.tx[L::tx::PhantomSwitch] = 0x01;
        putText(&c.tx[L::tx::Name], 16, tx);
        putText(&c.tx[L::tx::Version], 4, "0.04");
        writeBe16(&c.tx[L::tx::RfPower], plan::kRfPower);
        c.tx[L::tx::PowerSave] = 1;
        c.info.name = tx;
        // The pairing list offers the channel's own transmitter unless a test puts other names
        // here.
        c.pairingNames = {tx};
        // Batteries between full and three bars (level code 20 would hide them).
        setBattery(int(i), std::uint8_t(3 * ((address + i) % 6)));
    }
}

bool ReceiverModel::extendedStatus() const
{
    if (m_model == kModelDezM08C || m_model == kModelDezM08CK || m_model == kModelDezH07CK)
        return true;
    return m_model == kModelDezM07C && std::strtod(m_version.c_str(), nullptr) >= 1.11 - 1e-9;
}

void ReceiverModel::setBattery(int channel, std::uint8_t level)
{
    std::lock_guard lock(mutex());
    auto& tx = channels[channel].tx;
    tx[L::tx::Battery] = std::uint8_t((tx[L::tx::Battery] & 0xE0) | (level & 0x1F));
    tx[L::tx::BatteryValid] = 1;
}

// The fault is bit 7 alone; the other seven bits of the byte stay as they were.
void ReceiverModel::setPllFault(int channel, bool fault)
{
    std::uint8_t& b = channels[channel].status[L::status::PllStatus];
    b = fault ? std::uint8_t(b | 0x80) : std::uint8_t(b & 0x7F);
}

void ReceiverModel::setName(const std::string& name) { putText(&unit[L::unit::Name], 16, name); }

// Computes the next meter readings from the poll count instead of from random numbers, so a run of
// polls gives the same values each time. The first poll puts channel 0 at RF levels 47 and 45,
// with 47 as the diversity level; both RF levels stay within 40 to 69.
void ReceiverModel::advanceMeters()
{
    // Counted even while the meters are frozen, so after a freeze they go on from the current poll
    // number, not from where they stopped.
    ++m_polls;
    if (metersFrozen)
        return;
    for (int i = 0; i < 2; ++i) {
        Channel& c = channels[i];
        const int t = m_polls;
        const std::uint8_t a = std::uint8_t(40 + (t * 7 + i * 11) % 30);
        const std::uint8_t b = std::uint8_t(40 + (t * 5 + i * 3) % 30);
        const std::uint8_t d = std::max(a, b);
        // The interval since the last poll runs from the previous levels to these.
        const auto extremes = [&](std::size_t level, std::size_t max, std::size_t min, std::uint8_t now) {
            // A stored level of 0 means there was no reading yet. The new level then stands in for
            // it, as the minimum would otherwise start at 0.
            const std::uint8_t before = c.status[level] ? c.status[level] : now;
            c.status[max] = std::max(before, now);
            c.status[min] = std::min(before, now);
            c.status[level] = now;
        };
        extremes(L::status::RfLevelA, L::status::RfMaxA, L::status::RfMinA, a);
        extremes(L::status::RfLevelB, L::status::RfMaxB, L::status::RfMinB, b);
        extremes(L::status::RfLevelDiversity, L::status::RfMaxDiversity, L::status::RfMinDiversity, d);
        // A performer's level: mostly in the upper half of the meter, touching
        // full scale now and then (0 is full scale, larger is quieter).
        const std::uint8_t af = std::uint8_t((t * 5 + i * 11) % 28);
        c.status[L::status::AfLevel] = af;
        c.peak = std::max<std::uint8_t>(af, c.peak > 4 ? std::uint8_t(c.peak - 4) : 0);
        c.status[L::status::AfPeak] = c.peak;
        // A quality word on the meter's scale (3540 best .. 4940 and above poor),
        // mostly good with a short dip now and then.
        const int dip = (t + i * 17) % 97 < 6 ? 1100 : 0;
        writeBe16(&c.status[L::status::MeterWord], std::uint16_t(3540 + (t * 37 + i * 101) % 400 + dip));
    }
}
void ReceiverModel::setTransmitterLink(int channel, bool up)
{
    std::lock_guard lock(mutex());
    linkTransmitter(channels[channel], up);
}

void ReceiverModel::linkAllTransmitters()
{
    std::lock_guard lock(mutex());
    for (Channel& c : channels) {
        linkTransmitter(c, true);
        // Sets bits 7, 6 and 0 and leaves the others, among them bit 1 (power lock) and bit 2
        // (internal SG), which setting() keeps in the same byte.
        c.tx[L::tx::Switches] = std::uint8_t(c.tx[L::tx::Switches] | 0xC1);
    }
}

// Changes all the link bytes together so that a status reply never shows half a link. It takes no
// lock itself: the two public link methods lock before calling it, and pairSelected() reaches it
// from within a status read. RfRemoteState is also what the RfRemote command reads and writes.
void ReceiverModel::linkTransmitter(Channel& c, bool up)
{
    auto& ts = c.txStatus;
    ts[0] = up ? std::uint8_t(ts[0] & 0xF0) : std::uint8_t(ts[0] | 0x01);
    ts[L::txstatus::RfRemoteState] = up ? 1 : 0;
    // A linked transmitter is there and reports its name.
    ts[L::txstatus::Present] = ts[L::txstatus::NameValid] = up ? 1 : 0;
    // The link's two quality bytes: 2 and up is a usable link.
    ts[L::txstatus::LinkLevelA] = ts[L::txstatus::LinkLevelB] = up ? 3 : 0;
}

// The transmitter chosen in a pairing select is the channel's from now on.
void ReceiverModel::pairSelected(Channel& c)
{
    // The selected name is a 16-byte field padded with zeros, so it is cut at the first zero. A
    // name that fills all 16 bytes has none, and substr then takes the whole field.
    const std::string name = c.pairingSelectedName.substr(0, c.pairingSelectedName.find('\0'));
    putText(&c.txStatus[L::txstatus::Label], 16, name);
    putText(&c.tx[L::tx::Name], 16, name);
    // The name is held in three places: the label and the transmitter block go out in the status
    // reply, this one in the TransmitterInfo reply. They must change together or the replies would
    // disagree.
    c.info.name = name;
    c.transmitterPresent = true;
    linkTransmitter(c, true);
}

// Applies transmitter settings that were acknowledged earlier, in the order they came. The number
// with each is the status reads still to go: with a lag of 2 the first read leaves 1 and the
// second applies it and drops it from the queue. A negative number is not counted down, so that
// setting is never taken.
void ReceiverModel::takeTransmitterSettings(Channel& c)
{
    for (auto it = c.txPending.begin(); it != c.txPending.end();) {
        if (it->first < 0 || --it->first > 0) {
            ++it;
            continue;
        }
        setting(it->second, c, true);
        it = c.txPending.erase(it);
    }
}

// Answers a poll for the outcome of a transfer. Before any run it gives the idle bytes; then busy
// {1, 0} for pollsLeft polls; then the scripted end. With two busy polls the third gets the
// result, and so do later ones, as the run is not cleared here.
Bytes ReceiverModel::transferStatus(TransferRun& run, const std::array<std::uint8_t, 2>& idle)
{
    if (!run.running)
        return Bytes(idle.begin(), idle.end());
    if (run.pollsLeft > 0) {
        --run.pollsLeft;
        return Bytes{1, 0};
    }
    return Bytes{run.script.finalBusy, run.script.result};
}

// Builds the reply to a status read after moving the simulated device on by one step, so each call
// changes state. The layout is the unit block, then status, txStatus and tx for each channel; the
// tx block has the same size in the short and the long form.
Bytes ReceiverModel::statusPayload()
{
    advanceMeters();
    updateScanState();
    for (Channel& c : channels) {
        // At 0 no change is waiting, and a negative count stays as it is, so that power-save value
        // is never taken. A lag of 1 takes effect in the very next status reply.
        if (c.powerSavePending > 0 && --c.powerSavePending == 0)
            c.tx[L::tx::PowerSave] = c.powerSaveWanted;
        advanceChannelRuns(c);
        takeTransmitterSettings(c);
        // A sleeping transmitter sends nothing the receiver could report.
        const bool asleep = c.tx[L::tx::PowerSave] == kPowerSaveSleep;
        // The battery flag is changed only when sleep begins or ends. In between, a value set from
        // elsewhere, as by setBattery(), is left alone.
        if (asleep != c.asleep)
            c.tx[L::tx::BatteryValid] = asleep ? 0 : 1;
        c.asleep = asleep;
    }
    const bool ext = extendedStatus();
    Bytes out = slice(unit, 0, ext ? L::unit::Size : L::unit::ShortSize);
    // Done on the outgoing copy, so the channel is present again as soon as silentChannel names
    // neither channel.
    if (silentChannel == 0 || silentChannel == 1)
        out[L::unit::ChannelPresence] = std::uint8_t(out[L::unit::ChannelPresence] & ~(1u << silentChannel));
    for (const Channel& c : channels) {
        const Bytes s = slice(c.status, 0, ext ? L::status::Size : L::status::ShortSize);
        const Bytes ts = slice(c.txStatus, 0, ext ? L::txstatus::Size : L::txstatus::ShortSize);
        out.insert(out.end(), s.begin(), s.end());
        out.insert(out.end(), ts.begin(), ts.end());
        out.insert(out.end(), c.tx.begin(), c.tx.end());
    }
    return out;
}

// One status read further in the channel's scan and pairing select.
void ReceiverModel::advanceChannelRuns(Channel& c)
{
    constexpr std::uint8_t kNormalOperation = 4;
    if (c.scanning) {
        // With scanPollsLeft at 3, three status reads show the scan's mode and the fourth returns
        // to normal operation.
        if (c.scanPollsLeft > 0) {
            --c.scanPollsLeft;
            c.status[L::status::OperatingMode] = c.scanSub;
        } else {
            c.scanning = false;
            c.status[L::status::OperatingMode] = kNormalOperation;
        }
    }
    if (c.pairingSelectLeft > 0)
        --c.pairingSelectLeft;
    // -1 means no selection is waiting. The check follows the countdown, so a count of 1 pairs in
    // this same read, and so does a count of 0 set by a selection without delay.
    if (c.pairingSelectLeft == 0) {
        c.pairingSelectLeft = -1;
        pairSelected(c);
    }
}

// Builds the result of a channel scan or the spectrum data so far. Special values stand in for a
// result: a count of 254 or channel 0xFFFE for a cancelled scan, channel 0xFFFF for no active
// channel, and a lone 255 when there is no spectrum scan to report.
Bytes ReceiverModel::scanReply(const Channel& c, std::uint8_t sub)
{
    if (sub == cmd::scan::ClearChannel && c.scanCancelled)
        return {1, m_scanBand, m_scanGroup, 254};
    if (sub == cmd::scan::ClearChannel && !c.clearScanChannels.empty()) {
        // The list has 48 entries of three bytes whatever the count, so the reply is 148 bytes
        // long. Channels past 48 are left out, and unused entries are zero.
        const std::size_t n = std::min<std::size_t>(48, c.clearScanChannels.size());
        Bytes out{1, m_scanBand, m_scanGroup, std::uint8_t(n)};
        for (std::size_t i = 0; i < 48; ++i) {
            const std::uint16_t ch = i < n ? c.clearScanChannels[i] : 0;
            out.insert(out.end(), {std::uint8_t(ch >> 8), std::uint8_t(ch), std::uint8_t(i < n ? 20 + 2 * i : 0)});
        }
        return out;
    }
    if (sub == cmd::scan::ClearChannel) {
        // Without a prepared list, channels 1 to 48 are made up, with levels that shift from poll
        // to poll. clearScanCount goes out as the count, but all 48 entries are sent.
        Bytes out{1, m_scanBand, m_scanGroup, clearScanCount};
        for (int i = 0; i < 48; ++i) {
            out.push_back(0);
            out.push_back(std::uint8_t(i + 1));
            out.push_back(std::uint8_t((i * 37 + m_polls) % 60));
        }
        return out;
    }
    if (sub == cmd::scan::ActiveChannel) {
        std::uint8_t group = m_scanGroup;
        std::uint16_t ch = 0xFFFF;
        // The order decides: a cancelled scan hides a prepared result, and a prepared result comes
        // before the channel's own transmitter. Only the last case replaces the scanned group with
        // the channel's own.
        if (c.scanCancelled) {
            ch = 0xFFFE;
        } else if (c.activeScanResult) {
            ch = *c.activeScanResult;
        } else if (c.transmitterPresent) {
            group = c.status[L::status::Group];
            ch = readBe16(&c.status[L::status::ChannelNumber]);
        }
        return {2, m_scanBand, group, std::uint8_t(ch >> 8), std::uint8_t(ch)};
    }
    if (!m_spectrumRunning)
        return {255};
    // Spectrum data: band, group, first channel and index of the last point
    // (big-endian), one level per point measured so far.
    const int points = spectrumMeasured();
    Bytes out{m_scanBand, m_scanGroup, 0, 0, 0, 0};
    if (points == 0) {
        writeBe16(&out[2], 0xFFFF); // nothing measured yet: the program ignores it
        out.push_back(0);
        return out;
    }
    writeBe16(&out[2], m_spectrumStart);
    writeBe16(&out[4], std::uint16_t(points - 1));
    for (int i = 0; i < points; ++i)
        out.push_back(rf ? rf->levelAt(rf->frequencyOf(m_scanBand, m_scanGroup, i)) : 0);
    return out;
}

namespace {
std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// The number of points grows evenly over scanMs. For channels 1 to 200 and a scanMs of 1000, 250
// ms after the start gives 50 points. An end below the start gives 0, more than 1000 points are
// cut to 1000, and a scanMs of 0 or less has them all ready at once.
int ReceiverModel::spectrumMeasured() const
{
    const int total = std::clamp(int(m_spectrumEnd) - int(m_spectrumStart) + 1, 0, 1000);
    if (scanMs <= 0)
        return total;
    const std::int64_t elapsed = nowMs() - m_spectrumStartMs;
    return int(std::min<std::int64_t>(total, elapsed * total / scanMs));
}

// Looks at the channel that last started a spectrum scan; 3 is the state which that start puts in
// status byte 2.
bool ReceiverModel::spectrumScanRunning() const
{
    std::lock_guard lock(mutex());
    return channels[std::size_t(m_spectrumChannel)].status[2] == 3;
}

// Ends the spectrum state once the scan was stopped or its time is up, unless it is held by
// m_spectrumStuck. m_spectrumRunning stays true when the time runs out, so the finished data can
// still be fetched.
void ReceiverModel::updateScanState()
{
    for (Channel& c : channels)
        if (c.status[2] == 3 && !m_spectrumStuck && (!m_spectrumRunning || nowMs() - m_spectrumStartMs >= scanMs))
            c.status[2] = 0;
}

// Returns the reply payload, or nothing to refuse the request. Mode 1 is a set and other modes are
// treated as a get. Channel 2 is the second channel; any other number, 0 for the unit included,
// uses the first.
std::optional<Bytes> ReceiverModel::answer(const DevicePacket& r)
{
    const bool isSet = r.mode == 1;
    Channel& c = channels[r.channel == 2 ? 1 : 0];
    const Bytes& p = r.payload;
    if (isSet) {
        // A command listed here is echoed as if it had been accepted, but nothing is stored, so a
        // later read still shows the old value.
        const auto& ignored = r.channel == 0 ? unitSetsNotTaken : c.setsNotTaken;
        if (std::find(ignored.begin(), ignored.end(), r.command) != ignored.end())
            return p;
    }
    switch (r.command) {
    // A nonzero reportedModel changes just this answer; the status form and the search reply still
    // go by m_model.
    case cmd::ModelCode: return Bytes{reportedModel ? reportedModel : m_model};
    case cmd::Version: {
        Bytes v(8, 0);
        std::copy_n(m_version.begin(), std::min<std::size_t>(8, m_version.size()), v.begin());
        return v;
    }
    case cmd::Destination: return Bytes{destinationCode};
    case cmd::ChannelRead: return Bytes(c.readBlock.begin(), c.readBlock.end());
    case cmd::Connect:
    case cmd::Search: {
        Bytes out;
        putAddress(out, address());
        if (r.command == cmd::Search)
            out.push_back(m_model);
        return out;
    }
    case cmd::PreConnect: return Bytes{preConnectModel ? preConnectModel : m_model};
    case cmd::Status: return statusPayload();
    case cmd::CustomPlanCheck: return customPlan;
    case cmd::CustomListHeader: return Bytes{listCount, std::uint8_t(listValue >> 8), std::uint8_t(listValue)};
    case cmd::CustomListEntry: return Bytes{0};
    case cmd::Scan:
        if (!isSet) {
            const std::uint8_t sub = p.empty() ? 0 : p[0];
            if (sub != cmd::scan::ClearChannel && sub != cmd::scan::ActiveChannel && sub != cmd::scan::SpectrumData)
                return std::nullopt;
            return scanReply(c, sub);
        }
        if (p.empty())
            return std::nullopt;
        switch (p[0]) {
        case cmd::scan::ClearChannel:
        case cmd::scan::ActiveChannel:
        case cmd::scan::Stop:
            if (p.size() != 4)
                return std::nullopt;
            m_scanBand = p[2];
            m_scanGroup = p[3];
            if (p[0] == cmd::scan::Stop) {
                m_spectrumRunning = false;
                // Must be settled before updateScanState() runs, which would otherwise clear the
                // state that is meant to stay. It also has to look at the state while that is
                // still 3.
                m_spectrumStuck = scanStaysAfterAbort && c.status[2] == 3;
                updateScanState();
                // scanSub keeps its value after a scan ends, so a stop that comes later still
                // turns the result into the cancelled reply. Starting a new scan lifts that.
                if (c.scanning || c.scanSub != 0) {
                    c.scanning = false;
                    c.scanCancelled = true;
                    c.status[L::status::OperatingMode] = 4;
                }
            } else {
                c.scanning = true;
                c.scanCancelled = false;
                c.scanSub = p[0];
                c.scanPollsLeft = c.scanPolls;
                c.status[L::status::OperatingMode] = p[0];
            }
            return p;
        case cmd::scan::Spectrum:
            if (p.size() != 8)
                return std::nullopt;
            m_scanBand = p[2];
            m_scanGroup = p[3];
            m_spectrumStart = readBe16(&p[4]);
            m_spectrumEnd = readBe16(&p[6]);
            m_spectrumRunning = true;
            m_spectrumStuck = false;
            m_spectrumStartMs = nowMs();
            m_spectrumChannel = r.channel == 2 ? 1 : 0;
            // With a scanMs of 0 the state is never entered, and the data is complete from the
            // first read.
            if (scanMs > 0)
                c.status[2] = 3;
            return p;
        case cmd::scan::Five: return p;
        }
        return std::nullopt;
    case cmd::SecureKey:
        if (!isSet)
            return Bytes{secureKeyMode};
        if (p.size() != 1 || (p[0] != 1 && p[0] != 2))
            return std::nullopt;
        secureKeyMode = p[0];
        // The mode is one value for the whole unit, but the run belongs to the addressed channel.
        // Its busy polls are copied from the script afterwards, and SecureKeyStatus counts them
        // down.
        c.secureKeyRun = {true, 0, p[0] == 1 ? c.secureKeyStart : c.secureKeyStop};
        c.secureKeyRun.pollsLeft = c.secureKeyRun.script.busyPolls;
        return p;
    case cmd::SecureKeyStatus: return transferStatus(c.secureKeyRun, c.secureKeyStatus);
    case cmd::PairingList: {
        ++c.pairingListReads;
        // Takes the channel out of its remote state after this many list reads; a negative value
        // switches this off.
        if (c.pairingLeaveAfterReads >= 0 && c.pairingListReads >= c.pairingLeaveAfterReads)
            c.txStatus[L::txstatus::RfRemoteState] = 0;
        // With a delay of 2 the first two reads get an empty list, or a refusal if so configured,
        // and the third gets the names.
        const bool ready = c.pairingListReads > c.pairingListDelay;
        if (!ready && c.pairingRefusedUntilReady)
            return std::nullopt;
        static const std::vector<std::string> none;
        const std::vector<std::string>& names = ready ? c.pairingNames : none;
        Bytes out{std::uint8_t(names.size())};
        for (const std::string& n : names) {
            Bytes field(16, 0);
            std::copy_n(n.begin(), std::min<std::size_t>(16, n.size()), field.begin());
            out.insert(out.end(), field.begin(), field.end());
        }
        return out;
    }
    // The power and LCF lists are each preceded by their count, so the fields behind them move
    // with the list lengths. The last 20 bytes are fixed: 16 for the name and 4 for the version.
    case cmd::TransmitterInfo: {
        const TransmitterInfo& i = c.info;
        Bytes out{std::uint8_t(c.transmitterPresent ? 1 : 0), std::uint8_t(i.rfPower.size())};
        for (std::uint16_t w : i.rfPower) {
            out.push_back(std::uint8_t(w >> 8));
            out.push_back(std::uint8_t(w));
        }
        out.insert(out.end(), {i.inputLevel, i.attStep, i.attMax, i.attMin, std::uint8_t(i.lcf.size())});
        out.insert(out.end(), i.lcf.begin(), i.lcf.end());
        out.push_back(i.phantom);
        Bytes text(20, 0);
        std::copy_n(i.name.begin(), std::min<std::size_t>(16, i.name.size()), text.begin());
        std::copy_n(i.version.begin(), std::min<std::size_t>(4, i.version.size()), text.begin() + 16);
        out.insert(out.end(), text.begin(), text.end());
        return out;
    }
    case cmd::PairingSelect:
        if (isSet) {
            if (p.size() != 17)
                return std::nullopt;
            c.pairingSelection = p[0];
            c.pairingSelectedName.assign(reinterpret_cast<const char*>(&p[1]), 16);
            // The choice is acknowledged now, but the transmitter becomes the channel's own only
            // when advanceChannelRuns() has counted this down in status reads.
            c.pairingSelectLeft = c.pairingSelectPolls;
            c.pairingResult.fill(0);
            c.pairingResult[0] = 1;
            c.pairingResult[1] = p[0];
            std::copy_n(&p[1], 16, &c.pairingResult[2]);
        }
        return Bytes(c.pairingResult.begin(), c.pairingResult.end());
    case cmd::TxPowerSave:
    case cmd::TxRfPower:
    case cmd::TxLcf:
    case cmd::TxPhantom:
    case cmd::TxAtt:
    case cmd::TxName:
    case cmd::TxInputLevel:
    case cmd::TxTimeReset:
    case cmd::TxInternalSg:
    case cmd::TxPowerLock:
        // Checked before the lags, so a refused request is neither queued nor stored. The count is
        // shared by both channels.
        if (r.command == cmd::TxPowerSave && isSet && powerSaveBusyReplies > 0) {
            --powerSaveBusyReplies;
            return std::nullopt; // refused: busy
        }
        // This covers power save too, so powerSaveLag has an effect only while txLag is 0.
        if (isSet && c.txLag != 0) {
            // Acknowledged now, taken over the air later (or never).
            c.txPending.emplace_back(c.txLag, r);
            return p;
        }
        if (r.command != cmd::TxPowerSave)
            return setting(r, c, isSet);
        if (isSet && c.powerSaveLag != 0 && p.size() == 1) {
            // Acknowledged at once, taken later (or never).
            c.powerSaveWanted = p[0];
            c.powerSavePending = c.powerSaveLag;
            return p;
        }
        return setting(r, c, isSet);
    case cmd::TxGroupChannelResult: return transferStatus(c.gpChRun, c.gpChResult);
    case cmd::RfRemote:
        // A new pairing scan starts its detected list afresh.
        if (isSet && p.size() == 1 && p[0] == 2)
            c.pairingListReads = 0;
        return setting(r, c, isSet);
    case cmd::TxCodecResult: return transferStatus(c.codecRun, c.codecResult);
    default: return setting(r, c, isSet);
    }
}

// Settings the device keeps: a set stores the payload and echoes it; a get
// reports the same bytes.
std::optional<Bytes> ReceiverModel::setting(const DevicePacket& r, Channel& c, bool isSet)
{
    const Bytes& p = r.payload;
    // Where the value lives and how wide it is.
    std::uint8_t* at = nullptr;
    // Settings that fill whole bytes need just a place and a width; one piece of code below then
    // serves them all. A command that finds no place here goes on to the packed values and
    // actions.
    std::size_t width = 1;
    switch (r.command) {
    case cmd::Band:
        // On models with one band for the unit, a band set on either channel changes both.
        at = (r.channel == 0 || hasUnitBand(m_model)) ? &unit[L::unit::Band] : &c.status[L::status::Band];
        break;
    case cmd::AntAtt: at = &unit[L::unit::AntAttA]; width = 2; break;
    case cmd::AntDcOutput: at = &unit[L::unit::AntDcOutput]; break;
    case cmd::DelayAdjust: at = &unit[L::unit::DelayAdjust]; break;
    case cmd::ReceiverName: at = &unit[L::unit::Name]; width = 16; break;
    case cmd::BandBlock: at = &unit[L::unit::BandBlock]; break;
    case cmd::QlSensitivity: at = &unit[L::unit::QlSensitivity]; break;
    case cmd::EncryptionMode: at = &c.status[L::status::EncryptionMode]; break;
    case cmd::EncryptionPassword: at = &c.status[L::status::Password]; width = 8; break;
    case cmd::BalOutLevel: at = &c.status[L::status::BalOutLevel]; break;
    case cmd::UnbalOutAtt: at = &c.status[L::status::UnbalOutAtt]; break;
    case cmd::GroundLift: at = &c.status[L::status::GroundLift]; break;
    case cmd::CodecMode: at = &c.status[L::status::CodecMode]; break;
    case cmd::AfOutput: at = &c.status[L::status::AfOutput]; break;
    case cmd::RfRemote: at = &c.txStatus[L::txstatus::RfRemoteState]; break;
    case cmd::TxPowerSave: at = &c.tx[L::tx::PowerSave]; break;
    case cmd::TxRfPower: at = &c.tx[L::tx::RfPower]; width = 2; break;
    case cmd::TxLcf: at = &c.tx[L::tx::Lcf]; break;
    case cmd::TxAtt: at = &c.tx[L::tx::Att]; break;
    case cmd::TxName: at = &c.tx[L::tx::Name]; width = 16; break;
    default: break;
    }
    if (at) {
        if (!isSet)
            return Bytes(at, at + width);
        // A payload of the wrong length is refused before anything is written, so the old value
        // stays whole.
        if (p.size() != width)
            return std::nullopt;
        std::copy(p.begin(), p.end(), at);
        return p;
    }

    // Values packed into part of a byte, and actions.
    std::uint8_t& sync = unit[L::unit::SyncSource];
    std::uint8_t& phantom = c.tx[L::tx::PhantomSwitch];
    std::uint8_t& input = c.tx[L::tx::InputLevel];
    std::uint8_t& sw = c.tx[L::tx::Switches];
    // Handles values of one byte that share their byte with others: a get returns `current`, and a
    // set must carry exactly one byte, which `apply` merges in.
    auto one = [&](auto apply, std::uint8_t current) -> std::optional<Bytes> {
        if (!isSet)
            return Bytes{current};
        if (p.size() != 1)
            return std::nullopt;
        apply(p[0]);
        return p;
    };
    switch (r.command) {
    case cmd::SyncSource:
        return one([&](std::uint8_t v) { sync = std::uint8_t((sync & 0xF0) | (v & 0x0F)); }, std::uint8_t(sync & 0x0F));
    case cmd::TxPhantom:
        // The value sits in the high half and the low half is kept: setting 1 turns 0x01 into
        // 0x11, which reads back as 1. Bits of the value above the low four are lost in the shift.
        return one([&](std::uint8_t v) { phantom = std::uint8_t((phantom & 0x0F) | (v << 4)); }, std::uint8_t(phantom >> 4));
    case cmd::TxInputLevel:
        return one([&](std::uint8_t v) { input = std::uint8_t((input & 0x0F) | (v << 4)); }, std::uint8_t(input >> 4));
    case cmd::TxInternalSg:
        // Just the lowest bit of the value counts, stored as bit 2; the power lock below does the
        // same with bit 1 of this byte.
        return one([&](std::uint8_t v) { sw = std::uint8_t((sw & ~0x04) | ((v & 1) << 2)); }, std::uint8_t((sw >> 2) & 1));
    case cmd::TxPowerLock:
        return one([&](std::uint8_t v) { sw = std::uint8_t((sw & ~0x02) | ((v & 1) << 1)); }, std::uint8_t((sw >> 1) & 1));
    case cmd::AlertFunctions:
        if (!isSet)
            return Bytes(&unit[L::unit::AlertFunctions], &unit[L::unit::AlertFunctions] + 8);
        // A set carries 20 bytes, of which the first 8 are stored, while a get returns those 8
        // alone. The echo still has all 20.
        if (p.size() != 20)
            return std::nullopt;
        std::copy_n(p.begin(), 8, &unit[L::unit::AlertFunctions]);
        return p;
    case cmd::GroupChannel: {
        // The band goes where the Band command keeps it for a channel, so both commands report the
        // same value.
        std::uint8_t& band = hasUnitBand(m_model) ? unit[L::unit::Band] : c.status[L::status::Band];
        if (!isSet)
            return Bytes{band, c.status[L::status::Group], c.status[L::status::ChannelNumber],
                         c.status[L::status::ChannelNumber + 1]};
        if (p.size() != 4)
            return std::nullopt;
        band = p[0];
        c.status[L::status::Group] = p[1];
        c.status[L::status::ChannelNumber] = p[2];
        c.status[L::status::ChannelNumber + 1] = p[3];
        return p;
    }
    case cmd::TxSendGroupChannel:
        if (!isSet)
            return std::nullopt;
        // Starts the run that TxGroupChannelResult reports on. The payload is echoed but not
        // stored, and a new send restarts the count even if one is under way.
        c.gpChRun = {true, c.gpChTransfer.busyPolls, c.gpChTransfer};
        return p;
    case cmd::TxSendCodecMode:
        if (!isSet)
            return std::nullopt;
        c.codecRun = {true, c.codecTransfer.busyPolls, c.codecTransfer};
        return p;
    case cmd::TxCommand90:
        return isSet ? std::optional<Bytes>(p) : std::nullopt;
    case cmd::TxTimeReset:
        if (!isSet)
            return std::nullopt;
        c.tx[5] = c.tx[6] = 0;
        return p;
    }
    // Commands that are not known here are refused, for gets and sets alike.
    return std::nullopt;
}

} // namespace devsim
