// The analyzer pane against emulated receivers: when Start is offered, a
// scan of a seeded radio environment that fills Data1 and the Scan list,
// the trace limit, and the layout at and above the smallest size.
#include "chplan/AdviserFixture.h"
#include "common/Screenshot.h"
#include "chplan/SpectrumReply.h"
#include "controls/XListCtrl.h"
#include "model/CpaConfig.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SA_Graph.h"
#include "proplist/SetTblSettingChange.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "spectrum/SpectrumAnalyzerStartMsg.h"
#include "spectrum/StaticGraph.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "AnalyzerFixture.h"

namespace {

using namespace analyzertest;

// The receiver is chosen for band 12 from the start, so in the first check only the missing
// connection holds Start back. Each later step changes one condition, which ties every change of
// the button to one cause.
TEST_F(AnalyzerForm, StartNeedsAnOnlineConnectedChosenReceiver)
{
    receiver(kA, kModelDezM08CK);
    openForm();
    form->choices = {{12, qint32(net(kA))}};
    // Events run for 400 ms before the negative check, so a disabled button is not merely one that
    // no refresh has reached yet.
    linktest::pumpFor(400);
    EXPECT_FALSE(start()->isEnabled()); // offline
    online();
    EXPECT_TRUE(waitFor([&] { return start()->isEnabled(); }, 2000));
    // An unassigned band row offers nothing.
    form->choices = {{12, -1}};
    // The table is assigned directly and no signal announces it, so the button can follow only at
    // a later refresh. That is why this check waits up to 2 s.
    EXPECT_TRUE(waitFor([&] { return !start()->isEnabled(); }, 2000));
    EXPECT_FALSE(form->IsReceiverScanning(net(kA)));
}

// Closed, the pane's idle refresh stops, so an offline program with it closed
// has no timer waking; shown again it catches up at once and refreshes on.
TEST_F(AnalyzerForm, AClosedOrCoveredPaneStopsItsRefreshAndCatchesUpWhenSeen)
{
    receiver(kA, kModelDezM08CK);
    openForm();
    form->choices = {{12, qint32(net(kA))}};
    // A way of taking the pane out of sight and bringing it back, with a label that names it in a
    // failure.
    struct Way {
        const char* name;
        std::function<void(bool)> see;
    };
    const Way ways[] = {
        {"closed and shown", [&](bool seen) { form->setVisible(seen); }},
        {"behind another tab and on top", [&](bool seen) { form->SetOnScreen(seen); }},
    };
    // Flips on each pass, so the state the button must catch up with is the opposite of the one it
    // still shows: disabled to enabled in the first pass, enabled to disabled in the second.
    bool isOnline = false;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        EXPECT_TRUE(form->hasTimer(CSpectrumAnalyzerForm::kIdleTimer));
        way.see(false);
        // The timer need not be gone when the hiding call returns; it has up to 2 s to end, which
        // leaves room for a last tick.
        EXPECT_TRUE(waitFor([&] { return !form->hasTimer(CSpectrumAnalyzerForm::kIdleTimer); }, 2000));
        // Online for the first, offline again for the second.
        isOnline = !isOnline;
        if (isOnline)
            online();
        else
            frame->online = false;
        // The change of connection must not start the timer again while the pane is unseen.
        EXPECT_FALSE(form->hasTimer(CSpectrumAnalyzerForm::kIdleTimer));
        // In the first pass isOnline is true and the button is still disabled. A refresh that
        // slipped through would make the two equal and fail here.
        EXPECT_NE(start()->isEnabled(), isOnline); // nothing refreshed while unseen
        way.see(true);
        // Read straight after the pane is seen again, with no events run between, so the catch-up
        // has to happen inside the showing call and not at the next tick.
        EXPECT_EQ(start()->isEnabled(), isOnline);
        EXPECT_TRUE(form->hasTimer(CSpectrumAnalyzerForm::kIdleTimer));
    }
}

