/*
 * Gives load tests a main frame, in-process device sockets and a gtest fixture that ties them
 * together. The fixture registers a device in the data manager, the address table and the frame's
 * socket map. A dialog's step handler then looks up a LoadSocket there and sends its request to
 * that handle. The device model's reply updates the same records the test inspects, and the
 * socket's LinkState is shared with the dialog through the LoadSocket. Time moves when a test
 * advances the manual clock, so the timer service must be set on the engine before a step is
 * armed.
 */
#pragma once
// The load dialog on a manual clock against emulated devices in this
// process: each socket window builds the request's frame, hands it to a
// device model, parses the reply into the records and answers at once.
#include "link/FakeLinkHost.h"
#include "link/LinkFixture.h"

#include "devices/DeviceFrame.h"
#include "devsim/BaseUnitModel.h"
#include "devsim/ReceiverModel.h"
#include "link/LinkResult.h"
#include "link/PacketBuilder.h"
#include "link/ReplyParser.h"
#include "loadsettings/LoadCheckTable.h"
#include "loadsettings/LoadSettings.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/AddressTables.h"
#include "platform/ModalSeam.h"
#include "platform/TimerService.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <string>

namespace loadtest {

using linktest::net;

class InProcessSocket : public QObject, public platform::MessageTarget {
public:
    // The data manager, host and model are held by reference and must stay alive while requests
    // are handled. The address is in network order, as LoadTest passes net(hostAddress).
    InProcessSocket(CDataManager& data, LinkHost& host, devsim::DeviceModel& model, std::uint32_t address)
        : m_data(data), m_host(host), m_model(model)
    {
        state.address = address;
        state.linkLost = false;
    }
    ~InProcessSocket() override { closeHandle(); }
    LinkState state;
    int requests = 0;

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        const auto* request = m.payloadAs<DeviceRequest>();
        if (m.id != linkmsg::WM_DEVICE_REQUEST || !request)
            return 0;
        // Counted before the model answers, so requests that end in a refusal or a timeout are
        // included, while foreign messages are not.
        ++requests;
        PacketBuilder builder(m_data, state, m_host);
        // The request goes through its encoded bytes, so the real packet builder and reply parser
        // are exercised rather than a shortcut into the records.
        const devsim::Bytes reply = m_model.handle(builder.build(*request).encode());
        int result = kLinkTimeout;
        // The size test must come first because byte 3 holds the mode. An empty reply passes both
        // branches and keeps kLinkTimeout, which is how a silent device is reported.
        if (reply.size() > 3 && reply[3] == devsim::kRefusalMode) {
            result = kLinkRefused;
        } else if (!reply.empty()) {
            ReplyParser parser(m_data, state, m_host);
            const ReplyOutcome outcome = parser.parseFrame(*request, reply);
            // A reply that cannot be read or that belongs to another request becomes a receive
            // failure; the remaining outcomes count as done.
            result = outcome == ReplyOutcome::Malformed || outcome == ReplyOutcome::OtherRequest ? kLinkReceiveFailed
                                                                                                 : kLinkDone;
        }
        // The window to answer travels in the request's wParam. The reply goes out after parsing,
        // so the records are already up to date when the receiver of this message reads them.
        platform::sendMessage(platform::Handle(m.wParam), linkmsg::WM_DEVICE_REPLY, request->command, result);
        return 0;
    }

private:
    CDataManager& m_data;
    LinkHost& m_host;
    devsim::DeviceModel& m_model;
};

// "S19", "G16/2" per frame a device received.
inline std::vector<std::string> framesOf(const devsim::DeviceModel& model)
{
    std::vector<std::string> out;
    for (const devsim::Bytes& f : model.requests()) {
        // Byte 3 is the mode, byte 4 the command and byte 2 an optional suffix. Bytes 2, 3, 4 of
        // 0, 1, 19 give "S19"; 2, 2, 16 give "G16/2". A mode other than 1 prints as G, and a frame
        // needs at least five bytes.
        std::string s = (f[3] == 1 ? "S" : "G") + std::to_string(f[4]);
        if (f[2] != 0)
            s += "/" + std::to_string(f[2]);
        out.push_back(s);
    }
    return out;
}

