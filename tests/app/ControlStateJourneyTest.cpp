// What a user sees next in the program's own frame: the analyzer's list
// buttons after each click and Delete, its scan conditions and band table,
// the RF chart panes as the program starts, a box longer than the screen, the
// folder chooser's button and the simple viewer's maximize button.
#include "EmulatedSystemFixture.h"
#include "link/LinkFixture.h"
#include "common/AxisExpectation.h"
#include "common/Screenshot.h"

#include "app/ChildView.h"
#include "app/DockPane.h"
#include "app/PaneIds.h"
#include "app/SimpleStatusViewFrame.h"
#include "controls/CustomMsgBox.h"
#include "controls/MessageBox.h"
#include "controls/ThemeButton.h"
#include "controls/XListCtrlChPlan.h"
#include "platform/IniFile.h"
#include "platform/ModalSeam.h"
#include "rfchart/StatusRecoderForm.h"
#include "rfchart/StatusRecoderFrame.h"
#include "rfchart/StatusRecoderView.h"
#include "spectrum/AnalyzerTraceLists.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SA_Graph.h"
#include "spectrum/ScanDataFile.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "spectrum/SpectrumAnalyzerStartMsg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

using linktest::waitFor;

// The analyzer's list buttons.
enum : int { kSave = 32822, kDeleteScan = 32823, kOpen = 32824, kDeleteFile = 32825 };
constexpr int kScanList = 1846;
constexpr int kFileList = 1848;

struct ListButtons {
    bool save, deleteScan, open, deleteFile;
    bool operator==(const ListButtons&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ListButtons& b)
{
    return os << "Save " << b.save << ", Delete (scans) " << b.deleteScan << ", Open " << b.open
              << ", Delete (files) " << b.deleteFile;
}

class ControlStateJourney : public EmulatedSystemTest {
protected:
    // The program online beside the emulated system, once every channel has
    // its row: the device-list changes of going online, which fill the band
    // table anew, are over.
    void startOnline()
    {
        startSystem();
        startProgram();
        click(CXToolBar::kOnline);
        ASSERT_EQ(g_online, 1);
        ASSERT_TRUE(waitFor([&] { return int(boundRows().size()) == 2 * kReceivers; }, 10000));
    }
    CXListCtrlChPlan& list(int id) { return *analyzer().findChild<CXListCtrlChPlan*>(QString::number(id)); }
    QPushButton& button(int id) { return *analyzer().findChild<QPushButton*>(QString::number(id)); }
    ListButtons buttons()
    {
        return {button(kSave).isEnabled(), button(kDeleteScan).isEnabled(), button(kOpen).isEnabled(),
                button(kDeleteFile).isEnabled()};
    }
    std::vector<int> selected(int id)
    {
        std::vector<int> rows;
        for (int r = 0; r < list(id).GetItemCount(); ++r)
            if (list(id).IsRowSelected(r))
                rows.push_back(r);
        return rows;
    }
    // A click on a row, or below the last one (-1), where it clears the selection.
    void clickRow(int id, int row)
    {
        CXListCtrlChPlan& l = list(id);
        const int shown = row >= 0 ? row : l.GetItemCount() - 1;
        QCoreApplication::processEvents(); // the rows just added laid out
        l.scrollTo(l.model()->index(shown, 0));
        QRect rect;
        ASSERT_TRUE(l.GetCellRect(shown, 0, &rect));
        const QPoint at = row >= 0 ? rect.center() : QPoint(rect.center().x(), rect.bottom() + 6);
        ASSERT_TRUE(l.viewport()->rect().contains(at)) << "row " << row << " in view";
        QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, at);
    }
    // Finished scans, as the scan leaves them in the Scan list.
    void addScans(int count)
    {
        for (int i = 0; i < count; ++i) {
            ScanTrace trace{quint8(g_location)};
            trace.points.push_back({470000u + quint32(i) * 25u, quint8(40 + i)});
            analyzer().traces().AppendScanTrace({QStringLiteral("scan_1200%1").arg(i, 2, 10, QLatin1Char('0')), trace});
        }
    }
    // ".scdat" files opened through Open, the file dialog choosing them all.
    void openFiles(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            ScanTrace trace{quint8(g_location)};
            trace.points.push_back({470000u + quint32(i) * 25u, 50});
            const QString path = QDir(m_files.path()).filePath(QStringLiteral("trace%1.scdat").arg(m_opened++));
            ASSERT_TRUE(WriteScanDataFile(trace, path));
            paths << path;
        }
        drivers.push_back([paths](QDialog& d) {
            auto* files = qobject_cast<QFileDialog*>(&d);
            EXPECT_NE(files, nullptr);
            if (files)
                emit files->filesSelected(paths);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(&button(kOpen), Qt::LeftButton);
        EXPECT_TRUE(drivers.empty());
    }

    QTemporaryDir m_files;
    int m_opened = 0;
};

} // namespace