// Follows one scan from the click to its results: the question, the locked controls while it runs,
// the request that reached the emulated receiver, the points in Data1, and the row and source
// entry made from them.
TEST_F(AnalyzerForm, ScanOfTheSeededEnvironmentFillsData1AndTheScanList)
{
    auto rf = std::make_shared<devsim::RfEnvironment>(7);
    // With the TV channels cleared below, these two carriers are the only signals placed above the
    // noise, so the peaks to look for are known: 606.500 and 606.875 MHz.
    rf->carriers = {{606500, 55}, {606875, 45}};
    rf->tvChannels.clear();
    scanningReceiver(rf);
    openForm();
    // Band 12 is scanned by the receiver, chosen in the dialog.
    chooseBand12();

    QTest::mouseClick(start(), Qt::LeftButton);
    // The question is answered inside the click, so its text is already recorded when the click
    // returns, and the scan is running by the next line.
    ASSERT_EQ(boxes, (std::vector<QString>{QStringLiteral("Do you want to start scanning?")}));
    EXPECT_TRUE(form->scanning());
    EXPECT_TRUE(form->IsReceiverScanning(net(kA)));
    EXPECT_EQ(start()->text(), QStringLiteral("Stop scan"));
    EXPECT_FALSE(form->findChild<QComboBox*>(QStringLiteral("1850"))->isEnabled());
    QString status;
    // The status label is sampled while waiting and its last text that is not empty is kept, so
    // the check does not depend on the label still holding text once the scan is over.
    ASSERT_TRUE(waitFor([&] {
        const QString s = form->findChild<QLabel*>(QStringLiteral("1841"))->text();
        if (!s.isEmpty())
            status = s;
        return !form->scanning();
    }, 30000));
    EXPECT_FALSE(status.isEmpty());
    EXPECT_EQ(start()->text(), QStringLiteral("Start scan"));

    // Band 12 group 2 was written once; the carriers stand out in Data1.
    const auto writes = scantest::scanRequests(emu, kA);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "S37.3/1"), 1);
    quint8 at500 = 0, at875 = 0, elsewhere = 0;
    // Keeps the highest level for each carrier and one for all other points. A point at 606500
    // raises at500, one at 606525 raises elsewhere.
    for (const auto& [column, p] : form->parameters().data1Map->points) {
        quint8& slot = p.kHz == 606500 ? at500 : p.kHz == 606875 ? at875 : elsewhere;
        slot = std::max(slot, p.level);
    }
    // The slots start at 0, so a carrier that was never measured stays at 0 and cannot pass the
    // strict comparison.
    EXPECT_GT(at500, elsewhere);
    EXPECT_GT(at875, elsewhere);

    ASSERT_EQ(form->traces().scanRows().size(), 1u);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^scan_\\d{6}$")).match(form->traces().scanRows()[0].name).hasMatch());
    // The list row holds as many points as Data1, so the trace was taken after the whole scan and
    // not part way.
    EXPECT_EQ(form->traces().scanRows()[0].trace.points.size(), form->parameters().data1Map->points.size());
    // findText gives -1 for a missing entry, so 0 or more means the new trace can be chosen as a
    // source for Data2 as well.
    EXPECT_GE(form->findChild<QComboBox*>(QStringLiteral("1851"))->findText(form->traces().scanRows()[0].name), 0);

    form->resize(1000, 480);
    form->show();
    form->findChild<QScrollBar*>(QStringLiteral("1829"))->setValue(606 - 470 - 10);
    linktest::pumpFor(50);
    saveScreenshot(*form, QStringLiteral("analyzer-scan"));
}

// Where nothing is received the receiver reports level 0: with peak hold
// the point stays out of the trace, without it the trace shows it.
TEST_F(AnalyzerForm, PeakHoldDecidesWhetherLevelZeroPointsReachTheTrace)
{
    // With floor and spread both 0, every point away from the carrier reads exactly 0. That allows
    // the exact level checks below, where noise would call for a range.
    auto rf = std::make_shared<devsim::RfEnvironment>(7);
    rf->carriers = {{606500, 55}};
    rf->tvChannels.clear();
    rf->noiseFloor = 0;
    rf->noiseSpread = 0;
    scanningReceiver(rf);
    openForm();
    // Peak hold on runs first and leaves one point. The second scan must then bring in the zeros
    // that the first one left out, so a setting that stuck from the first pass would show.
    for (const bool hold : {true, false}) {
        SCOPED_TRACE(hold);
        chooseBand12([hold](CSAScanParameter& dialog) {
            auto* peakHold = dialog.findChild<QComboBox*>(QStringLiteral("1836"));
            ASSERT_TRUE(peakHold);
            const int item = peakHold->findText(hold ? QStringLiteral("ON") : QStringLiteral("OFF"));
            peakHold->setCurrentIndex(item);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user, so the signal is sent by hand for the dialog to take the choice.
            emit peakHold->activated(item);
        });
        // The stored value runs opposite to the wording of the list: ON is kept as 0 and OFF as 1.
        EXPECT_EQ(form->parameters().conditions.peakHold, hold ? 0 : 1);
        QTest::mouseClick(start(), Qt::LeftButton);
        ASSERT_TRUE(form->scanning());
        ASSERT_TRUE(waitFor([&] { return !form->scanning(); }, 30000));

        // Band 12 group 2: 24 points from 606.400 MHz, one carrier among them.
        const auto& points = form->parameters().data1Map->points;
        // Of 24 points one is the carrier, so 23 zeros are expected without peak hold. With it the
        // zeros are left out and the single point at level 55 remains.
        int zeros = 0;
        for (const auto& [column, p] : points) {
            EXPECT_EQ(p.level, p.kHz == 606500 ? 55 : 0) << p.kHz;
            zeros += p.level == 0;
        }
        EXPECT_EQ(zeros, hold ? 0 : 23);
        EXPECT_EQ(points.size(), hold ? 1u : 24u);
        // Stops the test here on an empty list, since back() on an empty container is undefined.
        ASSERT_FALSE(form->traces().scanRows().empty());
        EXPECT_EQ(form->traces().scanRows().back().trace.points.size(), points.size());
    }
}