// A main frame over a data manager and a socket manager; the panes that
// get the load's reports record them.
class TestLoadFrame : public DeviceFrame, public LoadSettingsFrame {
public:
    // Neither manager is owned, so both must be built before this frame and outlive it.
    TestLoadFrame(CDataManager& data, CMSocketManager& sockets) : m_data(data), m_sockets(sockets) {}
    LoadCheckTable checks;
    linktest::Recorder propertyList, messageLog, deviceList;
    int loadMode = 0;
    bool online = false;
    int clearOnlineCalls = 0;

    CDataManager* GetDataManager() const override { return &m_data; }
    CMSocketManager* GetSocketManager() const override { return &m_sockets; }
    platform::Handle GetDeviceListWnd() const override { return deviceList.handle(); }
    platform::Handle GetStatusViewerWnd() const override { return 0; }
    platform::Handle GetRecorderFormWnd() const override { return 0; }
    bool IsOnline() const override { return online; }
    DeviceProcessReport& GetDeviceProcessReport() override { return m_report; }
    void ShowDeviceLost(std::uint32_t) override {}
    void OnOnlineMonitoring() override {}
    void TakeOffline() override {}

    DeviceFrame& Devices() override { return *this; }
    LoadCheckTable& GetLoadCheckTable() override { return checks; }
    platform::Handle GetPropertyListWnd() const override { return propertyList.handle(); }
    platform::Handle GetMessageLogWnd() const override { return messageLog.handle(); }
    int GetLoadMode() const override { return loadMode; }
    void ClearOnline() override { ++clearOnlineCalls; }
    int busy = 0;
    // Sets a flag rather than counting, so repeated calls still leave 1, unlike clearOnlineCalls.
    void SetBusy() override { busy = 1; }
    QString singleSettingFileName;
    QString GetSingleSettingFileName() const override { return singleSettingFileName; }
    std::map<std::int32_t, QString> channelLabels;
    void SetChannelLabel(std::int32_t channelId, const QString& label) override { channelLabels[channelId] = label; }
    LoadSocket FindLoadSocket(std::uint32_t address, bool baseUnit) override
    {
        return FindLoadSocketOf(&m_sockets, address, baseUnit);
    }

private:
    CDataManager& m_data;
    CMSocketManager& m_sockets;
    DeviceProcessReport m_report;
};

// Kept in a base class so that these objects exist before TestLoadFrame binds references to them.
// Frame must list this base first, and host must stay above sockets, whose initializer uses it.
struct FrameParts {
    FakeLinkHost host;
    CDataManager data;
    CMSocketManager sockets{host};
};

// Devices answered in process, without sockets.
class Frame : private FrameParts, public TestLoadFrame {
public:
    Frame() : TestLoadFrame(FrameParts::data, FrameParts::sockets) {}
    using FrameParts::data;
    using FrameParts::host;
    // Keyed by network-order address. The LoadSocket handed out points into these objects, so an
    // entry must not be replaced while a dialog uses it.
    std::map<std::uint32_t, std::unique_ptr<InProcessSocket>> receiverSockets, baseUnitSockets;

    LoadSocket FindLoadSocket(std::uint32_t address, bool baseUnit) override
    {
        // Uses find rather than operator[], so an unknown address yields an empty LoadSocket and
        // leaves no null entry behind.
        auto& table = baseUnit ? baseUnitSockets : receiverSockets;
        const auto it = table.find(address);
        if (it == table.end())
            return {};
        InProcessSocket* s = it->second.get();
        return LoadSocket{s->handle(), &s->state, [s] { s->state.transmitterInfoMatch = 0; }};
    }
};

class LoadTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so m_dialog, declared last, goes before the frame
    // and clock it works with.
    platform::ManualTimerService clock;
    Frame frame;
    std::vector<std::unique_ptr<devsim::ReceiverModel>> receivers;
    std::vector<std::unique_ptr<devsim::BaseUnitModel>> baseUnits;
    std::int32_t nextChannelId = 0;
    int boxAnswer = 1; // message boxes: OK / Yes
    std::optional<platform::ModalSeam::Script> script;

    void SetUp() override
    {
        resetConfiguration();
        // The address tables are shared by the whole process, so they are cleared both before and
        // after a test to keep devices from carrying over.
        ClearDeviceAddresses();
        // The answer is read each time a dialog is shown, so a test can change boxAnswer in the
        // middle of a run.
        script.emplace([this](QDialog&) { return boxAnswer; });
    }
    void TearDown() override
    {
        script.reset();
        ClearDeviceAddresses();
    }
    // Valid between SetUp and TearDown, while the script exists.
    std::vector<QString> boxTexts() const
    {
        std::vector<QString> out;
        for (const platform::ShownMessage& m : script->messages())
            out.push_back(m.text);
        return out;
    }

    // A registered receiver (host-order address), served in process.
    devsim::ReceiverModel& addReceiver(std::uint32_t hostAddress, std::uint8_t model, bool withSocket = true)
    {
        // Held through unique_ptr so that the returned reference, and the one inside the socket,
        // survive growth of the vector.
        receivers.push_back(std::make_unique<devsim::ReceiverModel>(hostAddress, model));
        ReceiverRecord* rx = frame.data.RegisterReceiver(net(hostAddress), nextChannelId);
        rx->modelCode = model;
        AddDeviceAddress(kAddressReceiver, net(hostAddress));
        // Without a socket the receiver is still registered and listed, but FindLoadSocket returns
        // an empty result for it.
        if (withSocket)
            frame.receiverSockets[net(hostAddress)] =
                std::make_unique<InProcessSocket>(frame.data, frame.host, *receivers.back(), net(hostAddress));
        return *receivers.back();
    }
    devsim::BaseUnitModel& addBaseUnit(std::uint32_t hostAddress)
    {
        baseUnits.push_back(std::make_unique<devsim::BaseUnitModel>(hostAddress, std::array<std::uint32_t, 3>{}));
        frame.data.Devices().RegisterBaseUnit(net(hostAddress));
        AddDeviceAddress(kAddressBaseUnit, net(hostAddress));
        frame.baseUnitSockets[net(hostAddress)] =
            std::make_unique<InProcessSocket>(frame.data, frame.host, *baseUnits.back(), net(hostAddress));
        return *baseUnits.back();
    }
    // The address is in host order and must already be registered, since the lookup result is
    // dereferenced unchecked.
    ReceiverRecord& record(std::uint32_t hostAddress) { return *frame.data.Devices().FindReceiver(net(hostAddress)); }
    ChannelRecord& channel(std::uint32_t hostAddress, int ch)
    {
        // Channels count from 1 here: ch 1 reads channelIds[0], and ch 0 would index before the
        // array.
        return *frame.data.Devices().FindChannel(record(hostAddress).channelIds[ch - 1]);
    }

    // A dialog on the manual clock; `handler` runs the steps of every mode.
    std::unique_ptr<CLoadSettings> makeDialog(LoadStepHandler handler = {})
    {
        // The same handler fills all five sequences, so the chosen load mode does not alter which
        // steps run.
        LoadSequences s{handler, handler, handler, handler, handler};
        auto d = std::make_unique<CLoadSettings>(frame, s);
        d->run().engine().setTimerService(clock);
        return d;
    }

    // Runs one transaction (`call` for every step it arms) from its send step
    // on the engine until it returns non-zero; -1 when it never does.
    int runTransaction(CLoadSettings*& dialogOut, const std::function<int(LoadRun&, int)>& call, int send)
    {
        int result = 0;
        // Replacing m_dialog destroys the dialog of an earlier call, so a pointer obtained from
        // that call must no longer be used.
        m_dialog = makeDialog([&](LoadRun& run, int step) {
            result = call(run, step);
            return true;
        });
        // Filled before the first step is armed, so the callback can already reach the dialog
        // through it.
        dialogOut = m_dialog.get();
        m_dialog->run().engine().Arm(send, 1);
        // The limit of 200000 ticks turns a transaction that never finishes into -1 instead of a
        // hang. Zero means still running, so a callback has to report its end with a non-zero
        // value.
        for (int i = 0; i < 200000 && result == 0; ++i)
            clock.advance(1);
        return result == 0 ? -1 : result;
    }

private:
    std::unique_ptr<CLoadSettings> m_dialog;
};

} // namespace loadtest
