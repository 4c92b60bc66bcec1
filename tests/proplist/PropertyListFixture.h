/*
 * Builds a property list form over real model objects, so that a test can change records, send
 * window messages and read the cells back. SetUp resets global state, loads the definitions and
 * the channel plan into the frame's data manager, and fills a context with pointers to the
 * fixture's own members; makeForm hands that context to the form. A test registers devices, makes
 * the form and then places channels on rows with bind, which sends to the form's window and
 * therefore needs the form to exist. Whether the program is online is held in three flags that
 * setOnline keeps equal.
 */
#pragma once
// A property list over a real data manager (the shipped region-1 channel
// plan and definition files), socket windows that a test marks connected or
// lost, and recording stand-ins for the status pages and the analyzer.
#include "config/Config.h"
#include "controls/PaneMessages.h"
#include "controls/SelectionFeed.h"
#include "controls/XListCtrl.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceFrame.h"
#include "link/FakeLinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/ModelTables.h"
#include "model/TransmitterTypes.h"
#include "platform/DatabaseConnection.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "proplist/SettingTableForm.h"
#include "common/StatusPartnerStandIns.h"
#include "common/RecordingModelHost.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace proptest {

class TestFrame : public DeviceFrame {
public:
    FakeLinkHost link;
    RecordingModelHost model;
    // Initialised from model, which therefore has to be declared above it: members are constructed
    // in declaration order and destroyed in reverse. The same holds for sockets and link.
    CDataManager data{model};
    CMSocketManager sockets{link};
    bool online = false;
    DeviceProcessReport report;
    RecordingStatusWindow statusViewer;

    // A destructor's body runs before its members are destroyed, so the socket windows go while
    // the data manager and the link that were passed to them still exist.
    ~TestFrame() override
    {
        sockets.RemoveAllReceiverSockets();
        sockets.RemoveAllZqSockets();
    }
    // Inside a const method the member is const too, so the cast is needed to hand out the
    // non-const pointer that the interface asks for.
    CDataManager* GetDataManager() const override { return const_cast<CDataManager*>(&data); }
    CMSocketManager* GetSocketManager() const override { return const_cast<CMSocketManager*>(&sockets); }
    platform::Handle GetDeviceListWnd() const override { return platform::kNoHandle; }
    platform::Handle GetStatusViewerWnd() const override { return statusViewer.handle(); }
    platform::Handle GetRecorderFormWnd() const override { return platform::kNoHandle; }
    bool IsOnline() const override { return online; }
    DeviceProcessReport& GetDeviceProcessReport() override { return report; }
    void ShowDeviceLost(std::uint32_t) override {}
    platform::Handle GetMessageLogWnd() const override { return platform::kNoHandle; }
    void OnOnlineMonitoring() override {}
    void TakeOffline() override {}
};

// The administrator password prompt, answered by the test.
struct LockPrompt : SettingLockAccess {
    bool answer = true;
    int shown = 0;
    bool RunSettingLockAccess(QWidget*) override
    {
        ++shown;
        return answer;
    }
};

// Recommends everything except bands, where only the codes in the set count; with an empty set no
// band is recommended.
struct Recommend : ChannelPlanRecommendation {
    std::set<int> bands;
    bool IsRecommendedDestination(int) const override { return true; }
    bool IsRecommendedBandBlock(int) const override { return true; }
    bool IsRecommendedBand(int c) const override { return bands.count(c) > 0; }
    bool IsRecommendedGroup(int, int) const override { return true; }
    bool IsRecommendedChannel(int, int, int) const override { return true; }
};

inline std::uint32_t address(int n) { return netAddress(10, 0, 0, n); }

class PropertyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetConfiguration();
        ClearDeviceAddresses();
        ResetModelTables();
        g_nextChannelId = 0;
        g_location = 1;
        g_propertyListColumnGroups = 31;
        setConfigFilePath(ini.filePath(QStringLiteral("DOD_AD.ini")));
        frame.model.disconnected = [this](std::uint32_t a) { return frame.IsReceiverDisconnected(a); };
        // An address without a socket window counts as not confirmed; the null check has to come
        // before the call on the socket.
        frame.model.customSetting = [this](std::uint32_t a) {
            const CMMSocket* s = frame.sockets.FindReceiverSocket(a);
            return s && s->customSettingConfirmed();
        };
        definitions = std::make_unique<DeviceDefinitions>(frame.data, platform::programFolder());
        definitions->LoadZqDefinitions();
        definitions->LoadDezDefinitions();
        definitions->LoadRuvDefinitions();
        definitions->ReadOqbFile();
        platform::DatabaseConnection c;
        c.open(platform::programFolder() + QStringLiteral("/ChpDB_Japan.mdb"));
        frame.data.ChannelPlan().LoadChannelPlan(c);
        // The context keeps raw pointers to fixture members, so the form must not outlive them.
        // TearDown destroys the form first for that reason.
        context.frame = &frame;
        context.pages = &pages;
        context.analyzer = &analyzer;
        context.definitions = definitions.get();
        context.lockAccess = &prompt;
        context.paneVisible = [this] { return paneVisible; };
        context.selection = &selection;
        QObject::connect(&selection, &SelectionFeed::selectionChanged,
                         [this](const SelectionNotice& n) { announced.push_back(n); });
    }
    void TearDown() override { form.reset(); }

    // On a second call the new form is built before the old one is destroyed. References from an
    // earlier call, and cells obtained through it, are then invalid.
    CSettingTableForm& makeForm(int width = 1200)
    {
        form = std::make_unique<CSettingTableForm>(context);
        form->resize(width, 500);
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }
    CXListCtrl& grid() { return *form->grid(); }
    QString text(int row, int column) { return grid().GetCellText(row, column); }
    // A missing cell and a cell without a drop-down both give an empty list, so isEmpty tells
    // whether the cell offers a choice at all.
    QStringList choices(int row, int column)
    {
        const XListCellData* cell = grid().GetCell(row, column);
        return cell && cell->dropDown ? cell->strings : QStringList();
    }
    bool enabled(int row, int column) { return grid().IsCellEnabled(row, column) != 0; }

    // A receiver with a socket window; `connected` sets it up as after its checks.
    ReceiverRecord& addReceiver(int n, std::uint8_t model, bool connected = true)
    {
        ReceiverRecord* rx = frame.data.RegisterReceiver(address(n), g_nextChannelId);
        rx->modelCode = model;
        auto socket = std::make_unique<CMMSocket>(frame.data, frame.link, address(n));
        // A lost receiver still gets a socket window, which is a different case from a receiver
        // that has none.
        socket->SetLinkLost(!connected);
        if (connected)
            socket->ConfirmCustomSetting();
        // Ownership passes to the manager and the local pointer is empty afterwards; tests reach
        // the window again through FindReceiverSocket.
        frame.sockets.AddReceiverSocket(std::move(socket));
        return *rx;
    }
    // A base unit holding the receiver of `n` in slot 0.
    BaseUnitRecord& addBaseUnit(int n, int slotReceiver)
    {
        BaseUnitRecord* bu = frame.data.Devices().RegisterBaseUnit(address(n));
        bu->slotAddresses[0] = address(slotReceiver);
        bu->slotUsed[0] = 1;
        return *bu;
    }
    // Neither the index nor the lookup is checked, so the receiver must still be registered and
    // own a channel at that index.
    ChannelRecord& channel(const ReceiverRecord& rx, int ch)
    {
        return *frame.data.Devices().FindChannel(rx.channelIds[ch]);
    }
    // Places the channel on row `row` of page 0 and binds it.
    void bind(const ReceiverRecord& rx, int ch, int row)
    {
        ChannelRecord& c = channel(rx, ch);
        // The message carries only the channel id and the receiver address, so the row has to be
        // in the record before it is sent.
        c.pageRows[0] = row;
        platform::sendMessage(form->handle(), WM_BIND_CHANNEL, platform::WParam(c.id), rx.address);
    }
    void setOnline(bool on)
    {
        frame.online = on;
        frame.model.isOnline = on;
        frame.link.linkFlags.online = on;
    }
    int storedGroups() const
    {
        // The default of -1 tells a key that was never written from a stored 0.
        return platform::IniFile::readInt(ini.filePath(QStringLiteral("DOD_AD.ini")), QStringLiteral("General"),
                                          propertyListColumnGroupsKey(g_location), QStringLiteral("-1"));
    }

    QTemporaryDir ini;
    TestFrame frame;
    std::unique_ptr<DeviceDefinitions> definitions;
    StatusPagesStandIn pages;
    StatusAnalyzerStandIn analyzer;
    LockPrompt prompt;
    bool paneVisible = true;
    // What the list announced of its selection, in order.
    SelectionFeed selection;
    std::vector<SelectionNotice> announced;
    PropertyListContext context;
    // Declared last and so destroyed first, ahead of the context and all it points to.
    std::unique_ptr<CSettingTableForm> form;
};

} // namespace proptest
