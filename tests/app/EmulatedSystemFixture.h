#pragma once
// The program's own frame and panes against an emulated system over
// loopback, for tests that go through the program as its user does.
//
//   startSystem();   // four receivers, a base unit with two portable ones, a remote unit
//   startProgram();  // the shipped files beside it, its own services and panes
//   click(CXToolBar::kOnline);  // or menu(CMainFrame::kCmdFileOpen)
//
// Dialogs never block: device procedures and loads run for real (their
// progress windows run their loops); a file dialog picks `chosen` when it is
// set; other dialogs go to the functions queued in `drivers`; message boxes
// take the answers queued in `replies`, then `reply`.
// Set `answer` to answer otherwise. Requests wait out a time-out that a
// loaded machine does not reach (one retry), so no late reply adds a retry.
#include "ShellFixture.h"
#include "common/NetworkTimeouts.h"

#include "app/MainMenuBar.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "app/XToolBar.h"
#include "config/LockPassword.h"
#include "devices/DeviceProcessDialog.h"
#include "devices/ProcedureFlags.h"
#include "devsim/NetEmulator.h"
#include "devsim/ReceiverModel.h"
#include "link/CommandTable.h"
#include "loadsettings/LoadSettings.h"
#include "model/StatusPageCount.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusViewForm.h"

#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "app/PaneIds.h"
#include "link/LinkFixture.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "spectrum/SpectrumAnalyzerStartMsg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>

#include <functional>
#include <mutex>
#include <vector>

class EmulatedSystemTest : public ShellTest {
protected:
    static constexpr std::uint32_t kRx[4] = {devsim::ipv4(127, 0, 0, 2), devsim::ipv4(127, 0, 0, 3),
                                             devsim::ipv4(127, 0, 0, 4), devsim::ipv4(127, 0, 0, 5)};
    static constexpr std::uint32_t kZq = devsim::ipv4(127, 0, 0, 10);
    static constexpr std::uint32_t kSlot1 = devsim::ipv4(127, 0, 0, 11);
    static constexpr std::uint32_t kSlot2 = devsim::ipv4(127, 0, 0, 12);
    static constexpr std::uint32_t kZav = devsim::ipv4(127, 0, 0, 20);
    static constexpr int kReceivers = 6; // four receivers and the base unit's two portable ones

    void SetUp() override
    {
        ShellTest::SetUp();
        ResetProcedureFlags();
        g_nextChannelId = 0;
        g_statusPageCount = kDefaultStatusPageCount;
        g_networkTimeout = testnet::kUnreachedTimeoutMs;
        g_retryCount = 1;
        answer = [this](QDialog& d) {
            if (runsForReal(d))
                return d.exec();
            if (auto* files = qobject_cast<QFileDialog*>(&d); files && !chosen.isEmpty()) {
                emit files->filesSelected({chosen});
                return int(QDialog::Accepted);
            }
            // A dialog that is no message box goes to the next driver.
            if (!d.property("dezText").isValid() && !drivers.empty()) {
                auto next = std::move(drivers.front());
                drivers.erase(drivers.begin());
                return next(d);
            }
            if (!replies.empty()) {
                const int next = replies.front();
                replies.erase(replies.begin());
                return next;
            }
            return reply;
        };
    }
    void TearDown() override
    {
        g_online = 0;
        frame.reset(); // socket windows close before the emulator stops
        emu.stop();
        ResetProcedureFlags();
        g_settingLockOn = 0;
        g_settingLockPasswordHash.clear();
        ShellTest::TearDown();
    }

    // The four receivers are named STAGE-L, STAGE-R, DRUMS and VOCALS.
    // `more` receivers follow from 127.0.0.30 on, for a list longer than a screen.
    void startSystem(int more = 0)
    {
        const char* names[4] = {"STAGE-L", "STAGE-R", "DRUMS", "VOCALS"};
        for (int i = 0; i < 4; ++i) {
            devsim::ReceiverModel& rx = emu.addReceiver(kRx[i], kModelDezM08C);
            rx.setName(names[i]);
            rx.linkAllTransmitters();
        }
        for (int i = 0; i < more; ++i)
            emu.addReceiver(devsim::ipv4(127, 0, 0, std::uint8_t(30 + i)), kModelDezM08C).linkAllTransmitters();
        emu.addBaseUnit(kZq, {kSlot1, kSlot2, 0});
        for (std::uint32_t slot : {kSlot1, kSlot2})
            if (auto* portable = dynamic_cast<devsim::ReceiverModel*>(emu.find(slot)))
                portable->linkAllTransmitters();
        emu.addRemoteUnit(kZav);
        std::string error;
        ASSERT_TRUE(emu.start(&error)) << error;
    }

    // The program as `make run` starts it, with the shipped files beside it.
    // Other services (a recording stand-in) may be given; `services` is set
    // when they are a RecordingShellServices. An invalid `size` keeps the
    // size the frame takes by itself.
    CMainFrame& startProgram(std::unique_ptr<ShellServices> s = std::make_unique<ProgramShellServices>(),
                             QSize size = QSize(1400, 950))
    {
        installShippedFiles();
        return launchProgram(std::move(s), size);
    }
    // A quit, then the next start on the files the quit left.
    CMainFrame& restartProgram(QSize size = QSize(1400, 950))
    {
        if (frame)
            frame->close();
        frame.reset();
        return launchProgram(std::make_unique<ProgramShellServices>(), size);
    }
    CMainFrame& launchProgram(std::unique_ptr<ShellServices> s, QSize size)
    {
        loadConfiguration(path("DOD_AD.ini"));
        g_startupExeFixed = 1;
        g_customPlanActive = 0;
        frame.reset();
        services = dynamic_cast<RecordingShellServices*>(s.get());
        frame = std::make_unique<CMainFrame>(std::move(s), std::make_unique<ProgramPaneFactory>());
        EXPECT_TRUE(frame->Create());
        if (size.isValid())
            frame->resize(size);
        frame->show();
        return *frame;
    }

