#pragma once
// Every model test starts from a fresh program state: region 1, offline, no
// registered addresses, model tables and online table as at start. The
// host answers for the program; data managers of a test are handed it.
#include "common/RecordingModelHost.h"
#include "model/AddressTables.h"
#include "model/ModelTables.h"
#include "model/TransmitterTypes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    void reset()
    {
        host = RecordingModelHost{};
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        ResetModelTables();
        g_onlineTransmitterTypes.clear();
    }

    void setRegion(int region) { host.region = region; }
    void setOnline(bool online) { host.isOnline = online; }

    // 192.168.0.n in network order.
    static std::uint32_t ip(int n) { return htonl(0xC0A80000u | std::uint32_t(n)); }

    RecordingModelHost host;
};
