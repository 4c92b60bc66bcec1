/*
 * Gives each device list test a shown frame in which the tree form is the program's own and the
 * panes it notifies are recorders. Registration helpers take host-order addresses and go through
 * DeviceRegistration, lookups find tree items by network-order address or channel id, and the sync
 * readers filter the recorders' messages by id and type. Most helpers reach their objects through
 * the frame, so SetUp must have made it before they are used.
 */
#pragma once
// A main frame with the program's panes: the real device list, stand-ins
// for the status viewer, property list and the rest, which record what they
// are told. Devices are registered as the operator adds them, offline.
#include "app/ShellFixture.h"

#include "app/ProgramPaneFactory.h"
#include "common/OfflineAddCaller.h"
#include "controls/PaneMessages.h"
#include "controls/ThemeButton.h"
#include "controls/XListMessages.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceRegistration.h"
#include "devices/ProcedureFlags.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "link/LinkFixture.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "model/StatusPageCount.h"

#include <QTest>

#include <cstring>

namespace listtest {

using linktest::net;
using xlist::WM_SELECTION_SYNC;

class DeviceListTest : public ShellTest {
public:
    static void setLabel(ChannelRecord& c, const char* label)
    {
        // The label field is 16 bytes at offset 6 of the block. Clearing it first removes the tail
        // of a longer earlier label: "AB" leaves two letters and fourteen zeros. A label of 16
        // characters or more fills the field and leaves no terminating zero.
        std::memset(c.fileBlock + 6, 0, 16);
        std::memcpy(c.fileBlock + 6, label, std::min<std::size_t>(std::strlen(label), 16));
    }

protected:
    // The program's panes with a recording property list, status viewer and
    // simple status viewer: these tests check what the device list tells them.
    struct RecordingPropertyListFactory : ProgramPaneFactory {
        QWidget* CreatePane(int paneId, QWidget* parent) override
        {
            if (paneId == pane::PropertyList)
                return new PlaceholderPane(paneId, QStringLiteral("Property list"), parent);
            // Recording simple status viewer and analyzer: what the tree tells them.
            if (paneId == pane::SimpleStatusViewer)
                return new PlaceholderSimpleStatusView(parent);
            if (paneId == pane::SpectrumAnalyzer)
                return new PlaceholderSpectrumAnalyzer(parent);
            // The device list's id falls through to here, so the tree under test is built as the
            // program builds it.
            return ProgramPaneFactory::CreatePane(paneId, parent);
        }
        // The stand-in status viewer records the rows the tree binds.
        QWidget* CreateStatusViewer(QWidget* parent) override { return new PlaceholderStatusViewer(parent); }
    };

    void SetUp() override
    {
        ShellTest::SetUp();
        ResetProcedureFlags();
        // These globals outlive a test, so they are reset before makeFrame, which then builds the
        // panes with known values.
        g_nextChannelId = 0;
        g_statusPageCount = kDefaultStatusPageCount;
        g_displaySettings.deviceList = 3;
        makeFrame(true, std::make_unique<RecordingPropertyListFactory>());
        frame->resize(1200, 900);
        frame->show();
        // click() aims at item rectangles, so the form gets a fixed size once the frame is shown.
        form()->resize(204, 700);
    }
    void TearDown() override
    {
        // The frame goes first, so that its panes are gone when the flags are reset and the base
        // fixture is torn down.
        frame.reset();
        ResetProcedureFlags();
        ShellTest::TearDown();
    }

