#pragma once
// What the status benchmarks share: a frame online with no procedure
// running, receivers with live socket windows, and the viewer's partners as
// stand-ins.
#include "DeviceBenchFrame.h"
#include "OffscreenApp.h"
#include "config/Config.h"
#include "devsim/DeviceModel.h"
#include "link/MMSocket.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "status/ChannelFeed.h"
#include "status/PropertyListChannelFeed.h"
#include "status/SimpleViewChannelFeed.h"
#include "common/StatusPartnerStandIns.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace statusbench {

// Seconds of each measured phase: the variable's value, 30 by default.
inline int phaseSeconds(const char* variable)
{
    const char* text = std::getenv(variable);
    return text ? std::max(1, std::atoi(text)) : 30;
}

// The emulated receivers' addresses, host order: 127.0.1.2 on.
inline std::uint32_t receiverAddress(int n) { return devsim::ipv4(127, 0, 1, std::uint8_t(n + 2)); }

// A receiver registered and listed (network order), both channels present.
inline ReceiverRecord* registerReceiver(CDataManager& data, std::uint32_t address)
{
    ReceiverRecord* rx = data.RegisterReceiver(address, g_nextChannelId);
    rx->modelCode = 4;
    rx->receiverBlock.channelPresence = 3;
    AddDeviceAddress(kAddressReceiver, address);
    return rx;
}

// `count` receivers registered, each with an open socket window that polls
// it from now on.
inline void connectReceivers(BenchFrame& frame, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::uint32_t a = htonl(receiverAddress(i));
        ReceiverRecord* rx = frame.data.RegisterReceiver(a, g_nextChannelId);
        rx->modelCode = 4;
        std::memcpy(rx->version, "1.10    ", 8);
        AddDeviceAddress(kAddressReceiver, a);
        auto s = std::make_unique<CMMSocket>(frame.data, frame.host, a);
        s->SetLinkLost(false);
        s->ConfirmCustomSetting();
        CMMSocket* w = frame.sockets.AddReceiverSocket(std::move(s));
        platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 1);
    }
}

template <class Shell>
struct Partners {
    Shell shell;
    StatusPropertyListStandIn propertyList;
    StatusAlertViewerStandIn alertViewer;
    StatusRecorderStandIn recorder;
    StatusAnalyzerStandIn analyzer;
    StatusDeviceListStandIn deviceList;
    StatusGroupControlStandIn groupControl;
    ChannelFeed feed;
    SimpleViewChannelFeed simpleView{shell, [this] { return shell.SimpleStatusViewerHandle(); }};
    PropertyListChannelFeed propertyFeed{propertyList, &analyzer};
    // The all-tuners rows' statuses reach the stand-ins as they reach the program's panes.
    StatusContext context(DeviceFrame& frame)
    {
        QObject::connect(&feed, &ChannelFeed::statusChanged, [this, &frame](const ChannelStatusNotice& n) {
            simpleView.status(n);
            propertyFeed.status(n, 0, frame.IsOnline());
        });
        QObject::connect(&feed, &ChannelFeed::labelChanged,
                         [this, &frame](std::int32_t id) {
                             if (const ChannelRecord* ch = frame.GetDataManager()->Devices().FindChannel(id))
                                 alertViewer.RelabelChannelRows(*ch);
                         });
        QObject::connect(&feed, &ChannelFeed::stateTextChanged, [this](std::int32_t id, const QString& text) {
            deviceList.SetChannelStateText(id, text);
        });
        StatusContext c;
        c.frame = &frame;
        c.shell = &shell;
        c.propertyList = &propertyList;
        c.feed = &feed;
        c.recorder = &recorder;
        c.analyzer = &analyzer;
        c.deviceList = &deviceList;
        c.groupControl = &groupControl;
        return c;
    }
    // The recording stand-ins would grow for ever.
    void forget()
    {
        if constexpr (requires { shell.simpleStatusViewer.clear(); })
            shell.simpleStatusViewer.clear();
        propertyList.window.clear();
        alertViewer.relabelled.clear();
        deviceList.stateTexts.clear();
    }
};

} // namespace statusbench