// The target is 1 for Data1, 2 for Data2 and 0 for neither. If both layers show the new spectrum
// the one on top wins: with Data2 on top the target is 2. If only the lower layer shows it, that
// one is filled, as in {1, true, false, 1}.
TEST_F(AnalyzerForm, ANewSpectrumFillsTheTopLayerFirst)
{
    openForm();
    auto combo = [&](int id) { return form->findChild<QComboBox*>(QString::number(id)); };
    const struct {
        int top; // 0 Data1, 1 Data2
        bool data1New, data2New;
        int target;
    } cases[] = {
        {0, true, false, 1}, {0, true, true, 1}, {0, false, true, 2},
        {1, true, true, 2},  {1, true, false, 1}, {1, false, false, 0},
    };
    for (const auto& c : cases) {
        combo(1849)->setCurrentIndex(c.top);
        // Index 0 of each source list is the new spectrum. The last item is used as a choice that
        // is not, so each layer can be switched independently of the other.
        combo(1850)->setCurrentIndex(c.data1New ? 0 : combo(1850)->count() - 1);
        combo(1851)->setCurrentIndex(c.data2New ? 0 : combo(1851)->count() - 1);
        EXPECT_EQ(form->GetNewSpectrumTarget(), c.target) << c.top << c.data1New << c.data2New;
    }
}

// The list is filled to exactly the limit, not beyond it, so a check that let the last allowed
// count through would start the scan and fail the test.
TEST_F(AnalyzerForm, FiftyScanTracesRefuseTheNextScan)
{
    receiver(kA, kModelDezM08CK);
    online();
    openForm();
    form->choices = {{12, qint32(net(kA))}};
    // The number is padded to six digits, so i = 7 gives scan_000007, the same shape as the names
    // real scans get.
    for (int i = 0; i < AnalyzerTraceLists::kMaxScanTraces; ++i)
        form->traces().AppendScanTrace({QStringLiteral("scan_%1").arg(i, 6, 10, QLatin1Char('0')), ScanTrace(1)});
    // A full list does not disable Start. The refusal comes after the click, as a message.
    ASSERT_TRUE(waitFor([&] { return start()->isEnabled(); }, 2000));
    QTest::mouseClick(start(), Qt::LeftButton);
    // The refusal is the second box, so the click has already raised one before the limit is
    // reported.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], QStringLiteral("Scan results in Scan list exceed the upper limit. After deleting scan \r\n"
                                       "results, please click \"Start scan\" button again."));
    EXPECT_FALSE(form->scanning());
    // No scan command reached the emulated receiver, so the refusal came before anything was sent
    // and no scan has to be undone.
    EXPECT_TRUE(emu.frames(kA, cmd::Scan).empty());
}