    // The cast gives null for a pane of another class, and tree() and buttonEnabled() use the
    // result unchecked. A factory used with this fixture must therefore leave the device list
    // real.
    CTreeDeviceForm* form() const { return dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList)); }
    CViewTree* tree() const { return form()->deviceTree(); }
    PlaceholderStatusViewer* statusViewer() const
    {
        return dynamic_cast<PlaceholderStatusViewer*>(frame->GetStatusViewer());
    }
    // The overload taking a pane id belongs to the base class. Without the using-declaration
    // below, the form() declared above would hide it.
    PlaceholderPane* propertyList() const { return this->form(pane::PropertyList); }
    using ShellTest::form;
    CDataManager& data() const { return *frame->devices().GetDataManager(); }
    platform::Handle pane() const { return frame->devices().GetDeviceListWnd(); }

    // Host-order addresses; receivers stand alone unless housed.
    void addReceiver(std::uint32_t host, const char* name = "", bool housed = false)
    {
        // A failed ASSERT_TRUE returns from this helper only; the calling test runs on with the
        // receiver missing.
        ASSERT_TRUE(DeviceRegistration(frame->devices(), caller)
                        .RegisterReceiver(net(host), housed, kModelDezM08CK));
        if (*name)
            platform::stringToAnsiField(QString::fromLatin1(name),
                                        data().Devices().FindReceiver(net(host))->receiverBlock.name);
    }
    void addBaseUnit(std::uint32_t host, std::uint32_t slot1, std::uint32_t slot2 = 0)
    {
        // Address 0 marks an unused slot, and the third slot stays empty: (a, 0) gives {true, a},
        // {false, 0}, {false, 0}. The slot addresses are passed on in host order, while the unit's
        // own goes through net().
        const BaseUnitSlotEntry entries[3] = {{slot1 != 0, slot1}, {slot2 != 0, slot2}, {false, 0}};
        ASSERT_TRUE(DeviceRegistration(frame->devices(), caller)
                        .RegisterBaseUnit(net(host), entries));
    }
    void addRemoteUnit(std::uint32_t host)
    {
        ASSERT_TRUE(
            DeviceRegistration(frame->devices(), caller).RegisterRemoteUnit(net(host)));
    }
    ChannelRecord& channel(std::uint32_t host, int ch) const
    {
        // ch must be 0 or 1, and the receiver must already be registered, because both lookups are
        // dereferenced unchecked.
        std::int32_t ids[2];
        std::memcpy(ids, data().Devices().FindReceiver(net(host))->channelIds, sizeof ids);
        return *data().Devices().FindChannel(ids[ch]);
    }
    QTreeWidgetItem* item(std::uint32_t value) const { return tree()->FindItemByData(value); }
    QTreeWidgetItem* deviceItem(std::uint32_t host) const { return item(net(host)); }
    QTreeWidgetItem* channelItem(std::uint32_t host, int ch) const { return item(std::uint32_t(channel(host, ch).id)); }
    std::vector<QString> topLevelTexts() const
    {
        std::vector<QString> out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            out.push_back(tree()->topLevelItem(i)->text(0));
        return out;
    }
    // Press and release on an item's label, as the operator clicks it.
    void click(QTreeWidgetItem* it, Qt::KeyboardModifiers modifiers = {})
    {
        // An item under a collapsed parent has no visible rectangle, hence the expansion. Nothing
        // scrolls here, so the item must already lie within the viewport.
        tree()->expandAll();
        const QRect r = tree()->visualItemRect(it);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers, QPoint(r.left() + 20, r.center().y()));
    }
    std::vector<std::int64_t> statusViewerSync(platform::WParam type) const
    {
        // Values come in the order received and nothing is cleared, so earlier notices in the same
        // test are still included.
        std::vector<std::int64_t> out;
        for (const auto& r : statusViewer()->received())
            if (r.id == WM_SELECTION_SYNC && r.wParam == type)
                out.push_back(r.lParam);
        return out;
    }
    std::vector<std::int64_t> propertyListSync(platform::WParam type) const
    {
        QCoreApplication::processEvents(); // the property list's notices are posted
        std::vector<std::int64_t> out;
        for (const auto& r : propertyList()->received())
            if (r.id == WM_SELECTION_SYNC && r.wParam == type)
                out.push_back(r.lParam);
        return out;
    }
    std::vector<QTreeWidgetItem*> selected() const
    {
        std::vector<QTreeWidgetItem*> out;
        for (QTreeWidgetItem* i = tree()->GetFirstSelectedItem(); i; i = tree()->GetNextSelectedItem(i))
            out.push_back(i);
        return out;
    }
    bool buttonEnabled(int which) const { return form()->button(which)->isEnabled(); }
    void send(platform::MessageId id, platform::WParam w = 0, platform::LParam l = 0) const
    {
        platform::sendMessage(pane(), id, w, l);
    }

    OfflineAddCaller caller;
};

} // namespace listtest
