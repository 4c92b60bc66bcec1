#pragma once
// A scan against the emulator: registered receivers online with their links
// up, a recording scan display, and the scan requests each emulated receiver
// received ("S27", "S18/1", "S37.3/1" for a scan write, "G37.255/1" for a read),
// status polls and channel reads left out.
#include "devices/SequenceFixture.h"
#include "model/DataManager.h"
#include "spectrum/SpectrumScanSequence.h"

#include <QtEndian>

#include <memory>
#include <string>
#include <vector>

namespace scantest {

using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

struct RecordingDisplay : SpectrumScanDisplay {
    std::vector<QString> statuses;
    std::vector<std::pair<int, int>> progress;
    std::vector<std::tuple<std::uint32_t, int, int, int>> written;
    bool buttonEnabled = true;
    int cleared = 0;
    int finished = 0;

    void ScanStatus(const QString& text) override
    {
        if (statuses.empty() || statuses.back() != text)
            statuses.push_back(text);
    }
    void ScanProgress(int position, int maximum, bool) override { progress.emplace_back(position, maximum); }
    void ScanButtonEnabled(bool enabled) override { buttonEnabled = enabled; }
    void ScanWindowWritten(std::uint32_t address, std::uint8_t band, std::uint8_t group, int count) override
    {
        written.emplace_back(address, band, group, count);
    }
    void ScanWindowsCleared() override { ++cleared; }
    void ScanFinished() override { ++finished; }
};

// The requests that matter to a scan (status polls left out).
inline std::vector<std::string> scanRequests(const devsim::NetEmulator& emu, std::uint32_t hostAddress)
{
    std::vector<std::string> out;
    for (const devsim::ReceivedFrame& f : emu.frames(hostAddress)) {
        if (f.bytes.size() < kPacketOverhead || f.bytes[4] == cmd::Status || f.bytes[4] == cmd::ChannelRead)
            continue;
        std::string s = (f.bytes[3] == 1 ? "S" : "G") + std::to_string(f.bytes[4]);
        if (f.bytes[4] == cmd::Scan && f.bytes.size() > kPacketOverhead)
            s += "." + std::to_string(f.bytes[7]);
        if (f.bytes[2] != 0)
            s += "/" + std::to_string(f.bytes[2]);
        out.push_back(s);
    }
    return out;
}

inline std::vector<std::string> without(std::vector<std::string> v, const std::string& what)
{
    std::erase(v, what);
    return v;
}

class ScanTest : public seqtest::SequenceTest {
protected:
    RecordingDisplay display;
    std::unique_ptr<SpectrumScanSequence> sequence;

    void TearDown() override
    {
        sequence.reset();
        SequenceTest::TearDown();
    }

    // A receiver registered and online, its emulated device scanning in `scanMs`.
    devsim::ReceiverModel& receiver(std::uint32_t hostAddress, std::uint8_t model, int scanMs = 0)
    {
        devsim::ReceiverModel& r = emu.addReceiver(hostAddress, model);
        r.scanMs = scanMs;
        addReceiver(hostAddress, model);
        return r;
    }
    void online()
    {
        goOnline();
        frame->online = true;
        for (std::uint32_t a : g_receiverIps)
            if (CMMSocket* s = frame->sockets.FindReceiverSocket(a))
                s->SetLinkLost(false);
        // Plain online operation: the connect sequence is over.
        frame->host.linkFlags.devicesConnected = false;
        frame->host.linkFlags.onlineProcRunning = false;
        // The records hold what the devices report before a scan saves them.
        frame->SetStatusPolling(1);
        for (int i = 0; i < g_receiverCount; ++i) {
            const std::uint32_t host = qFromBigEndian(g_receiverIps[i]);
            ASSERT_TRUE(waitFor([&] { return emu.frames(host, cmd::Status).size() >= 2; })) << host;
        }
        linktest::pumpFor(100);
    }
    ReceiverRecord& record(std::uint32_t hostAddress) { return *frame->data.Devices().FindReceiver(net(hostAddress)); }
    ChannelRecord& channel(std::uint32_t hostAddress, int ch)
    {
        return *frame->data.Devices().FindChannel(record(hostAddress).channelIds[ch - 1]);
    }
    // The transmitter of a channel answers remote power-save requests, as the
    // device reports it.
    void transmitterReady(std::uint32_t hostAddress, int ch)
    {
        static_cast<devsim::ReceiverModel*>(emu.find(hostAddress))->setTransmitterLink(ch - 1, true);
        ASSERT_TRUE(waitFor([&] { return channel(hostAddress, ch).transmitterStatus.rfRemoteState == 1; }));
    }

    // One scan window of band 11 (block 1), group `group`, channels 0..23.
    ScanTargetEntry target(std::uint32_t hostAddress, std::uint8_t group = 1, std::uint8_t repeat = 1)
    {
        ScanTargetEntry e;
        e.address = net(hostAddress);
        e.repeatCount = repeat;
        e.bandBlock = 1;
        e.band = 11;
        e.scanWriteFlag = 1;
        e.group = group;
        e.firstChannel = 0;
        e.lastChannel = 23;
        const ReceiverRecord& rx = record(hostAddress);
        e.savedBand = rx.receiverBlock.band;
        e.savedBandBlock = rx.receiverBlock.bandBlock;
        for (int ch = 1; ch <= 2; ++ch) {
            const ChannelRecord& c = channel(hostAddress, ch);
            (ch == 1 ? e.savedBandCh1 : e.savedBandCh2) = c.channelStatus.band;
            (ch == 1 ? e.savedGroupCh1 : e.savedGroupCh2) = c.channelStatus.group;
            (ch == 1 ? e.savedChannelCh1 : e.savedChannelCh2) = c.channelStatus.channelNumber;
            (ch == 1 ? e.savedCodecCh1 : e.savedCodecCh2) = c.channelStatus.codecMode;
        }
        return e;
    }

    void run(std::vector<ScanTargetEntry> targets, bool sleep = false,
             SpectrumScanSequence::Kind kind = SpectrumScanSequence::Kind::Analyzer)
    {
        sequence = std::make_unique<SpectrumScanSequence>(kind, *frame, display);
        sequence->Begin(std::move(targets), sleep);
    }
    bool finished(int ms = 30000)
    {
        return waitFor([&] { return display.finished > 0; }, ms);
    }
};

} // namespace scantest