TEST_F(AnalyzerForm, SmallWindowScrollsAndAWiderOneGrowsCanvasAndLists)
{
    openForm();
    form->show();
    // Only bars that are direct children of the form count as its own scrolling. Bars deeper down,
    // such as those inside the lists, would spoil the count.
    const auto formH = form->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    const auto visibleBars = [&] {
        int n = 0;
        for (QScrollBar* b : formH)
            n += b->isVisible() ? 1 : 0;
        return n;
    };
    form->resize(600, 300);
    EXPECT_EQ(visibleBars(), 2);
    // At 600 wide the canvas keeps its 805 pixels and is reached by scrolling; it does not shrink
    // with the window.
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("1828"))->geometry(), QRect(8, 48, 805, 196));
    form->resize(1021, 516);
    EXPECT_EQ(visibleBars(), 0);
    // The canvas takes all the extra width: 8 + 1005 = 1013, which leaves the same margin of 8 at
    // the right of a 1021 wide window. Its height stays at 196.
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("1828"))->geometry(), QRect(8, 48, 1005, 196));
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("1829"))->geometry(), QRect(8, 245, 780, 18));
    // The two lists grow alike to 360 wide. The first ends at 9 + 360 = 369, so 16 pixels lie
    // between it and the second at 385.
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("1846"))->geometry(), QRect(9, 278, 360, 198));
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("1848"))->geometry(), QRect(385, 278, 360, 198));
    // The source list moves with the right edge and does not widen past it: 863 + 150 = 1013, the
    // same right end as the canvas.
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("1850"))->geometry(), QRect(863, 279, 150, 26));
}

// The receivers the dialog offers for band 12 (row 1), after "Do not scan".
std::vector<std::uint32_t> offered(CSAScanParameter& dialog, int row)
{
    std::vector<std::uint32_t> out;
    // A row without a receiver list yields an empty result. Otherwise entry n of the result is
    // item n + 1 of the box, because item 0 is the choice not to scan.
    if (QComboBox* box = dialog.receiverBox(row)) {
        EXPECT_EQ(box->itemText(0), CSAScanParameter::kDoNotScan);
        for (int i = 1; i < box->count(); ++i)
            out.push_back(box->itemData(i).toUInt());
    }
    return out;
}

// The receivers are added in the order M07C, H07CK, M08CK, while the dialog is expected to list
// M08CK, M07C, H07CK. An unsorted list would therefore fail.
TEST_F(AnalyzerForm, DialogSortsByModelAndOffersOnlyLinkedReceiversOnline)
{
    receiver(kA, kModelDezM07C);
    receiver(kB, kModelDezH07CK);
    receiver(kC, kModelDezM08CK);
    openForm();
    form->OnScanParameter();
    CSAScanParameter& dialog = form->scanParameterDialog();
    EXPECT_TRUE(form->IsScanParameterVisible());
    const int row = dialog.list().rowCount() - 1;
    // An empty table would make the row -1. The assertion ends the test before that is used as an
    // index further down.
    ASSERT_GE(row, 0);
    // Offline every receiver of a matching destination is offered.
    EXPECT_EQ(offered(dialog, row), (std::vector<std::uint32_t>{net(kC), net(kA), net(kB)}));

    online();
    // Being online is not enough for a receiver to be offered: this one still has its socket but
    // has lost its link, and it must drop out of the list.
    frame->sockets.FindReceiverSocket(net(kA))->SetLinkLost(true);
    // The command is given again while the dialog is open, and the same dialog object must then
    // show the new offer.
    form->OnScanParameter();
    EXPECT_EQ(offered(dialog, row), (std::vector<std::uint32_t>{net(kC), net(kB)}));

    // A choice goes into the table and the adviser configuration.
    QComboBox* box = dialog.receiverBox(row);
    // Without kA the box holds the choice not to scan, then kC, then kB, so index 2 is kB.
    box->setCurrentIndex(2);
    emit box->activated(2);
    EXPECT_EQ(form->choices[size_t(row)].receiver, qint32(net(kB)));
    ASSERT_EQ(g_cpaConfig.scanParameterEntries.size(), form->choices.size());
    // The saved entry keeps the receiver as a 32-bit value from byte 1, behind the one-byte band
    // code at byte 0.
    EXPECT_EQ(g_cpaConfig.scanParameterEntries[size_t(row)].u32(1), net(kB));

    // Esc acts as Close.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(form->IsScanParameterVisible());
    EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("1852"))->isEnabled());
}

// The count is held between 1 and 10 at each keystroke, and the stored condition must agree with
// the text on show every time.
TEST_F(AnalyzerForm, RepeatCountIsClampedAsTyped)
{
    openForm();
    form->OnScanParameter();
    CSAScanParameter& dialog = form->scanParameterDialog();
    // The count field takes input only while the specified count is selected, so this choice has
    // to come before any typing.
    dialog.findChild<QRadioButton*>(QStringLiteral("1831"))->click();
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("1833"));
    ASSERT_TRUE(edit->isEnabled());
    // "0" is raised to 1. "25" passes through 2 on its first key and is cut to 10 on the second.
    // "7" lies in the range and stays.
    for (auto [typed, shown] : {std::pair{"0", "1"}, {"25", "10"}, {"7", "7"}}) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(shown)) << typed;
        EXPECT_EQ(form->parameters().conditions.repeatCount, QString::fromLatin1(shown).toInt());
    }
    // An empty field is accepted while editing, since the user may be about to type. It becomes 1
    // once editing is finished.
    edit->clear();
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
}

