/*
 * Sets up, for the property-list benchmarks, a populated page that needs no real devices.
 * Constructing a BenchPage starts the application, loads the definition files and the channel plan
 * into the frame's data manager, then registers the receivers and gives each one a socket and two
 * page rows. The frame owns the records, the link host and the sockets, and the socket code
 * reaches the first two by reference, so the frame must outlive whatever is built on it.
 * Benchmarks address the rows through the channel list, which is filled in row order.
 */
#pragma once
// What the property-list benchmarks share: the application, a frame over a
// real data manager (the shipped region-1 plan and definition files) and a
// page of 41 receivers of mixed models, portable ones in base units, every
// one with a socket window that has passed its checks.
#include "OffscreenApp.h"
#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "QuietLinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/ModelTables.h"
#include "platform/DatabaseConnection.h"
#include "platform/Paths.h"

#include <QApplication>
#include <arpa/inet.h>

#include <memory>
#include <utility>
#include <vector>

namespace proplistbench {

inline QApplication& app() { return offscreenApp("bench_PropertyList"); }

// The flags are a public member so that the frame can switch them. flags() hands out a copy, so a
// caller sees a change only when it asks again.
class BenchLinkHost : public QuietLinkHost {
public:
    LinkFlags flags() const override { return linkFlags; }
    LinkFlags linkFlags;
};

class BenchFrame : public DeviceFrame {
public:
    BenchLinkHost link;
    CDataManager data;
    // Built from link, so it must stay declared after it.
    CMSocketManager sockets{link};
    bool online = false;
    DeviceProcessReport report;
    // This body runs before any member is destroyed, so the sockets go while the report still
    // exists. The report is declared after the socket manager and would otherwise be destroyed
    // first.
    ~BenchFrame() override { sockets.RemoveAllReceiverSockets(); }
    CDataManager* GetDataManager() const override { return const_cast<CDataManager*>(&data); }
    CMSocketManager* GetSocketManager() const override { return const_cast<CMSocketManager*>(&sockets); }
    platform::Handle GetDeviceListWnd() const override { return platform::kNoHandle; }
    platform::Handle GetStatusViewerWnd() const override { return platform::kNoHandle; }
    platform::Handle GetRecorderFormWnd() const override { return platform::kNoHandle; }
    bool IsOnline() const override { return online; }
    DeviceProcessReport& GetDeviceProcessReport() override { return report; }
    void ShowDeviceLost(std::uint32_t) override {}
    platform::Handle GetMessageLogWnd() const override { return platform::kNoHandle; }
    void OnOnlineMonitoring() override {}
    void TakeOffline() override {}
    // The online state is kept twice: IsOnline() answers from one copy and the link host's flags()
    // from the other. Changing only one would let the frame and the link disagree.
    void setOnline(bool on)
    {
        online = on;
        link.linkFlags.online = on;
    }
};

// The frame with its definitions and plan loaded and 41 receivers on rows 0-81 of page 0.
struct BenchPage {
    BenchFrame frame;
    // Takes a reference to the frame's data, so it must stay declared after the frame.
    DeviceDefinitions definitions{frame.data, platform::programFolder()};
    // Channel id and receiver address, in row order.
    std::vector<std::pair<std::int32_t, std::uint32_t>> channels;

    BenchPage()
    {
        app();
        g_location = 1;
        definitions.LoadZqDefinitions();
        definitions.LoadDezDefinitions();
        definitions.LoadRuvDefinitions();
        definitions.ReadOqbFile();
        platform::DatabaseConnection c;
        c.open(platform::programFolder() + QStringLiteral("/ChpDB_Japan.mdb"));
        // When the database does not open, the page is still built, without a loaded plan.
        if (c.isOpen())
            frame.data.ChannelPlan().LoadChannelPlan(c);

        const std::uint8_t models[] = {kModelDezM07C, kModelDezM08C, kModelDezM08CK, kModelDezH07CK};
        std::int32_t nextId = 0;
        for (int r = 0; r < 41; ++r) {
            // The addition is done in host order and then converted, so the last byte of the
            // address runs from 2 to 42. Base units below start from 0x0A000100, so the two ranges
            // never meet.
            const std::uint32_t address = htonl(0x0A000002u + std::uint32_t(r));
            ReceiverRecord* rx = frame.data.RegisterReceiver(address, nextId);
            rx->modelCode = models[r % 4];
            rx->receiverBlock.channelPresence = 3;
            rx->receiverBlock.band = 12; // A2 of the shipped plan
            // This is the fourth entry of models, so receivers 3, 7, and so on to 39 get a base
            // unit each, ten in all, and sit in its slot 0.
            if (rx->modelCode == kModelDezH07CK) {
                BaseUnitRecord* bu = frame.data.Devices().RegisterBaseUnit(htonl(0x0A000100u + std::uint32_t(r)));
                if (bu) {
                    bu->slotAddresses[0] = address;
                    bu->slotUsed[0] = 1;
                }
            }
            auto socket = std::make_unique<CMMSocket>(frame.data, frame.link, address);
            // The socket's state is set here because the pointer is empty once it has been moved
            // into the manager.
            socket->SetLinkLost(false);
            socket->ConfirmCustomSetting();
            frame.sockets.AddReceiverSocket(std::move(socket));
            for (int ch = 0; ch < 2; ++ch) {
                ChannelRecord* channel = frame.data.Devices().FindChannel(rx->channelIds[ch]);
                // Two rows per receiver: receiver 7 takes rows 14 and 15, and receiver 40 takes 80
                // and 81.
                channel->pageRows[0] = r * 2 + ch;
                channel->channelStatus.band = 11; // A1
                channels.emplace_back(channel->id, address);
            }
        }
    }
};

} // namespace proplistbench