// A click on a row or beside the rows leaves Save and the Deletes as the
// selection allows, in both lists, whatever the other list holds.
TEST_F(ControlStateJourney, AClickInEitherTraceListSetsItsButtons)
{
    startProgram();
    addScans(2);
    openFiles(2);
    struct Case {
        const char* what;
        int list, row;
        ListButtons after;
    };
    const Case cases[] = {
        {"a click beside the scans", kScanList, -1, {false, false, true, true}},
        {"a click on a scan", kScanList, 1, {true, true, true, true}},
        {"a click beside the files", kFileList, -1, {true, true, true, false}},
        {"a click on a file", kFileList, 1, {true, true, true, true}},
        {"a click beside the scans again", kScanList, -1, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        clickRow(c.list, c.row);
        EXPECT_EQ(selected(c.list), c.row < 0 ? std::vector<int>{} : std::vector<int>{c.row}) << c.what;
        EXPECT_EQ(buttons(), c.after) << c.what;
    }
    saveScreenshot(analyzer(), QStringLiteral("journey-analyzer-list-clicks"));
}

// After a Delete the first row stands selected and in view with Delete
// enabled; the last scan gone disables Save; 49 files allow Open again.
TEST_F(ControlStateJourney, DeleteInEitherListLeavesTheFirstRowSelectedAndTheButtonsAsTheRowsAllow)
{
    startProgram();
    addScans(2);
    openFiles(AnalyzerTraceLists::kMaxFileTraces);
    ASSERT_EQ(list(kFileList).GetItemCount(), AnalyzerTraceLists::kMaxFileTraces);
    EXPECT_FALSE(button(kOpen).isEnabled()) << "50 files fill the list";
    struct Case {
        const char* what;
        int list, row, deleteButton;
        int rowsLeft;
        ListButtons after;
    };
    const Case cases[] = {
        {"the last of 50 files", kFileList, 49, kDeleteFile, 49, {true, true, true, true}},
        {"a file in the middle", kFileList, 20, kDeleteFile, 48, {true, true, true, true}},
        {"the second scan", kScanList, 1, kDeleteScan, 1, {true, true, true, true}},
        {"the last scan", kScanList, 0, kDeleteScan, 0, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        clickRow(c.list, c.row);
        QTest::mouseClick(&button(c.deleteButton), Qt::LeftButton);
        ASSERT_EQ(list(c.list).GetItemCount(), c.rowsLeft) << c.what;
        EXPECT_EQ(selected(c.list), c.rowsLeft ? std::vector<int>{0} : std::vector<int>{}) << c.what;
        if (c.rowsLeft) {
            QRect first;
            ASSERT_TRUE(list(c.list).GetCellRect(0, 0, &first));
            EXPECT_TRUE(list(c.list).viewport()->rect().contains(first.center())) << c.what << ": row 0 in view";
        }
        EXPECT_EQ(buttons(), c.after) << c.what;
        if (c.rowsLeft == AnalyzerTraceLists::kMaxFileTraces - 1)
            saveScreenshot(analyzer(), QStringLiteral("journey-analyzer-after-a-delete-from-50-files"));
    }
    // Two more files fill the list again.
    openFiles(2);
    EXPECT_EQ(list(kFileList).GetItemCount(), AnalyzerTraceLists::kMaxFileTraces);
    EXPECT_FALSE(button(kOpen).isEnabled());
}

// As the program starts with no devices and no files: in the live pane every
// frame button and Mark off; in the file pane only Open.
TEST_F(ControlStateJourney, BothChartPanesStartWithTheButtonsTheirEmptyListsAllow)
{
    startProgram();
    struct Case {
        const char* what;
        int pane;
        std::vector<std::pair<int, bool>> buttons; // the frame's five and "Mark all"
    };
    using F = CStatusRecoderFrame;
    const Case cases[] = {
        {"live", pane::ZuRadavOrevize,
         {{F::IdCapture, false}, {F::IdQuit, false}, {F::IdClearAll, false}, {F::IdSaveAllLive, false},
          {F::IdMarkAll, false}}},
        {"files", pane::ReDodevEduvadad,
         {{F::IdOpen, true}, {F::IdClose, false}, {F::IdCloseAll, false}, {F::IdSaveAllFiles, false},
          {F::IdMarkAll, false}}},
    };
    for (const Case& c : cases) {
        frame->panes().ShowPane(c.pane);
        auto* chart = dynamic_cast<F*>(frame->paneWindow(c.pane));
        ASSERT_NE(chart, nullptr) << c.what;
        for (const auto& [id, enabled] : c.buttons) {
            ASSERT_NE(chart->button(id), nullptr) << c.what << " " << id;
            EXPECT_EQ(chart->button(id)->isEnabled(), enabled) << c.what << " " << id;
        }
        auto* mark = chart->view()->mainChart()->findChild<QAbstractButton*>(QStringLiteral("1140"));
        ASSERT_NE(mark, nullptr) << c.what;
        EXPECT_FALSE(mark->isEnabled()) << c.what << ": Mark";
        saveScreenshot(*chart, QStringLiteral("journey-chart-pane-at-start-%1").arg(QLatin1String(c.what)));
    }
}

// The repeat count's spin steps it from 1 to 10; it works with "Specified
// count scan" alone and never while a scan runs.
TEST_F(ControlStateJourney, TheRepeatCountSpinStepsTheCountWhileACountedScanIsChosen)
{
    startSystem();
    startProgram();
    click(CXToolBar::kOnline);
    ASSERT_EQ(g_online, 1);
    QTest::mouseClick(&button(1852), Qt::LeftButton); // "Scan parameter..."
    CSAScanParameter& dialog = analyzer().scanParameterDialog();
    ASSERT_TRUE(dialog.isVisible());
    auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("1834"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("1833"));
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 10);
    EXPECT_EQ(spin->geometry().left(), edit->geometry().right() + 2) << "beside its edit";

    auto* counted = dialog.findChild<QRadioButton*>(QStringLiteral("1831"));
    auto* continuous = dialog.findChild<QRadioButton*>(QStringLiteral("1843"));
    QTest::mouseClick(continuous, Qt::LeftButton);
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    QTest::mouseClick(counted, Qt::LeftButton);
    ASSERT_TRUE(spin->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
    // Stepped past either end it stays in range, and the edit and the scan follow.
    struct Step {
        Qt::Key key;
        int times;
        int count;
    };
    for (const Step& step : {Step{Qt::Key_Down, 3, 1}, Step{Qt::Key_Up, 4, 5}, Step{Qt::Key_Up, 8, 10}}) {
        for (int i = 0; i < step.times; ++i)
            QTest::keyClick(spin, step.key);
        EXPECT_EQ(edit->text(), QString::number(step.count));
        EXPECT_EQ(analyzer().parameters().conditions.repeatCount, step.count);
    }
    // Typed into the edit, the spin shows it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("3"));
    EXPECT_EQ(spin->value(), 3);

    // A scan of the first band's first receiver: nothing of the conditions can change.
    QComboBox* receiver = dialog.receiverBox(0);
    ASSERT_NE(receiver, nullptr);
    ASSERT_GT(receiver->count(), 1);
    receiver->setFocus();
    QTest::keyClick(receiver, Qt::Key_Down);
    ASSERT_TRUE(waitFor([&] { return button(1806).isEnabled(); }, 2000)) << "Start scan";
    startScan();
    ASSERT_TRUE(analyzer().scanning());
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(counted->isEnabled());
    saveScreenshot(dialog, QStringLiteral("journey-scan-parameter-while-scanning"));
    QTest::mouseClick(&button(1806), Qt::LeftButton); // Stop scan
    ASSERT_TRUE(waitFor([&] { return !analyzer().scanning(); }, 30000));
    EXPECT_TRUE(spin->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
}

// A box of 120 lines over the frame: all of it, frame included, on the
// screen; its text scrolls and its OK is clicked with the mouse.
TEST_F(ControlStateJourney, ABoxLongerThanTheScreenFitsItAndItsOkIsClicked)
{
    startProgram();
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("RX%1 CH1: B1 01/%2").arg(i).arg(i % 30 + 1, 2, 10, QLatin1Char('0'));
    QRect outer, screen, ok;
    bool scrolls = false;
    answer = [&](QDialog& d) {
        d.show();
        outer = d.frameGeometry();
        screen = d.screen()->availableGeometry();
        auto* okButton = d.findChild<QPushButton*>(QStringLiteral("1"));
        auto* box = qobject_cast<MsgBoxBase*>(&d);
        scrolls = box && box->textScroller() && box->textScroller()->isVisible();
        if (!okButton)
            return -1;
        ok = QRect(okButton->mapTo(&d, QPoint(0, 0)), okButton->size());
        saveScreenshot(d, QStringLiteral("journey-long-box"));
        QTest::mouseClick(okButton, Qt::LeftButton);
        return d.result();
    };
    const int result = ShowMessageBox(QStringLiteral("These channels were not set:\r\n") + lines.join(QStringLiteral("\r\n")),
                                      QStringLiteral("Channel plan adviser"), MsgIconWarning, MsgButtonsOk);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(screen.contains(outer)) << "box " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                        << outer.height() << " on " << screen.width() << "x" << screen.height();
    EXPECT_TRUE(scrolls);
    EXPECT_TRUE(QRect(QPoint(0, 0), outer.size()).contains(ok)) << "OK inside the box";
}

// The folder chooser's prompt says to click OK: its accept button reads "OK",
// and a click on it saves into the folder shown.
TEST_F(ControlStateJourney, TheFolderChoosersAcceptButtonReadsOk)
{
    startProgram();
    addScans(1);
    QTemporaryDir target;
    QString accept;
    drivers.push_back([&](QDialog& d) {
        auto* files = qobject_cast<QFileDialog*>(&d);
        EXPECT_NE(files, nullptr);
        if (!files)
            return int(QDialog::Rejected);
        files->setDirectory(target.path());
        files->show();
        QPushButton* button = nullptr;
        if (auto* box = files->findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    button = qobject_cast<QPushButton*>(b);
        EXPECT_NE(button, nullptr);
        if (!button)
            return int(QDialog::Rejected);
        accept = button->text();
        saveScreenshot(d, QStringLiteral("journey-folder-chooser"));
        QTest::mouseClick(button, Qt::LeftButton);
        return d.result();
    });
    QTest::mouseClick(&button(kSave), Qt::LeftButton);
    EXPECT_EQ(accept, QStringLiteral("OK"));
    EXPECT_TRUE(QFileInfo::exists(QDir(target.path()).filePath(QStringLiteral("scan_120000.scdat"))));
}

// The simple viewer's maximize button stands at its header's right end while
// the pane floats in the detail main display, and nowhere else: the simple
// main display fixes the pane in the client area, after a switch to it as
// after a start in it.
TEST_F(ControlStateJourney, TheMaximizeButtonShowsOnlyOnTheFloatingPane)
{
    startProgram();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    const auto viewer = [&]() -> QWidget& { return *frame->paneWindow(pane::SimpleStatusViewer); };
    const auto maximize = [&] {
        return viewer().findChild<CThemeButton*>(QString::number(CSimpleStatusViewFrame::kIdMaximize));
    };
    DockPane* dock = frame->dock(pane::SimpleStatusViewer);
    ASSERT_NE(dock, nullptr);
    ASSERT_NE(maximize(), nullptr);
    // A double-click on the docked pane's caption floats it, as a user does it;
    // it docks again as dragged back.
    const auto setFloating = [&](bool floating) {
        if (floating) {
            QTest::mouseDClick(dock, Qt::LeftButton, {}, QPoint(dock->width() / 2, 6));
        } else {
            dock->setFloating(false);
        }
        ASSERT_TRUE(waitFor([&] { return dock->isFloating() == floating; }, 2000)) << "floating " << floating;
    };
    const auto expectAtTheRightEnd = [&] {
        ASSERT_TRUE(maximize()->isVisible());
        EXPECT_EQ(maximize()->geometry(), QRect(viewer().width() - 38, 6, 30, 26));
    };
    const auto maximizedSetting = [&] { return readFile("DOD_AD.ini").contains("SSV_MaximizeSetting=1"); };
    // In the simple main display: no button, and a click where it stood maximizes nothing.
    const auto expectNoneInSimple = [&](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_EQ(g_mainDisplay, 1);
        ASSERT_EQ(viewer().parentWidget(), static_cast<QWidget*>(frame->GetChildView()));
        EXPECT_FALSE(maximize()->isVisible());
        const QPoint corner(15, 13);
        QWidget* under = viewer().childAt(corner);
        EXPECT_EQ(under, nullptr) << "something at the header's left end";
        QTest::mouseClick(under ? under : &viewer(), Qt::LeftButton, {},
                          under ? under->mapFrom(&viewer(), corner) : corner);
        EXPECT_EQ(g_ssvMaximize, 0);
        EXPECT_FALSE(maximizedSetting());
    };

    ASSERT_FALSE(dock->isFloating());
    EXPECT_FALSE(maximize()->isVisible()) << "docked";
    setFloating(true);
    expectAtTheRightEnd();
    const QSize floatingSize = dock->size();

    click(CXToolBar::kSimple);
    expectNoneInSimple("simple from a floating pane");
    saveScreenshot(*frame, QStringLiteral("journey-simple-main-display-no-maximize"));

    click(CXToolBar::kDetail);
    ASSERT_TRUE(dock->isFloating());
    expectAtTheRightEnd();
    EXPECT_EQ(dock->size(), floatingSize);
    setFloating(false);
    EXPECT_FALSE(maximize()->isVisible()) << "docked again";

    click(CXToolBar::kSimple);
    expectNoneInSimple("simple from a docked pane");

    restartProgram();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    dock = frame->dock(pane::SimpleStatusViewer);
    expectNoneInSimple("a start in simple");
    click(CXToolBar::kDetail);
    EXPECT_FALSE(dock->isFloating());
    EXPECT_FALSE(maximize()->isVisible()) << "docked in detail after a start in simple";
    setFloating(true);
    expectAtTheRightEnd();
}

// The band table is a table of choices: a scan started with the scan
// parameters open disables the receiver boxes, and the focus that leaves the
// chosen box selects no band row, during the scan or after it; nor does a
// click on a band.
TEST_F(ControlStateJourney, AScanStartedWithTheScanParametersOpenSelectsNoBandRow)
{
    ASSERT_NO_FATAL_FAILURE(startOnline());
    QTest::mouseClick(&button(1852), Qt::LeftButton); // "Scan parameter..."
    CSAScanParameter& dialog = analyzer().scanParameterDialog();
    ASSERT_TRUE(dialog.isVisible());
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* bands = dialog.findChild<QTableWidget*>(QStringLiteral("1832"));
    ASSERT_NE(bands, nullptr);
    ASSERT_GT(bands->rowCount(), 1) << "a band after the chosen one";
    const auto selectedRows = [&] { return bands->selectionModel()->selectedIndexes().size(); };

    // The first band's receiver chosen in its list, opened with a click.
    QComboBox* receiver = dialog.receiverBox(0);
    ASSERT_NE(receiver, nullptr);
    ASSERT_GT(receiver->count(), 1);
    QTest::mouseClick(receiver, Qt::LeftButton);
    QAbstractItemView* items = receiver->view();
    ASSERT_TRUE(waitFor([&] { return items->isVisible(); }, 2000)) << "the receiver list open";
    QTest::keyClick(items, Qt::Key_Down);
    QTest::keyClick(items, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !items->isVisible(); }, 2000));
    ASSERT_EQ(receiver->currentIndex(), 1);
    ASSERT_EQ(QApplication::focusWidget(), receiver);
    ASSERT_TRUE(waitFor([&] { return button(1806).isEnabled(); }, 2000)) << "Start scan";

    startScan();
    ASSERT_TRUE(analyzer().scanning());
    EXPECT_FALSE(receiver->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedRows(), 0) << "while scanning";
    saveScreenshot(dialog, QStringLiteral("journey-scan-parameter-no-band-selected"));
    QTest::mouseClick(&button(1806), Qt::LeftButton); // Stop scan
    ASSERT_TRUE(waitFor([&] { return !analyzer().scanning(); }, 30000));
    EXPECT_TRUE(receiver->isEnabled());
    EXPECT_EQ(selectedRows(), 0) << "after the scan";
    // Nor does a click on a band's name.
    QTest::mouseClick(bands->viewport(), Qt::LeftButton, {}, bands->visualRect(bands->model()->index(1, 0)).center());
    EXPECT_EQ(selectedRows(), 0) << "a clicked band";
}

// A scan of band B, the default region's last band, run in the program's own
// frame against the emulator: once the frequency bar is taken to its end with
// its End key, every point of the scan between 710 and 714 MHz stands on the
// analyzer's graph where the TV rows place its frequency.
TEST_F(ControlStateJourney, AScanOfTheLastBandIsDrawnAtTheEndOfTheFrequencyBar)
{
    ASSERT_NO_FATAL_FAILURE(startOnline());
    scanBand(QStringLiteral("B ("));
    CSpectrumAnalyzerForm& form = analyzer();
    ASSERT_EQ(form.traces().scanRows().size(), 1u);
    const SpectrumParameterDatabase& db = form.parameters();
    std::vector<quint32> points; // those a line shows: level 1 draws a guard line only
    for (const auto& [column, p] : db.data1Map->points)
        if (p.kHz >= 710000 && p.kHz < 714000 && p.level > 3)
            points.push_back(p.kHz);
    ASSERT_FALSE(points.empty()) << "points of band B";

    auto* bar = form.findChild<QScrollBar*>(QStringLiteral("1829"));
    ASSERT_NE(bar, nullptr);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_End);
    ASSERT_EQ(bar->value(), bar->maximum());
    QCoreApplication::processEvents();
    const CSA_Graph& graph = form.graph();
    const QImage* picture = graph.CachedBitmap();
    ASSERT_NE(picture, nullptr);
    const auto xOf = [&](quint32 kHz) {
        const std::optional<double> axis = axistest::axisMHz(db.tvChannels, db.tvCount, kHz);
        return axis ? graph.plotLeft + axistest::xOf(*axis, bar->value(), 72) : -1;
    };
    for (quint32 kHz : points) {
        const int x = xOf(kHz);
        ASSERT_GT(x, graph.plotLeft) << kHz;
        ASSERT_LT(x, graph.plotLeft + graph.plotWidth - 1) << kHz;
        EXPECT_TRUE(axistest::isDataOrange(picture->pixelColor(x, 153))) << kHz << " kHz at x " << x;
    }
    // The read-out under the mouse names the band's frequencies too.
    const QString readOut = graph.FrequencyAt(xOf(712000));
    ASSERT_TRUE(readOut.endsWith(QStringLiteral("[MHz]"))) << readOut.toStdString();
    EXPECT_NEAR(readOut.chopped(5).toDouble(), 712.0, 0.2) << readOut.toStdString();
    saveScreenshot(form, QStringLiteral("journey-analyzer-band-b-scan"));
    saveScreenshot(*frame, QStringLiteral("journey-analyzer-band-b-scan-in-the-frame"));
}

// A scan file of the region's last band holding a point 65536 grid columns
// above the band's point, opened in the program's own frame in each region:
// chosen as Data1 and the frequency bar taken to its end with its End key,
// the band's point stands at its frequency; the far one is drawn at no
// position of the bar.
namespace {
class FarScanPointJourney : public ControlStateJourney, public ::testing::WithParamInterface<int> {};
} // namespace

TEST_P(FarScanPointJourney, TheBandsPointStandsAtItsFrequencyAndTheFarOneNowhere)
{
    const int region = GetParam();
    installShippedFiles();
    ASSERT_TRUE(platform::IniFile::writeString(path("DOD_AD.ini"), "General", "Location", QString::number(region)));
    launchProgram(std::make_unique<ProgramShellServices>(), QSize(1400, 950));
    ASSERT_EQ(g_location, region);
    CSpectrumAnalyzerForm& form = analyzer();

    const quint32 inBand = std::array<quint32, 4>{711000, 654000, 824000, 655000}[size_t(region - 1)];
    const quint32 far = inBand + 65536 * 25;
    constexpr quint8 kInBandLevel = 80;
    constexpr quint8 kFarLevel = 90;
    ScanTrace trace{quint8(region)};
    trace.points = {{inBand, kInBandLevel}, {far, kFarLevel}};
    const QString file = QDir(m_files.path()).filePath(QStringLiteral("far.scdat"));
    ASSERT_TRUE(WriteScanDataFile(trace, file));
    drivers.push_back([file](QDialog& d) {
        auto* files = qobject_cast<QFileDialog*>(&d);
        EXPECT_NE(files, nullptr);
        if (files)
            emit files->filesSelected({file});
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(&button(kOpen), Qt::LeftButton);
    ASSERT_EQ(list(kFileList).GetItemCount(), 1);

    // Data1 takes the file, the item after "new spectrum", with the keyboard.
    auto* data1 = form.findChild<QComboBox*>(QStringLiteral("1850"));
    ASSERT_NE(data1, nullptr);
    data1->setFocus();
    QTest::keyClick(data1, Qt::Key_Down);
    ASSERT_EQ(data1->currentText(), QStringLiteral("far.scdat"));

    auto* bar = form.findChild<QScrollBar*>(QStringLiteral("1829"));
    ASSERT_NE(bar, nullptr);
    const CSA_Graph& graph = form.graph();
    const SpectrumParameterDatabase& db = form.parameters();
    const int farY = graph.LevelY(kFarLevel) + 1; // above the band's point: only a higher level reaches it
    const auto farPointNowhere = [&](const char* where) {
        const QImage* picture = graph.CachedBitmap();
        ASSERT_NE(picture, nullptr);
        for (int x = graph.plotLeft + 1; x < graph.plotLeft + graph.plotWidth - 1; ++x)
            ASSERT_FALSE(axistest::isDataOrange(picture->pixelColor(x, farY)))
                << "a level of " << int(kFarLevel) << " at x " << x << " " << where;
    };
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Home);
    for (int step = 0; step < 100 && bar->value() < bar->maximum(); ++step) {
        QCoreApplication::processEvents();
        farPointNowhere(qPrintable(QStringLiteral("with the bar at %1").arg(bar->value())));
        QTest::keyClick(bar, Qt::Key_PageDown);
    }
    QTest::keyClick(bar, Qt::Key_End);
    ASSERT_EQ(bar->value(), bar->maximum());
    QCoreApplication::processEvents();
    farPointNowhere("at the end");

    const std::optional<double> axis = axistest::axisMHz(db.tvChannels, db.tvCount, inBand);
    ASSERT_TRUE(axis.has_value()) << inBand << " kHz lies in a TV row";
    const int x = graph.plotLeft + axistest::xOf(*axis, bar->value(), 72);
    ASSERT_GT(x, graph.plotLeft);
    ASSERT_LT(x, graph.plotLeft + graph.plotWidth - 1);
    EXPECT_TRUE(axistest::isDataOrange(graph.CachedBitmap()->pixelColor(x, graph.LevelY(kInBandLevel) + 2)))
        << "region " << region << ": " << inBand << " kHz at x " << x;
    saveScreenshot(*frame, QStringLiteral("journey-analyzer-far-scan-point-region-%1").arg(region));
}

INSTANTIATE_TEST_SUITE_P(Regions, FarScanPointJourney, ::testing::Values(1, 2, 3, 4));