// The file dialogs answered with `paths`, the progress dialog run, boxes answered `answer`.
platform::ModalSeam::Answerer files(std::vector<QString>& boxes, QStringList paths, int answer = 1)
{
    // The list of boxes is captured by reference and must outlive the answerer, while the paths
    // and the answer are copied. The order of the checks matters: whatever is neither a file
    // chooser nor the progress dialog is recorded as a message box.
    return [&boxes, paths, answer](QDialog& d) {
        if (auto* chooser = qobject_cast<QFileDialog*>(&d)) {
            // The chooser is never shown. Emitting its signal stands for the user's selection, so
            // the code under test gets its paths through filesSelected.
            emit chooser->filesSelected(paths);
            return int(QDialog::Accepted);
        }
        // The progress dialog is really run instead of being answered, so the work tied to it can
        // take place before the answerer returns.
        if (dynamic_cast<CSetTblSettingChange*>(&d))
            return d.exec();
        boxes.push_back(d.property("dezText").toString());
        return answer;
    };
}

ScanTrace threePoints()
{
    // Three points 25 kHz apart with different levels, enough to recognise a trace by its size
    // after it is saved and opened again.
    ScanTrace t(1);
    t.points = {{606500, 50}, {606525, 20}, {606550, 33}};
    return t;
}

TEST_F(AnalyzerForm, NewSpectrumShowsTheLatestScanThenTheTraceLastDeleted)
{
    openForm();
    // Each trace has a single point, so the frequency found in Data1 tells which trace is on show.
    const auto trace = [](quint32 kHz) {
        ScanTrace t(1);
        t.points = {{kHz, 40}};
        return t;
    };
    const auto shown = [&] {
        std::vector<quint32> kHz;
        for (const auto& [column, p] : form->parameters().data1Map->points)
            kHz.push_back(p.kHz);
        return kHz;
    };
    form->traces().AppendScanTrace({QStringLiteral("scan_120000"), trace(606500)});
    form->traces().AppendScanTrace({QStringLiteral("scan_120100"), trace(606875)});
    auto* data1 = form->findChild<QComboBox*>(QStringLiteral("1850"));
    data1->setCurrentIndex(0);
    emit data1->activated(0);
    // Of the two rows the one appended last is shown, so the choice goes by the order of arrival.
    EXPECT_EQ(shown(), std::vector<quint32>{606875});

    // Both rows go; the layer keeps showing, and chosen again shows, the
    // lower row's trace until the next scan ends.
    auto* list = form->findChild<CXListCtrl*>(QStringLiteral("1846"));
    list->SelectRow(0, 1, 0);
    list->SelectRow(1, 1, 0);
    form->findChild<QPushButton*>(QStringLiteral("32823"))->click();
    // The rows must really be gone before the next check, which would otherwise pass simply
    // because the trace is still in the list.
    ASSERT_TRUE(form->traces().scanRows().empty());
    EXPECT_EQ(shown(), std::vector<quint32>{606875});
    emit data1->activated(0);
    EXPECT_EQ(shown(), std::vector<quint32>{606875});
}