    // Dialogs that run their own loop instead of being answered.
    virtual bool runsForReal(QDialog& d) const
    {
        return dynamic_cast<DeviceProcessDialog*>(&d) || dynamic_cast<CLoadSettings*>(&d);
    }

    // The rows of the status viewer's first page that show a channel.
    std::vector<const CQKBForm*> boundRows() const
    {
        std::vector<const CQKBForm*> out;
        const auto* viewer = dynamic_cast<const CStatusViewForm*>(frame->GetStatusViewer());
        const CQKBBaseForm* page = viewer ? viewer->FindPage(0) : nullptr;
        for (int r = 0; page && r < CQKBBaseForm::kRowCount; ++r)
            if (const CQKBForm* row = page->GetRow(r); row && row->isBound())
                out.push_back(row);
        return out;
    }

    CXToolBar* bar() const { return frame->GetToolBar(); }
    void click(int button) { QTest::mouseClick(bar()->button(button), Qt::LeftButton); }
    // A menu command, as chosen from the menu bar: it must be there and enabled.
    void menu(int command)
    {
        QAction* action = frame->GetMainMenu()->action(command);
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }

    // A right click on the receiver's row, then a click on the menu's item.
    void chooseFromDeviceMenu(std::uint32_t host, int command)
    {
        auto* list = dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList));
        ASSERT_NE(list, nullptr);
        CViewTree* tree = list->deviceTree();
        QTreeWidgetItem* item = tree->FindItemByData(htonl(host));
        ASSERT_NE(item, nullptr);
        const QPoint at(tree->visualItemRect(item).left() + 20, tree->visualItemRect(item).center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        bool picked = false;
        QTimer::singleShot(20, frame.get(), [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->data().toInt() == command && action->isEnabled()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    picked = true;
                    return;
                }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        EXPECT_TRUE(picked) << command;
    }

    // The program's spectrum analyzer, its pane shown.
    CSpectrumAnalyzerForm& analyzer()
    {
        frame->panes().ShowPane(pane::SpectrumAnalyzer);
        auto* form = dynamic_cast<CSpectrumAnalyzerForm*>(frame->paneWindow(pane::SpectrumAnalyzer));
        EXPECT_NE(form, nullptr);
        return *form;
    }
    // Start scan, its question answered with a click on its Yes.
    void startScan()
    {
        answer = [others = answer](QDialog& d) {
            if (!dynamic_cast<CSpectrumAnalyzerStartMsg*>(&d))
                return others(d);
            d.show();
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
            return d.result();
        };
        QTest::mouseClick(analyzer().findChild<QPushButton*>(QStringLiteral("1806")), Qt::LeftButton);
    }
    // One band scanned as its user does it, online: in "Scan parameter..."
    // the receiver list of the band whose name begins with `band` opened with
    // a click and its first receiver taken with keys, the dialog closed with
    // Escape, then Start scan. Returns once the scan has finished.
    void scanBand(const QString& band)
    {
        CSpectrumAnalyzerForm& form = analyzer();
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("1852")), Qt::LeftButton);
        CSAScanParameter& dialog = form.scanParameterDialog();
        ASSERT_TRUE(dialog.isVisible());
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* bands = dialog.findChild<QTableWidget*>(QStringLiteral("1832"));
        ASSERT_NE(bands, nullptr);
        int row = -1;
        for (int r = 0; r < bands->rowCount(); ++r)
            if (bands->item(r, 0) && bands->item(r, 0)->text().startsWith(band))
                row = r;
        ASSERT_GE(row, 0) << band.toStdString();
        QComboBox* box = dialog.receiverBox(row);
        ASSERT_NE(box, nullptr);
        ASSERT_GT(box->count(), 1) << "a receiver for " << band.toStdString();
        bands->scrollToItem(bands->item(row, 0));
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView* items = box->view();
        ASSERT_TRUE(linktest::waitFor([&] { return items->isVisible(); }, 2000)) << "the receiver list open";
        QTest::keyClick(items, Qt::Key_Down);
        QTest::keyClick(items, Qt::Key_Return);
        ASSERT_TRUE(linktest::waitFor([&] { return !items->isVisible(); }, 2000));
        ASSERT_EQ(box->currentIndex(), 1);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        auto* start = form.findChild<QPushButton*>(QStringLiteral("1806"));
        ASSERT_TRUE(linktest::waitFor([&] { return start->isEnabled(); }, 2000)) << "Start scan";
        startScan();
        ASSERT_TRUE(form.scanning());
        ASSERT_TRUE(linktest::waitFor([&] { return !form.scanning(); }, 60000));
    }

    devsim::ReceiverModel& receiver(std::uint32_t host) { return *static_cast<devsim::ReceiverModel*>(emu.find(host)); }
    // A name given on the device itself, while the emulator serves it.
    void renameOnDevice(std::uint32_t host, const char* name)
    {
        devsim::ReceiverModel& model = receiver(host);
        std::lock_guard lock(model.mutex());
        model.setName(name);
    }
    // Status requests the device has received.
    int polls(std::uint32_t host) const { return int(emu.frames(host, cmd::Status).size()); }

    devsim::NetEmulator emu;
    QString chosen;
    int reply = 1;
    std::vector<int> replies; // answers of the next message boxes, before `reply`
    // The next dialogs a test drives: each may click in its dialog, then runs it (d.exec()).
    std::vector<std::function<int(QDialog&)>> drivers;
};
