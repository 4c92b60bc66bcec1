// The frame's add command in the running program: the real add dialog and,
// online, its add-check against the emulator, then the reports and the
// removal of a receiver whose custom plan did not match.
#include "ShellFixture.h"

#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "controls/IpAddressEdit.h"
#include "controls/XListCtrl.h"
#include "devices/CollectCustomCheckDlg.h"
#include "devices/DeviceAdd.h"
#include "devices/DeviceAddProc.h"
#include "devices/ProcedureFlags.h"
#include "devsim/NetEmulator.h"
#include "link/CommandTable.h"
#include "link/LinkFixture.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using devsim::ipv4;
using linktest::net;

// Runs the frame's add command through its real dialogs against emulated devices on loopback
// addresses. SetUp installs one answer callback that fills in the add dialog from kind, address
// and slotList, completes the check dialog and counts the report dialogs. A test adds its emulated
// device, calls makeOnlineProgramFrame to build the frame, start the emulator and go online, sets
// what the operator enters, and then sends the command. Afterwards it compares the reports with
// the registered devices and the emulator's log.
constexpr std::uint32_t kRx = ipv4(127, 0, 0, 3);
constexpr std::uint32_t kBase = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kSlot0 = ipv4(127, 0, 0, 10);
constexpr std::uint32_t kSlot1 = ipv4(127, 0, 0, 11);

// Clears the control first, so old digits don't mix with the typed ones, then gives each of the
// four fields its own dotted part: ipv4(127, 0, 0, 3) is typed as 127, 0, 0 and 3.
void typeAddress(IpAddressEdit* edit, std::uint32_t host)
{
    edit->ClearAddress();
    const QStringList parts = IpAddressEdit::toDotted(host).split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        QTest::keyClicks(edit->fieldEdit(i), parts[i]);
}

class DeviceAddCommandTest : public ShellTest {
protected:
    devsim::NetEmulator emu;
    // What the operator enters in the add dialog.
    int kind = CDeviceAdd::kKindReceiverValue;
    std::uint32_t address = 0;
    std::array<std::uint32_t, 3> slotList{};
    int reports = 0;
    std::vector<int> reportRows;

    void SetUp() override
    {
        ShellTest::SetUp();
        ResetProcedureFlags();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        g_networkTimeout = testnet::kUnreachedTimeoutMs;
        g_retryCount = 1;
        // Reads the fixture's fields when a dialog comes, not here, so a test may still set them
        // after SetUp.
        answer = [this](QDialog& d) {
            if (auto* add = dynamic_cast<CDeviceAdd*>(&d))
                return enter(*add);
            if (auto* proc = dynamic_cast<CDeviceAddProc*>(&d)) {
                // The timer lives on this stack frame and ticks while exec runs its event loop.
                // Every 5 ms it looks whether the complete button is enabled, since a click on a
                // disabled button does nothing.
                QTimer watch;
                QObject::connect(&watch, &QTimer::timeout, proc, [proc] {
                    if (proc->completeButton()->isEnabled())
                        proc->completeButton()->click();
                });
                watch.start(5);
                return d.exec();
            }
            // The report isn't run: its row count is taken as it stands and the dialog is answered
            // 1 below.
            if (auto* report = dynamic_cast<CCollectCustomCheckDlg*>(&d)) {
                ++reports;
                reportRows.push_back(report->list()->GetItemCount());
            }
            return 1;
        };
    }
    void TearDown() override
    {
        g_online = 0;
        frame.reset(); // socket windows close before the emulator stops
        emu.stop();
        ResetProcedureFlags();
        ShellTest::TearDown();
    }

    int enter(CDeviceAdd& add)
    {
        add.show();
        add.kindCombo()->setCurrentIndex(add.kindCombo()->findData(kind));
        typeAddress(add.addressField(1944), address);
        for (int i = 0; i < 3 && kind == CDeviceAdd::kKindZqValue; ++i) {
            if (slotList[std::size_t(i)])
                typeAddress(add.addressField(1945 + i), slotList[std::size_t(i)]);
            else
                QTest::mouseClick(add.slotBox(i), Qt::LeftButton);
        }
        QTest::mouseClick(add.okButton(), Qt::LeftButton);
        return add.result();
    }

    CMainFrame& makeOnlineProgramFrame()
    {
        installShippedFiles();
        loadConfiguration(path("DOD_AD.ini"));
        g_startupExeFixed = 1;
        g_customPlanActive = 0;
        g_location = 1;
        // The old frame goes first; assigning over it would build the new frame while the old one
        // still exists.
        frame.reset();
        frame = std::make_unique<CMainFrame>(std::make_unique<ProgramShellServices>(),
                                             std::make_unique<ProgramPaneFactory>());
        EXPECT_TRUE(frame->Create());
        std::string error;
        EXPECT_TRUE(emu.start(&error)) << error;
        g_online = 1;
        return *frame;
    }
};

TEST_F(DeviceAddCommandTest, AReceiverWhosePlanDiffersIsReportedAndRemovedAfterTheAdd)
{
    emu.addReceiver(kRx, kModelDezM08C).customPlan = {1, 2, 3, 4, 5, 6, 7};
    CMainFrame& f = makeOnlineProgramFrame();
    address = kRx;

    f.OnCommand(CMainFrame::kCmdAddDevice);

    EXPECT_EQ(emu.frames(kRx, cmd::CustomPlanCheck).size(), 1u);
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(reportRows.size(), 1u);
    EXPECT_GE(reportRows[0], 1);
    // The removal has to reach the count, the socket window and the data manager's entry alike.
    EXPECT_EQ(g_receiverCount, 0);
    EXPECT_EQ(f.devices().GetSocketManager()->FindReceiverSocket(net(kRx)), nullptr);
    EXPECT_EQ(f.devices().GetDataManager()->Devices().FindReceiver(net(kRx)), nullptr);
}

TEST_F(DeviceAddCommandTest, ABaseUnitReportingOtherSlotsThanEnteredIsReported)
{
    emu.addBaseUnit(kBase, {kSlot0, kSlot1, 0});
    CMainFrame& f = makeOnlineProgramFrame();
    kind = CDeviceAdd::kKindZqValue;
    address = kBase;
    slotList = {kSlot0, 0, 0};

    f.OnCommand(CMainFrame::kCmdAddDevice);

    EXPECT_EQ(g_baseUnitCount, 1);
    // Two receivers, as the unit reports .10 and .11, although the operator entered .10 alone.
    EXPECT_EQ(g_receiverCount, 2);
    // The slot report (mode 1) clears the flag it shows.
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(f.devices().GetDataManager()->Devices().IsAnyBaseUnitChanged());
}

} // namespace