// One trace goes the whole way round: saved, saved again with the overwrite refused, opened,
// refused the second time, shown as Data2 and finally deleted while on show.
TEST_F(AnalyzerForm, SavedTraceIsAFileOfTheRegionAndOpensAgain)
{
    openForm();
    QTemporaryDir dir;
    form->traces().AppendScanTrace({QStringLiteral("scan_120000"), threePoints()});
    form->traces().AppendScanTrace({QStringLiteral("scan_120100"), threePoints()});
    auto* list = form->findChild<CXListCtrl*>(QStringLiteral("1846"));
    list->SelectRow(0, 1, 0);
    list->SelectRow(1, 1, 0);
    script.emplace(files(boxes, {dir.path()}));
    form->files().OnSave();
    // The folder is new, so there is nothing to overwrite and no question may appear.
    EXPECT_TRUE(boxes.empty());
    QFile file(dir.filePath(QStringLiteral("scan_120000.scdat")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 110);
    // Byte 16 holds the region, which the opening side compares with the program's own. The four
    // bytes from 24 are checked as a little-endian 1.
    EXPECT_EQ(bytes[16], char(g_location));
    EXPECT_EQ(bytes.mid(24, 4), QByteArray::fromHex("01000000"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("scan_120100.scdat"))));

    // Saving again asks once; No writes nothing.
    QFile::remove(dir.filePath(QStringLiteral("scan_120100.scdat")));
    script.emplace(files(boxes, {dir.path()}, 2));
    form->files().OnSave();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("In your selected folder, the same name files are")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("scan_120100.scdat"))));

    // Opened into the File list and offered as a source; twice is refused.
    boxes.clear();
    script.emplace(files(boxes, {file.fileName()}));
    form->files().OnOpen();
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(form->traces().fileRows().size(), 1u);
    EXPECT_EQ(form->traces().fileRows()[0].trace.points.size(), 3u);
    // The same answerer is still in place and offers the same path, so this is the same file
    // chosen a second time.
    form->files().OnOpen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("This file is already loaded.\r\nscan_120000.scdat"));
    EXPECT_EQ(form->traces().fileRows().size(), 1u);

    // Shown as Data2, then deleted: Data2 shows the live scan again.
    auto* data2 = form->findChild<QComboBox*>(QStringLiteral("1851"));
    // A trace from a file is listed under its full file name with the extension, which sets it
    // apart from the scan row of the same name.
    const int item = data2->findText(QStringLiteral("scan_120000.scdat"));
    ASSERT_GE(item, 0);
    EXPECT_EQ(data2->itemText(data2->count() - 1), AnalyzerTraceLists::kDoNotDisplay);
    data2->setCurrentIndex(item);
    emit data2->activated(item);
    EXPECT_EQ(form->parameters().data2Map->points.size(), 3u);
    // The trace is deleted while Data2 is showing it, so the layer must not go on naming a source
    // that no longer exists.
    form->findChild<CXListCtrl*>(QStringLiteral("1848"))->SelectRow(0, 1, 0);
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("32825")), Qt::LeftButton);
    EXPECT_TRUE(form->traces().fileRows().empty());
    EXPECT_EQ(data2->currentText(), kNewSpectrumSource);
}

TEST_F(AnalyzerForm, FilesOfAnotherRegionOrTooShortAreRefusedAndAnotherMagicIsRead)
{
    openForm();
    QTemporaryDir dir;
    // The base file carries the program's own region and format word 1. Each variant then departs
    // from it in one respect, so a refusal can be put down to that change alone.
    QByteArray good = ScanTraceBytes([] {
        ScanTrace t = threePoints();
        t.region = quint8(g_location);
        t.formatWord = 1;
        return t;
    }());
    QByteArray other = good;
    other[16] = char(g_location + 1);
    QByteArray magic = good;
    // The first five bytes are overwritten and the file is still expected to open: the reader does
    // not insist on the opening signature.
    magic.replace(0, 5, "xxxxx");
    // The full file of three points is 110 bytes long, so this one ends 10 bytes early.
    const QByteArray shortFile = good.left(100);
    for (auto [name, bytes] : {std::pair{"other.scdat", other}, {"magic.scdat", magic}, {"short.scdat", shortFile}}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    for (auto [name, accepted] : {std::pair{"other.scdat", false}, {"magic.scdat", true}, {"short.scdat", false}}) {
        boxes.clear();
        script.emplace(files(boxes, {dir.filePath(QString::fromLatin1(name))}));
        form->files().OnOpen();
        if (accepted) {
            EXPECT_TRUE(boxes.empty()) << name;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << name;
            EXPECT_EQ(boxes[0], QStringLiteral("Spectrum Analyzer was not able to open this file.\r\n")
                                    + QString::fromLatin1(name));
        }
    }
    // One row in total shows that the refused files left nothing behind, not even an empty entry.
    ASSERT_EQ(form->traces().fileRows().size(), 1u);
    EXPECT_EQ(form->traces().fileRows()[0].name, QStringLiteral("magic.scdat"));
}

TEST_F(AnalyzerForm, HoverGivesAReadOutAtOnceThenOnePerTick)
{
    openForm();
    form->show();
    // The height is derived from a level, so the pointer lies at level 40 whatever the current
    // scale of the graph is.
    const int y = form->graph().LevelY(40);
    platform::sendMessage(form->handle(), WM_CPA_GRAPH_MOUSEHOVER, 200, y);
    // Read without running events, so the first hover must write the read-out within the message
    // itself.
    const QString first = form->readout().text();
    ASSERT_TRUE(first.contains(QStringLiteral("\r\n"))) << first.toStdString();
    EXPECT_EQ(first.section(QStringLiteral("\r\n"), 0, 0), form->graph().FrequencyAt(200));
    // The next point waits for the tick.
    platform::sendMessage(form->handle(), WM_CPA_GRAPH_MOUSEHOVER, 400, y);
    // The second point is held back and not lost: the text stays as it was now and must show x =
    // 400 after the tick.
    EXPECT_EQ(form->readout().text(), first);
    EXPECT_TRUE(waitFor([&] { return form->readout().text() != first; }, 2000));
    EXPECT_EQ(form->readout().text().section(QStringLiteral("\r\n"), 0, 0), form->graph().FrequencyAt(400));
}

TEST_F(AnalyzerForm, TracesThatCouldNotBeWrittenAreListedInOneBox)
{
    openForm();
    QTemporaryDir dir;
    // A folder in the way of the first file; the second is written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("scan_120000.scdat")));
    form->traces().AppendScanTrace({QStringLiteral("scan_120000"), threePoints()});
    form->traces().AppendScanTrace({QStringLiteral("scan_120100"), threePoints()});
    auto* list = form->findChild<CXListCtrl*>(QStringLiteral("1846"));
    list->SelectRow(0, 1, 0);
    list->SelectRow(1, 1, 0);
    script.emplace(files(boxes, {dir.path()}));
    form->files().OnSave();
    ASSERT_EQ(boxes.size(), 2u); // the overwrite question, then the failure
    EXPECT_EQ(boxes[1], QStringLiteral("Dezodazizevedar failed to save files.\r\nscan_120000.scdat"));
    // A failure on the first trace does not end the run; the traces after it are still saved.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("scan_120100.scdat"))));
}

} // namespace

