/*
 * Drives device registration against real tables, records and socket windows, with recorders in
 * place of the user interface. A test takes a DeviceRegistration from the fixture, bound to the
 * current frame and calling dialog; registration reaches data, sockets and windows through the
 * frame's getters, and the test then reads what arrived. The address tables, their counts and the
 * procedure flags are globals that outlive a frame. SetUp clears them but leaves the frame alone,
 * so a test that loops over cases calls SetUp again, builds a new frame and only then asks for a
 * registration.
 */
#pragma once
// A device frame over a real data manager and socket manager, with windows
// that record what they are told, and a calling dialog that records being
// cancelled and the add checks it ran. No socket is opened.
#include "config/Config.h"
#include "controls/LogMessage.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceRegistration.h"
#include "devices/ProcedureFlags.h"
#include "link/FakeLinkHost.h"
#include "link/LinkFixture.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/ModalSeam.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace regtest {

using linktest::Recorder;

// Also keeps the address changes and log texts it is told.
class Window : public Recorder {
public:
    std::vector<AddressChange> changes;
    std::vector<std::pair<QString, QString>> logTexts; // title, text

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        // The payload is copied while the message is being handled, so a test can read it later;
        // the base class then records the message itself.
        if (const auto* change = m.payloadAs<AddressChange>())
            changes.push_back(*change);
        if (const auto* log = m.payloadAs<LogMessageText>())
            logTexts.emplace_back(log->device, log->message);
        return Recorder::onMessage(m);
    }
};

class TestFrame : public DeviceFrame {
public:
    FakeLinkHost host;
    CDataManager data;
    CMSocketManager sockets{host};
    Window deviceList, statusViewer, recorder, messageLog;
    bool online = false;
    int onlineCommands = 0;
    DeviceProcessReport report;
    std::vector<std::uint32_t> shownLost;

    // The link host reports online from the start while the frame's own flag starts false, so a
    // test switches registration between offline and online with that one flag.
    TestFrame() { host.linkFlags.online = true; }
    ~TestFrame() override
    {
        // The destructor body runs before the members go, so the socket windows are removed while
        // the host, the data and the recording windows still exist.
        sockets.RemoveAllReceiverSockets();
        sockets.RemoveAllZavSockets();
        sockets.RemoveAllZqSockets();
    }

    // The interface wants a changeable pointer from a const getter, hence the cast; the fixture
    // creates the frame as a non-const object, which keeps writing through it defined.
    CDataManager* GetDataManager() const override { return const_cast<CDataManager*>(&data); }
    CMSocketManager* GetSocketManager() const override { return const_cast<CMSocketManager*>(&sockets); }
    platform::Handle GetDeviceListWnd() const override { return deviceList.handle(); }
    platform::Handle GetStatusViewerWnd() const override { return statusViewer.handle(); }
    platform::Handle GetRecorderFormWnd() const override { return recorder.handle(); }
    bool IsOnline() const override { return online; }
    DeviceProcessReport& GetDeviceProcessReport() override { return report; }
    void ShowDeviceLost(std::uint32_t address) override { shownLost.push_back(address); }
    platform::Handle GetMessageLogWnd() const override { return messageLog.handle(); }
    void OnOnlineMonitoring() override { ++onlineCommands; }
    int takenOffline = 0;
    void TakeOffline() override
    {
        online = false;
        ++takenOffline;
    }
};

class TestCaller : public OperatorAddCaller {
public:
    int cancelled = 0;
    struct Check {
        std::uint32_t address;
        std::optional<BaseUnitRecord> workingCopy;
        std::uint8_t deviceProcessRunning;
    };
    std::vector<Check> checks;
    // Runs inside the check, as the check sequence would.
    std::function<void(std::uint32_t)> during;

    void CloseAsCancelled() override { ++cancelled; }
    void RunAddCheck(std::uint32_t address, const BaseUnitRecord* workingCopy) override
    {
        // The flag and the record are copied at the moment of the call, because the flag is
        // already back at 0 when registration returns.
        checks.push_back({address, workingCopy ? std::optional(*workingCopy) : std::nullopt, g_deviceProcessRunning});
        if (during)
            during(address);
    }
};

// Network-order 10.0.x.y for the n-th test device.
inline std::uint32_t device(int n)
{
    return netAddress(10, 0, n / 250, n % 250 + 1);
}

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetConfiguration();
        ClearDeviceAddresses();
        ResetProcedureFlags();
        g_nextChannelId = 0;
        // A dialog is answered with 1 instead of being run, and a new script starts with an empty
        // list of shown messages.
        script.emplace([](QDialog&) { return 1; });
    }
    void TearDown() override
    {
        frame.reset();
        script.reset();
    }

    DeviceRegistration registration(RegistrationPath path)
    {
        return path == RegistrationPath::ManualAdd ? DeviceRegistration(*frame, caller)
                                                   : DeviceRegistration(*frame, caller, path);
    }

    // Everything registered, to see that a refusal changed nothing.
    struct Snapshot {
        // The address tables are kept entry by entry, so a changed order shows too; sockets and
        // records are compared by number.
        std::vector<std::uint32_t> receivers, remoteUnits, baseUnits;
        std::size_t sockets, receiverRecords, channels, remoteRecords, baseRecords, selections;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const
    {
        return {std::vector<std::uint32_t>(g_receiverIps, g_receiverIps + g_receiverCount),
                std::vector<std::uint32_t>(g_remoteUnitIps, g_remoteUnitIps + g_remoteUnitCount),
                std::vector<std::uint32_t>(g_baseUnitIps, g_baseUnitIps + g_baseUnitCount),
                frame->sockets.ReceiverSockets().size() + frame->sockets.ZavSockets().size()
                    + frame->sockets.ZqSockets().size(),
                frame->data.Devices().Receivers().size(),
                frame->data.Devices().Channels().size(),
                frame->data.Devices().RemoteUnits().size(),
                frame->data.Devices().BaseUnits().size(),
                frame->data.Devices().LoadSelections().size()};
    }
    const std::vector<platform::ShownMessage>& shown() const { return script->messages(); }

    std::unique_ptr<TestFrame> frame = std::make_unique<TestFrame>();
    TestCaller caller;
    std::optional<platform::ModalSeam::Script> script;
};

} // namespace regtest
