#pragma once
// Whole all-devices and selected-devices loads against in-process emulated
// devices whose stored configuration starts equal to what they report.
#include "LoadFixture.h"

#include "controls/LogMessage.h"
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadCommandTable.h"
#include "loadsettings/LoadDelays.h"

#include <algorithm>
#include <cstring>

namespace loadtest {

class AllDevicesTest : public LoadTest {
protected:
    LoadDelays saved;

    void SetUp() override
    {
        LoadTest::SetUp();
        frame.host.linkFlags.loadingSettings = true;
        saved = loadDelays();
    }
    void TearDown() override
    {
        loadDelays() = saved;
        LoadTest::TearDown();
    }

    // A portable receiver in slot `slot` of `zq`, registered and served by the slot's model.
    devsim::ReceiverModel& addPortable(devsim::BaseUnitModel& zq, std::uint32_t zqAddress, int slot,
                                       std::uint32_t hostAddress)
    {
        zq.setSlot(slot, hostAddress);
        devsim::ReceiverModel& model = *zq.slot(slot);
        ReceiverRecord* rx = frame.data.RegisterReceiver(net(hostAddress), nextChannelId);
        rx->modelCode = kModelDezH07CK;
        rx->housedInBaseUnit = 1;
        AddDeviceAddress(kAddressReceiver, net(hostAddress));
        frame.receiverSockets[net(hostAddress)] =
            std::make_unique<InProcessSocket>(frame.data, frame.host, model, net(hostAddress));
        BaseUnitRecord& z = *frame.data.Devices().FindBaseUnit(net(zqAddress));
        z.slotAddresses[slot] = net(hostAddress);
        z.slotUsed[slot] = 1;
        return model;
    }

    // The stored configuration becomes what every device reports now.
    void seedFromDevices()
    {
        auto d = makeDialog();
        for (int i = 0; i < g_receiverCount; ++i) {
            d->run().At().TakeReceiver(i);
            for (int c : {kLcModelCode, kLcVersion, kLcDestination, kLcStatus})
                d->run().SendTableRequest(c, kDestReceiver, true, 0);
        }
        for (int j = 0; j < g_baseUnitCount; ++j) {
            d->run().At().TakeReceiver(j);
            for (int c : {kLcZqModelCode, kLcZqVersion, kLcZqStatus})
                d->run().SendTableRequest(c, kDestBaseUnit, true, 0);
        }
        // Each channel's stored transmitter type is the one its transmitter reports.
        for (auto& r : receivers) {
            ReceiverRecord* rx = frame.data.Devices().FindReceiver(net(r->address()));
            for (int c = 0; rx && c < 2; ++c) {
                const devsim::ReceiverModel::TransmitterInfo& i = r->channels[std::size_t(c)].info;
                TransmitterTypeBlock& t = frame.data.Devices().FindChannel(rx->channelIds[c])->transmitterType;
                t.rfPowerCount = std::uint8_t(i.rfPower.size());
                t.rfPowerEntries = i.rfPower;
                t.inputLevel = i.inputLevel;
                t.attStep = i.attStep;
                t.attMax = i.attMax;
                t.attMin = i.attMin;
                t.lcfCount = std::uint8_t(i.lcf.size());
                t.lcfEntries = i.lcf;
                t.phantom = (i.phantom == 2 || i.phantom == 3) ? 2 : 0;
            }
            r->clearRequests();
        }
        for (auto& z : baseUnits) {
            z->clearRequests();
            for (int s = 0; s < 3; ++s)
                if (z->slot(s))
                    z->slot(s)->clearRequests();
        }
    }

    // Starts `d` and advances the clock until it ends (at most `limitMs`).
    void runToEnd(CLoadSettings& d, int limitMs = 2000000)
    {
        d.OnInitDialog();
        for (int i = 0; i < limitMs && d.result() == 0; ++i)
            clock.advance(1);
        ASSERT_NE(d.result(), 0) << "the run did not end";
    }
    // Runs a whole load in `mode` to its end; the dialog stays for inspection.
    CLoadSettings& run(int mode, LoadStepHandler handler = DefaultLoadSequences().allDevices)
    {
        frame.loadMode = mode;
        m_run = makeDialog(handler);
        runToEnd(*m_run);
        return *m_run;
    }
    std::string lastBox() const
    {
        const auto texts = boxTexts();
        return texts.empty() ? std::string() : texts.back().toStdString();
    }
    static bool has(const std::vector<std::string>& frames, const std::string& f)
    {
        return std::find(frames.begin(), frames.end(), f) != frames.end();
    }
    static int count(const std::vector<std::string>& frames, const std::string& f)
    {
        return int(std::count(frames.begin(), frames.end(), f));
    }
    // Frames that are settings (sets other than connect).
    static std::vector<std::string> settingsSent(const devsim::DeviceModel& m)
    {
        std::vector<std::string> out;
        for (const std::string& f : framesOf(m))
            if (f[0] == 'S' && f != "S11" && f != "S12")
                out.push_back(f);
        return out;
    }

    std::unique_ptr<CLoadSettings> m_run;
};

} // namespace loadtest