// A receiver added while the form is open is not counted until the reload message arrives. The
// message must refresh both the receivers and the choices made for the bands.
TEST_F(AnalyzerForm, ANewSettingsFileReloadsTheReceivers)
{
    receiver(kA, kModelDezM08CK);
    openForm();
    const int before = form->parameters().receiverCount;
    receiver(kB, kModelDezM08CK);
    frame->data.Devices().FindReceiver(net(kB))->destinationCode = 1;
    // The choices saved with the configuration come back with them.
    ScanReceiverChoice saved{};
    // A saved choice is the band code in byte 0 followed by the receiver from byte 1, the same
    // layout the dialog writes.
    saved.setU8(0, 12);
    saved.setU32(1, net(kB));
    g_cpaConfig.scanParameterEntries = {saved};
    platform::sendMessage(form->handle(), WM_SA_RELOAD_RECEIVERS);
    EXPECT_EQ(form->parameters().receiverCount, before + 1);
    // The row is found by its band code, so the test does not rely on the order in which the bands
    // are listed. The assertion below guards against using end() as a row.
    const auto band12 = std::find_if(form->choices.begin(), form->choices.end(),
                                     [](const AnalyzerChoice& c) { return c.bandCode == 12; });
    ASSERT_NE(band12, form->choices.end());
    EXPECT_EQ(band12->receiver, qint32(net(kB)));
}

