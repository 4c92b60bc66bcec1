#pragma once
// A device frame over the emulator: devices registered as the operator
// would, the link's mode flags of a switch to online, the region's shipped
// channel plan, and the requests each emulated device received, in order.
#include "RegistrationFixture.h"
#include "common/DeviceRequests.h"

#include "devices/DeviceProcessDialog.h"
#include "devsim/NetEmulator.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "platform/DatabaseConnection.h"

#include <QCoreApplication>

#include <string>

namespace seqtest {

using devsim::ipv4;
using linktest::net;
using linktest::waitFor;

using devtest::requestsOf;

// Runs device-process dialogs to their end; message boxes are answered OK.
inline int runProcessDialogs(QDialog& d)
{
    return dynamic_cast<DeviceProcessDialog*>(&d) ? d.exec() : 1;
}

class SequenceTest : public regtest::RegistrationTest {
protected:
    devsim::NetEmulator emu;

    void SetUp() override
    {
        RegistrationTest::SetUp();
        script.emplace(runProcessDialogs);
        g_networkTimeout = linktest::kUnreachedTimeoutMs;
        g_retryCount = 1;
        platform::DatabaseConnection plan;
        plan.open(QCoreApplication::applicationDirPath() + QStringLiteral("/ChpDB_Japan.mdb"));
        frame->data.ChannelPlan().LoadChannelPlan(plan);
    }
    void TearDown() override
    {
        frame.reset(); // socket windows close before the emulator stops
        emu.stop();
        RegistrationTest::TearDown();
    }

    // Registered offline, as the operator's add does; served by the emulator.
    void addReceiver(std::uint32_t hostAddress, std::uint8_t model)
    {
        if (!emu.find(hostAddress))
            emu.addReceiver(hostAddress, model);
        ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterReceiver(net(hostAddress), false, model));
    }
    void addBaseUnit(std::uint32_t hostAddress, std::array<std::uint32_t, 3> slotList)
    {
        emu.addBaseUnit(hostAddress, slotList);
        BaseUnitSlotEntry entries[3];
        for (int i = 0; i < 3; ++i) {
            entries[i] = {slotList[i] != 0, slotList[i]};
            // The add dialog registers the slot receivers first.
            if (slotList[i]) {
                ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterReceiver(net(slotList[i])));
            }
        }
        ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterBaseUnit(net(hostAddress), entries));
    }
    void addRemoteUnit(std::uint32_t hostAddress)
    {
        emu.addRemoteUnit(hostAddress);
        ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterRemoteUnit(net(hostAddress)));
    }

    // The flags of the switch to online, then the emulator on the network.
    void goOnline()
    {
        std::string error;
        ASSERT_TRUE(emu.start(&error)) << error;
        frame->online = true;
        frame->host.linkFlags.online = true;
        frame->host.linkFlags.devicesConnected = true;
        frame->host.linkFlags.onlineProcRunning = true;
    }
};

} // namespace seqtest
