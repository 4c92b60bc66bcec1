// Building the 82 property-list rows of a page from the records, as a page
// switch does: 41 receivers of mixed models (portable ones in base units),
// offline and then online with every receiver connected. Target: under 40 ms
// for both builds together.
#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/LinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/ModelTables.h"
#include "platform/DatabaseConnection.h"
#include "platform/Paths.h"
#include "proplist/SettingTableForm.h"
#include "status/StatusPartnerStandIns.h"

#include <QApplication>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_PropertyListBuild";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

class BenchLinkHost : public LinkHost {
public:
    LinkFlags flags() const override { return linkFlags; }
    LinkFlags linkFlags;
};

class BenchFrame : public DeviceFrame {
public:
    BenchLinkHost link;
    CDataManager data;
    CMSocketManager sockets{link};
    bool online = false;
    DeviceProcessReport report;
    ~BenchFrame() override { sockets.RemoveAllReceiverSockets(); }
    CDataManager* GetDataManager() const override { return const_cast<CDataManager*>(&data); }
    CMSocketManager* GetSocketManager() const override { return const_cast<CMSocketManager*>(&sockets); }
    platform::Handle GetDeviceListWnd() const override { return platform::kNoHandle; }
    platform::Handle GetStatusViewerWnd() const override { return platform::kNoHandle; }
    platform::Handle GetRecorderFormWnd() const override { return platform::kNoHandle; }
    bool IsOnline() const override { return online; }
    DeviceProcessReport& GetDeviceProcessReport() override { return report; }
    void ShowDeviceLost(std::uint32_t) override {}
};

void BuildAPageOfRows(benchmark::State& state)
{
    app();
    g_location = 1;
    BenchFrame frame;
    DeviceDefinitions definitions(frame.data, platform::programFolder());
    definitions.LoadZqDefinitions();
    definitions.LoadDezDefinitions();
    definitions.LoadRuvDefinitions();
    definitions.ReadOqbFile();
    platform::DatabaseConnection c;
    c.open(platform::programFolder() + QStringLiteral("/ChpDB_Japan.mdb"));
    if (c.isOpen())
        frame.data.ChannelPlan().LoadChannelPlan(c);

    const std::uint8_t models[] = {kModelDezM07C, kModelDezM08C, kModelDezM08CK, kModelDezH07CK};
    std::int32_t nextId = 0;
    std::vector<std::pair<std::int32_t, std::uint32_t>> channels;
    for (int r = 0; r < 41; ++r) {
        const std::uint32_t address = htonl(0x0A000002u + std::uint32_t(r));
        ReceiverRecord* rx = frame.data.RegisterReceiver(address, nextId);
        rx->modelCode = models[r % 4];
        rx->receiverBlock.channelPresence = 3;
        if (rx->modelCode == kModelDezH07CK) {
            BaseUnitRecord* bu = frame.data.RegisterBaseUnit(htonl(0x0A000100u + std::uint32_t(r)));
            if (bu) {
                bu->slotAddresses[0] = address;
                bu->slotUsed[0] = 1;
            }
        }
        auto socket = std::make_unique<CMMSocket>(frame.data, frame.link, address);
        socket->state.linkLost = false;
        socket->customSettingState = 1;
        frame.sockets.AddReceiverSocket(std::move(socket));
        for (int ch = 0; ch < 2; ++ch) {
            ChannelRecord* channel = frame.data.FindChannel(rx->channelIds[ch]);
            channel->pageRows[0] = r * 2 + ch;
            channels.emplace_back(channel->id, address);
        }
    }

    StatusPagesStandIn pages;
    PropertyListContext context;
    context.frame = &frame;
    context.pages = &pages;
    context.definitions = &definitions;
    CSettingTableForm form(context);
    form.resize(1400, 800);

    for (auto _ : state) {
        for (bool online : {false, true}) {
            frame.online = online;
            frame.link.linkFlags.online = online;
            // A page switch empties every row, then binds the page's channels.
            for (int row = 0; row < kPropertyListRowCount; ++row)
                platform::sendMessage(form.handle(), linkmsg::WM_UNREGISTER_LISTENER, platform::WParam(row));
            for (const auto& [id, address] : channels)
                platform::sendMessage(form.handle(), WM_BIND_CHANNEL, platform::WParam(id), address);
        }
    }
}
BENCHMARK(BuildAPageOfRows)->Unit(benchmark::kMillisecond);

} // namespace