// The outcome is read from the result member: 1 for Yes, 0 for No or Esc. The buttons are found by
// name, "1" for Yes and "7" for No.
TEST(AnalyzerStartQuestion, YesAloneAnswersOneAndTheFaceIsDrawnWithItsImage)
{
    CSpectrumAnalyzerStartMsg yes;
    EXPECT_EQ(yes.windowTitle(), CSpectrumAnalyzerStartMsg::kCaption);
    EXPECT_TRUE(yes.hasImage());
    yes.show();
    QTest::mouseClick(yes.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(yes.result, 1);
    EXPECT_FALSE(yes.isVisible());

    CSpectrumAnalyzerStartMsg no;
    no.show();
    saveScreenshot(no, QStringLiteral("analyzer-start-question"));
    QTest::mouseClick(no.findChild<QPushButton*>(QStringLiteral("7")), Qt::LeftButton);
    EXPECT_EQ(no.result, 0);

    CSpectrumAnalyzerStartMsg escape;
    escape.show();
    // Preset to 1 so that Esc has to set the answer back to 0. Without this an untouched starting
    // value could pass for a refusal.
    escape.result = 1;
    QTest::keyClick(&escape, Qt::Key_Escape);
    EXPECT_EQ(escape.result, 0);
    EXPECT_FALSE(escape.isVisible());
}

TEST_F(AnalyzerForm, NoToTheStartQuestionStartsNothing)
{
    receiver(kA, kModelDezM08CK);
    online();
    openForm();
    form->choices = {{12, qint32(net(kA))}};
    ASSERT_TRUE(waitFor([&] { return start()->isEnabled(); }, 2000));
    // The question is answered through its own No button and the seam then returns 1. A form that
    // trusted the return code would start the scan and fail the checks below.
    script.emplace([this](QDialog& d) {
        boxes.push_back(d.property("dezText").toString());
        if (auto* question = qobject_cast<CSpectrumAnalyzerStartMsg*>(&d))
            question->noButton()->click();
        return 1; // the return code is not what counts
    });
    QTest::mouseClick(start(), Qt::LeftButton);
    EXPECT_EQ(boxes, (std::vector<QString>{QStringLiteral("Do you want to start scanning?")}));
    EXPECT_FALSE(form->scanning());
    EXPECT_TRUE(emu.frames(kA, cmd::Scan).empty());
}

// A scan without a set count has no end to measure, so the moving bar takes the place of the
// counting one, and it must come to rest once the scan is stopped.
TEST_F(AnalyzerForm, ContinuousScanRunsTheMarqueeUntilStopped)
{
    receiver(kA, kModelDezM08CK, 300);
    online();
    openForm();
    // A specified count of 0 selects the continuous scan. It is set before Start, which decides
    // from it which bar to show.
    form->parameters().conditions.specifiedCount = 0;
    form->choices = {{12, qint32(net(kA))}};
    ASSERT_TRUE(waitFor([&] { return start()->isEnabled(); }, 2000));
    QTest::mouseClick(start(), Qt::LeftButton);
    ASSERT_TRUE(form->scanning());
    auto* marquee = form->findChild<QProgressBar*>(QStringLiteral("1840"));
    auto* count = form->findChild<QProgressBar*>(QStringLiteral("1839"));
    // isHidden asks for the bar's own state, while isVisible would also depend on the windows
    // around it being shown.
    EXPECT_FALSE(marquee->isHidden());
    EXPECT_TRUE(count->isHidden());
    const int first = marquee->value();
    EXPECT_TRUE(waitFor([&] { return marquee->value() != first; }, 2000));
    QTest::mouseClick(start(), Qt::LeftButton); // Stop scan
    // The click on Stop only asks for the end. The scan may still have to finish what it is doing,
    // so the test waits.
    ASSERT_TRUE(waitFor([&] { return !form->scanning(); }, 30000));
    EXPECT_TRUE(marquee->isHidden());
    // The value is taken after the scan has ended and must be unchanged 300 ms later, which shows
    // that nothing goes on moving the hidden bar.
    const int stopped = marquee->value();
    linktest::pumpFor(300);
    EXPECT_EQ(marquee->value(), stopped);
}

TEST_F(AnalyzerForm, DialogLabelsDimWhileAScanRunsOrTheCountIsUnused)
{
    receiver(kA, kModelDezM08CK);
    openForm();
    form->OnScanParameter();
    CSAScanParameter& dialog = form->scanParameterDialog();
    // Reads the colour from the label's palette at each call, so it reflects the current state and
    // not one kept from before.
    const auto colour = [&](int id) {
        return dialog.findChild<QLabel*>(QString::number(id))->palette().color(QPalette::WindowText);
    };
    dialog.findChild<QRadioButton*>(QStringLiteral("1843"))->click(); // continuous
    // In continuous mode only the label of the unused count dims; its neighbour 1899 keeps the
    // normal colour.
    EXPECT_EQ(colour(1898), CSAScanParameter::kLabelOff);
    EXPECT_EQ(colour(1899), CSAScanParameter::kLabelOn);
    dialog.findChild<QRadioButton*>(QStringLiteral("1831"))->click(); // specified count
    EXPECT_EQ(colour(1898), CSAScanParameter::kLabelOn);
    dialog.resize(560, 420);
    saveScreenshot(dialog, QStringLiteral("analyzer-scan-parameter"));
    // A running scan outranks the choice of count: 1898, just switched on by the specified count,
    // dims along with the other three.
    dialog.SetScanState(1);
    for (int id : {1898, 1899, 1900, 1901})
        EXPECT_EQ(colour(id), CSAScanParameter::kLabelOff) << id;
    dialog.SetScanState(0);
    EXPECT_EQ(colour(1900), CSAScanParameter::kLabelOn);
}
