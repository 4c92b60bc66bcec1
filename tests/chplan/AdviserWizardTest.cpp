/*
 * Drives the whole wizard through its buttons, pages and messages and checks the widgets, the
 * model behind them and the global configuration. Pages write into the model, Finish commits the
 * model to g_cpaConfig and notifies the analyzer, and a newly built wizard reads that
 * configuration back. Services are handed over at construction, so tests that need other services
 * build the wizard again. The stability guard table outlives a wizard and has to be reset around
 * the test that edits it.
 */
#include "AdviserWizardFixture.h"
#include "chplan/CPA_Graph.h"
#include "chplan/CPA_Step2.h"
#include "chplan/CPA_Step4.h"
#include "chplan/CPA_Step6.h"
#include "chplan/StabilityConditions.h"
#include "controls/CustomEdit.h"
#include "controls/EditFreq.h"
#include "controls/XListCtrlChPlan.h"
#include "spectrum/CPAStatic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace adviserfixture;

namespace {

// Controls carry their numeric id as object name, so 1702 is found as "1702" at any depth below
// the wizard. The id must exist, since click() uses the result unchecked.
QPushButton* button(CChannelPlanAdvisor& w, int id)
{
    return w.findChild<QPushButton*>(QString::number(id));
}

// Qt ignores click() on a disabled button, so a navigation test also depends on the button being
// enabled at that moment.
void click(CChannelPlanAdvisor& w, int id)
{
    button(w, id)->click();
}

} // namespace

TEST(AdviserWizard, SizeTitleAndStartingState)
{
    Wizard f;
    CChannelPlanAdvisor& w = *f.wizard;
    EXPECT_EQ(w.size(), QSize(1022, 627));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Channel Plan Adviser"));
    EXPECT_EQ(w.currentStep(), 0);
    EXPECT_FALSE(button(w, 1701)->isEnabled());
    EXPECT_FALSE(button(w, 1703)->isEnabled());
    // Basic: the steps outside the mode are grey.
    for (int s : {1, 2, 3, 4, 6})
        EXPECT_EQ(w.steps().State(s), 0) << s;
    // State 2 marks the current step. The tests below also meet 1 for a reachable step and 3 for
    // one under the mouse, while 0 is a step outside the mode.
    EXPECT_EQ(w.steps().State(0), 2);
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("1733"))->geometry(), QRect(197, 13, 806, 196));
    // isVisibleTo asks whether the page would be visible once the wizard is, so the wizard need
    // not be shown here.
    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("page0"))->isVisibleTo(&w));
    EXPECT_TRUE(g_cpaConfig.present); // created from the defaults
}

TEST(AdviserWizard, BasicAndAdvancedNavigation)
{
    Wizard f;
    CChannelPlanAdvisor& w = *f.wizard;
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        click(w, 1702);
        visited.push_back(w.currentStep());
    }
    // Basic goes from 0 straight to 5 and leaves out 6, which belongs to Advanced only. Step 9 is
    // the end, so the forward button is disabled after the fourth click.
    EXPECT_EQ(visited, (std::vector<int>{5, 7, 8, 9}));
    EXPECT_FALSE(button(w, 1702)->isEnabled());
    EXPECT_FALSE(button(w, 1796)->isEnabled());
    EXPECT_TRUE(button(w, 1703)->isEnabled());
    // The band preselection was taken although Basic never shows it.
    EXPECT_EQ(w.model().selectedBands.size(), 2u);
    EXPECT_EQ(w.model().header().bandsFlag, 1);

    // Jumping to 5 and going back must land on 0, because Back skips the steps outside the mode
    // just as Next does.
    w.GoToStep(5);
    click(w, 1701);
    EXPECT_EQ(w.currentStep(), 0);
    EXPECT_TRUE(button(w, 1796)->isEnabled());

    // "Complete", the heading and a step outside the mode do nothing.
    for (int s : {9, 2, 3}) {
        w.OnStepClick(s);
        EXPECT_EQ(w.currentStep(), 0) << s;
    }

    // Advanced opens steps 1 to 4 and 6, yet 2 is only a heading: both directions pass over it,
    // from 1 to 3 and from 3 to 1.
    w.SetMode(1);
    w.OnStepClick(1);
    EXPECT_EQ(w.currentStep(), 1);
    click(w, 1702);
    EXPECT_EQ(w.currentStep(), 3); // the heading is skipped
    click(w, 1701);
    EXPECT_EQ(w.currentStep(), 1);
}

TEST(AdviserWizard, LabelsAnswerClicksAndHover)
{
    Wizard f;
    CChannelPlanAdvisor& w = *f.wizard;
    auto* label = w.findChild<CCPAStatic*>(QStringLiteral("1712"));
    // The step number travels as the first message parameter. Leaving must bring back 1, the state
    // of a reachable step, and not the grey 0.
    platform::sendMessage(w.handle(), WM_CPA_MOUSEHOVER, 7, 0);
    EXPECT_EQ(w.steps().State(7), 3);
    platform::sendMessage(w.handle(), WM_CPA_MOUSELEAVE, 7, 0);
    EXPECT_EQ(w.steps().State(7), 1);
    QTest::mouseClick(label, Qt::LeftButton);
    // Lets anything the click has posted run before the step is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.currentStep(), 7);
}

TEST(AdviserWizard, ZoomKeepsTheCentreColumn)
{
    Wizard f;
    CChannelPlanAdvisor& w = *f.wizard;
    auto* scroll = w.findChild<QScrollBar*>(QStringLiteral("1728"));
    scroll->setValue(100);
    EXPECT_EQ(w.graphView().firstColumn(), 100);
    // Zoom 0 shows 72 columns and zoom 1 shows 48. With the first column at 100 the centre is 100
    // + 36 = 136, and half of the new page before it gives 136 - 24 = 112. View, scroll bar and
    // graph must all agree on that value.
    w.findChild<QSlider*>(QStringLiteral("1729"))->setValue(1);
    EXPECT_EQ(w.graphView().zoom(), 1);
    EXPECT_EQ(w.graphView().firstColumn(), 112);
    EXPECT_EQ(scroll->value(), 112);
    EXPECT_EQ(scroll->pageStep(), 48);
    EXPECT_EQ(w.graph().scrollMHz, 112);

    // Near the end the page stays inside the columns.
    const int max = w.graphView().MaxColumn();
    scroll->setValue(max);
    // The last page starts 48 - 1 columns before the last column, so asking for the last column
    // itself is cut back.
    EXPECT_EQ(w.graphView().firstColumn(), max - 48 + 1);
    w.graphView().SetZoom(0);
    // Keeping the centre would put the start at max - 47 + 24 - 36 = max - 59, and 72 columns from
    // there run past the end. The limit of max - 71 wins over the centre.
    EXPECT_EQ(w.graphView().firstColumn(), max - 72 + 1);
    scroll->setValue(-5);
    EXPECT_EQ(w.graphView().firstColumn(), 0);
}

TEST(AdviserWizard, OtherDevicesSingleFrequencies)
{
    Wizard f;
    CChannelPlanAdvisor& w = *f.wizard;
    w.SetMode(1);
    w.GoToStep(4);
    CCPA_Step4& page = w.pages().step4();
    // Goes through the edit and the page's own button, so each entry passes the same checks as
    // typed input.
    const auto add = [&](const QString& mhz) {
        page.singleEdit().setText(mhz);
        page.findChild<QPushButton*>(QStringLiteral("1738"))->click();
    };
    add(QStringLiteral("470.012"));
    // 470.012 MHz lies 12 kHz above the band start, between two 25 kHz steps, and is refused
    // before it reaches the list. ASSERT stops the test here because the next lines index the
    // first message.
    ASSERT_EQ(f.seam.messages().size(), 1u);
    EXPECT_EQ(f.seam.messages()[0].text, QStringLiteral("Please enter frequency in step of 0.025MHz"));
    EXPECT_EQ(f.seam.messages()[0].caption, QStringLiteral("Input Freauency"));
    EXPECT_EQ(page.list().GetItemCount(), 0);

    add(QStringLiteral("470.025"));
    add(QStringLiteral("512.050")); // rounded to the kHz, not truncated below the grid
    EXPECT_EQ(f.seam.messages().size(), 1u);
    ASSERT_EQ(page.list().GetItemCount(), 2);
    // The list is sorted from high to low: 512.050 was entered last but stands in row 0.
    EXPECT_EQ(page.list().GetCellText(0, 0), QStringLiteral("512.050MHz"));
    EXPECT_EQ(w.model().header().otherDeviceCount, 2u);

    add(QStringLiteral("470.025")); // again: no new row, the old one selected
    EXPECT_EQ(page.list().GetItemCount(), 2);
    // Row 1 is the lower frequency, 470.025, so the selection has moved to the existing entry.
    EXPECT_EQ(page.list().GetCurSel(), 1);

    for (const char* refused : {"478.000", "900.000"}) { // TV channel not selectable; beyond the bands
        add(QString::fromLatin1(refused));
        EXPECT_EQ(f.seam.messages().back().text, QStringLiteral("Entered frequency is out of range.")) << refused;
    }
    add(QString());
    EXPECT_EQ(f.seam.messages().back().text, QStringLiteral("Please enter frequency."));
    EXPECT_EQ(page.list().GetItemCount(), 2);

    // Remove on the last row selects the one above; Remove All empties the map.
    page.list().SelectRow(1, 1, 1);
    // Row 1 is the last of two rows. Its removal must leave a valid selection, here row 0, and
    // drop the entry from the model as well as from the list.
    page.OnRemove();
    EXPECT_EQ(page.list().GetItemCount(), 1);
    EXPECT_EQ(page.list().GetCurSel(), 0);
    EXPECT_EQ(w.model().availability.otherDevices.size(), 1u);
    page.OnRemoveAll();
    EXPECT_TRUE(w.model().availability.otherDevices.empty());
    EXPECT_EQ(w.model().header().otherDeviceCount, 0u);
}

TEST(AdviserWizard, OtherDeviceRanges)
{
    Wizard f;
    CChannelPlanAdvisor& w = *f.wizard;
    w.SetMode(1);
    w.GoToStep(4);
    CCPA_Step4& page = w.pages().step4();
    page.OnMultiMode();
    EXPECT_FALSE(page.singleEdit().isEnabled());
    // Fills all three edits before OnAdd, so no value is left over from an earlier range.
    const auto range = [&](const char* from, const char* to, const char* interval) {
        page.fromEdit().setText(QString::fromLatin1(from));
        page.toEdit().setText(QString::fromLatin1(to));
        page.intervalEdit().setText(QString::fromLatin1(interval));
        page.OnAdd();
    };
    // Starts at the band start; the end of the run says part was outside.
    range("460.000", "470.050", "0.025");
    // Of the whole run only 470.000, 470.025 and 470.050 lie in the band. Values outside are
    // skipped with a single closing message instead of refusing the entire range.
    EXPECT_EQ(page.list().GetItemCount(), 3);
    EXPECT_EQ(f.seam.messages().back().text, QStringLiteral("Some of frequency are out of range."));
    EXPECT_EQ(page.list().GetCellText(2, 0), QStringLiteral("470.000MHz"));

    // Across the TV channel that cannot be selected (476-482): the run goes
    // on at the first raster value after it.
    page.OnRemoveAll();
    range("475.000", "484.000", "1.500");
    QStringList rows;
    // Reads from the bottom up, since the list is sorted from high to low, and so gets ascending
    // frequencies.
    for (int r = page.list().GetItemCount() - 1; r >= 0; --r)
        rows << page.list().GetCellText(r, 0);
    // The run has the values 475.0, 476.5, 478.0, 479.5, 481.0, 482.5 and 484.0. The four from
    // 476.5 to 481.0 fall into the closed TV channel; the raster stays counted from 475.0 and does
    // not restart at 482.0.
    EXPECT_EQ(rows, (QStringList{"475.000MHz", "482.500MHz", "484.000MHz"}));

    const size_t before = f.seam.messages().size();
    range("470.000", "471.000", "0.010");
    EXPECT_EQ(f.seam.messages().back().text, QStringLiteral("Please enter frequency in step of 0.025MHz"));
    range("472.000", "471.000", "0.025");
    EXPECT_EQ(f.seam.messages().back().text,
              QStringLiteral("Please input \"To\" frequency higher than \"From\" frequency."));
    // One message for each refused range, and the three rows entered before stay as they were.
    EXPECT_EQ(f.seam.messages().size(), before + 2);
    EXPECT_EQ(page.list().GetItemCount(), 3);
}

TEST(AdviserWizard, StabilityGuardsAndCustomMemory)
{
    // The guard table is shared by the whole process, so it is reset before the first wizard reads
    // it and again at the end of the test.
    ResetStabilityGuardTable();
    Wizard f;
    CChannelPlanAdvisor& w = *f.wizard;
    w.SetMode(1);
    // The wizard has to be shown, or the check that Enter left it visible could not hold.
    w.show();
    w.GoToStep(6);
    CCPA_Step6& page = w.pages().step6();
    EXPECT_EQ(page.combo().currentText(), QStringLiteral("Standard"));
    EXPECT_FALSE(page.guardEdit(CCPA_Step6::TvRow).isEnabled());

    // Condition 3 is "Custom", the one selected here to unlock the guard edits that "Standard"
    // keeps disabled.
    page.OnConditionChange(3);
    EXPECT_TRUE(page.guardEdit(CCPA_Step6::TvRow).isEnabled());
    struct Case {
        const char* typed;
        int guard;
    };
    // Input is rounded to the nearest 125 kHz and held at 1000. 60 is below the midpoint of 62.5
    // and becomes 0, 63 is above it and becomes 125, 999 becomes 1000, and 5000 is cut to 1000.
    for (const Case& c : {Case{"60", 0}, Case{"63", 125}, Case{"999", 1000}, Case{"5000", 1000}}) {
        CCustomEdit& edit = page.guardEdit(CCPA_Step6::TvRow);
        edit.setFocus();
        edit.clear();
        // The trailing "x-" must not get into the number, so only the digits count.
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed) + QStringLiteral("x-"));
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(page.guard(CCPA_Step6::TvRow), c.guard) << c.typed;
        EXPECT_EQ(edit.text(), QString::number(c.guard)) << c.typed;
        EXPECT_EQ(int(w.model().header().tvGuardKhz), c.guard) << c.typed;
    }
    EXPECT_TRUE(w.isVisible()); // Enter stayed in the edit
    EXPECT_EQ(w.result(), 0);

    // Spinning stays inside 0 .. 1000.
    page.OnGuardSpin(CCPA_Step6::TvRow, 1);
    EXPECT_EQ(page.guard(CCPA_Step6::TvRow), 1000);
    // Spin amounts are counted in steps of 125 kHz, so this asks for 625 kHz less and stops at 0
    // instead of going negative.
    page.OnGuardSpin(CCPA_Step6::SpectrumRow, -5);
    EXPECT_EQ(page.guard(CCPA_Step6::SpectrumRow), 0);

    // Unchecking an interferer greys its row.
    page.checkBox(CCPA_Step6::SpectrumRow).click();
    // Both labels of the spectrum row must turn grey together with its edit and spin control,
    // while label 1769, outside that row, stays enabled.
    EXPECT_FALSE(page.labelEnabled(1771));
    EXPECT_FALSE(page.labelEnabled(1774));
    EXPECT_FALSE(page.guardEdit(CCPA_Step6::SpectrumRow).isEnabled());
    EXPECT_FALSE(page.spin(CCPA_Step6::SpectrumRow).isEnabled());
    EXPECT_TRUE(page.labelEnabled(1769));
    EXPECT_EQ(w.model().header().useSpectrum, 0);

    // "Custom" remembers its guards when left, for the rest of the run.
    page.OnGuardSpin(CCPA_Step6::TvRow, -4); // 500
    // Leaving "Custom" stores its 1000 - 4 * 125 = 500 in table entry 3 before condition 0 loads
    // its own 375. Without that store, going back to 3 could not bring up 500 again.
    page.OnConditionChange(0);
    EXPECT_EQ(page.guard(CCPA_Step6::TvRow), 375);
    page.OnConditionChange(3);
    EXPECT_EQ(page.guard(CCPA_Step6::TvRow), 500);
    EXPECT_EQ(StabilityGuardTable()[3].tv, 500);
    ResetStabilityGuardTable();
}

TEST(AdviserWizard, FinishAbortAndClear)
{
    Wizard f;
    CChannelPlanAdvisor& w = *f.wizard;
    // Nothing changed: Finish closes and touches nothing.
    w.OnFinish();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(f.displaySwitches.empty());
    EXPECT_EQ(f.analyzer.spectrumChanged, 0);
    EXPECT_TRUE(f.seam.messages().empty());

    // A change answered with Cancel keeps the wizard open but commits.
    w.SetMode(1);
    w.GoToStep(4);
    w.model().availability.AddOtherDevice(520000);
    w.model().header().otherDeviceCount = 1;
    // The answers are codes and not button positions: 0 is the second button (Don't save, No), 1
    // the first, and 2 is Cancel.
    f.answer = [](const QString&) { return 2; };
    w.setResult(-1);
    w.OnFinish();
    EXPECT_EQ(w.result(), -1);
    EXPECT_EQ(f.seam.messages().back().buttons,
              (QStringList{QStringLiteral("Save"), QStringLiteral("Don't save"), QStringLiteral("Cancel")}));
    // The commit comes before the question's outcome is applied, so Cancel still leaves one device
    // in g_cpaConfig and one notice at the analyzer. The display switch is left alone because the
    // wizard does not finish.
    EXPECT_EQ(f.analyzer.spectrumChanged, 1);
    EXPECT_EQ(g_cpaConfig.otherDevices.size(), 1u);
    EXPECT_TRUE(f.displaySwitches.empty());

    // Abort answered No closes without a commit.
    w.model().availability.AddOtherDevice(530000);
    f.answer = [](const QString&) { return 0; };
    w.OnAbort();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(f.seam.messages().back().buttons,
              (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}));
    // The second device existed in the model only. An unchanged count shows that no further notice
    // went out.
    EXPECT_EQ(f.analyzer.spectrumChanged, 1);

    // Clear: asked, then everything back to the start.
    f.answer = [](const QString&) { return 2; };
    w.OnClear();
    EXPECT_EQ(w.model().header().otherDeviceFlag, 1); // cancelled
    f.answer = [](const QString&) { return 1; };
    // Confirming resets the model, the pages and the stored configuration together, turns the
    // GP/CH display off and notifies the analyzer a second time. The header must then count as
    // unchanged, or the next Finish would take the clearing for an edit.
    w.OnClear();
    EXPECT_TRUE(f.seam.messages().back().text.startsWith(QStringLiteral("Dezodazizevedar clears a configuration")));
    EXPECT_EQ(w.currentStep(), 0);
    EXPECT_EQ(w.mode(), 0);
    EXPECT_EQ(w.model().header().otherDeviceFlag, 0);
    EXPECT_EQ(w.model().header().stabilityCondition, 2); // "Standard"
    EXPECT_EQ(w.pages().step4().list().GetItemCount(), 0);
    EXPECT_FALSE(g_cpaConfig.present);
    EXPECT_EQ(f.displaySwitches, (std::vector<int>{0}));
    EXPECT_EQ(f.analyzer.spectrumChanged, 2);
    EXPECT_TRUE(w.model().IsHeaderUnchanged());
}

TEST(AdviserWizard, SpectrumRepliesBecomePeaks)
{
    Wizard f;
    CChannelPlanAdvisor& w = *f.wizard;
    w.SetReceiverScan(0x0200007f, {11, 1, -1});
    // Band 11 group 1 starts at 470 MHz; channel i at 470 + 0.125 i.
    f.wizard.reset();
    CChannelPlanAdvisor::Services s = f.services();
    // The lookup has to be in the services before the wizard is built. It knows one group only and
    // returns 0 for all others, so a wrong band or group could not give the frequencies expected
    // below.
    s.spectrumPoints.groupStartKHz = [](quint8 band, quint8 group) { return band == 11 && group == 1 ? 470000u : 0u; };
    f.wizard = std::make_unique<CChannelPlanAdvisor>(*f.adviser.params, &f.adviser.presets, s);
    CChannelPlanAdvisor& v = *f.wizard;
    // Records the window under the sender's value; a later reply is matched to it by the same
    // value.
    v.SetReceiverScan(0x0200007f, {11, 1, -1});
    std::vector<std::uint8_t> reply(13, 0);
    reply[7] = 99; // the recorded window's band and group win
    reply[8] = 7;
    reply[12] = 3; // last index 3
    // Four levels follow the 13 header bytes, for channels 0 to 3, which agrees with the last
    // index of 3.
    for (std::uint8_t level : {0, 30, 0, 40})
        reply.push_back(level);
    reply[10] = 255; // start channel 255: ignored
    v.OnSpectrumData(reply, 0x0200007f);
    EXPECT_TRUE(v.model().availability.peaks.empty());
    reply[10] = 0;
    v.OnSpectrumData(reply, 0x0300007f); // no scan window: ignored
    EXPECT_TRUE(v.model().availability.peaks.empty());
    v.OnSpectrumData(reply, 0x0200007f);
    // Zero levels leave no peak, so channels 1 and 3 remain: 470000 + 125 = 470125 kHz and 470000
    // + 3 * 125 = 470375 kHz. The size is asserted first because begin() and rbegin() of an empty
    // map must not be dereferenced.
    ASSERT_EQ(v.model().availability.peaks.size(), 2u);
    EXPECT_EQ(v.model().availability.peaks.begin()->second.kHz, 470125u);
    EXPECT_EQ(v.model().availability.peaks.rbegin()->second.kHz, 470375u);
    EXPECT_EQ(v.model().availability.peaks.rbegin()->second.level, 40);
    ASSERT_NE(v.graph().CachedBitmap(), nullptr);
}

TEST(AdviserWizard, ReopenedWizardShowsTheStoredConfiguration)
{
    Wizard f;
    f.wizard->SetMode(1);
    f.wizard->GoToStep(4);
    f.wizard->pages().step4().singleEdit().setText(QStringLiteral("512.050"));
    f.wizard->pages().step4().OnAdd();
    f.wizard->GoToStep(6);
    f.wizard->pages().step6().OnConditionChange(0);
    f.answer = [](const QString&) { return 0; }; // Don't save
    f.wizard->OnFinish();
    ASSERT_TRUE(g_cpaConfig.present);

    // The new wizard is built while the old one still exists, so what it shows must come from the
    // commit in OnFinish and not from anything done when the old one is destroyed.
    f.wizard = std::make_unique<CChannelPlanAdvisor>(*f.adviser.params, &f.adviser.presets, f.services());
    CChannelPlanAdvisor& w = *f.wizard;
    EXPECT_EQ(w.mode(), 1);
    ASSERT_EQ(w.pages().step4().list().GetItemCount(), 1);
    EXPECT_EQ(w.pages().step4().list().GetCellText(0, 0), QStringLiteral("512.050MHz"));
    EXPECT_EQ(w.pages().step6().condition(), 0);
    EXPECT_EQ(w.pages().step6().guard(CCPA_Step6::TvRow), 375);
    EXPECT_TRUE(w.steps().MarkShown(4));
    // Loading must not count as editing: the restored pages and the stored configuration have to
    // compare equal right after construction.
    EXPECT_FALSE(w.model().IsConfigurationChanged());
}

TEST(AdviserWizard, ModeBandsAndTvPages)
{
    Wizard f;
    CChannelPlanAdvisor& w = *f.wizard;
    // Step 0's radio switches the mode through the wizard.
    w.findChild<QWidget*>(QStringLiteral("page0"))->findChild<QRadioButton*>(QStringLiteral("1727"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.mode(), 1);
    EXPECT_EQ(w.steps().State(1), 1);

    // Bands are preselected by the registered receivers' destinations.
    ScanReceiverEntry other;
    other.destinationCode = 2;
    w.model().params().receivers = {other};
    // The receivers were changed directly in the model, so the band list is marked stale by hand
    // before each refresh.
    w.bandListDirty = true;
    w.pages().step2().RefreshBandList();
    // Destination 2 matches neither band and destination 1 matches both, so the ticks follow the
    // receiver's code and not merely its presence.
    EXPECT_EQ(w.model().pages.bandTicks, (std::vector<bool>{false, false}));
    w.model().params().receivers[0].destinationCode = 1;
    w.bandListDirty = true;
    w.pages().step2().RefreshBandList();
    EXPECT_EQ(w.model().pages.bandTicks, (std::vector<bool>{true, true}));
    w.model().params().receivers.clear();

    // TV page: only selectable channels are listed; a tick marks it in use.
    w.GoToStep(3);
    auto* tv = w.findChild<CXListCtrlChPlan*>(QStringLiteral("1736"));
    ASSERT_EQ(tv->GetItemCount(), 39); // channel 1 cannot be selected
    // Row and channel index differ after the gap: channel 1 is left out, so row 1 is channel 2,
    // starting at 470 + 2 * 6 = 482 MHz. The checks below therefore use index 2.
    EXPECT_EQ(tv->GetCellText(1, 1), QStringLiteral("TV [482-488MHz]"));
    tv->SetCheckbox(1, 1);
    // Setting the box from code is followed by the signal a real click would send, so that the
    // page reads the tick and updates the model.
    emit tv->itemClicked(1, 0);
    // A flag of 0 marks the channel as in use, the reverse of what a tick suggests.
    EXPECT_EQ(w.model().params().tvChannels[2].flag, 0);
    EXPECT_EQ(w.model().selectedTvIndexes, (std::vector<quint8>{2}));
    EXPECT_EQ(w.model().header().tvCount, 1u);
}

TEST(AdviserWizard, ChangedReceiversOfferToReconfigure)
{
    Wizard f;
    f.wizard.reset();
    CChannelPlanAdvisor::Services s = f.services();
    TargetBandRow only;
    only.bandCode = 11;
    // The analyzer reports one band while the plan has two. The comparison runs during
    // construction, so the answer must be set before the wizard is built.
    s.model.analyzerBands = [only] { return std::vector<TargetBandRow>{only}; };
    f.answer = [](const QString&) { return 2; }; // No
    f.wizard = std::make_unique<CChannelPlanAdvisor>(*f.adviser.params, &f.adviser.presets, s);
    ASSERT_EQ(f.seam.messages().size(), 1u);
    EXPECT_TRUE(f.seam.messages()[0].text.startsWith(QStringLiteral("Dezodazizevedar detected that registered")));
    EXPECT_EQ(f.analyzer.spectrumChanged, 0);

    f.answer = [](const QString&) { return 1; }; // Yes: committed with the analyzer's bands, analyzer told
    f.wizard = std::make_unique<CChannelPlanAdvisor>(*f.adviser.params, &f.adviser.presets, s);
    EXPECT_EQ(f.analyzer.spectrumChanged, 1);
    // The snapshot takes the analyzer's single band, while the selected bands keep both entries;
    // the two lists are independent.
    ASSERT_EQ(g_cpaConfig.bandSnapshot.size(), 1u);
    EXPECT_EQ(g_cpaConfig.header.channelsFlag, 0); // only raised for the analyzer's notice
    EXPECT_EQ(g_cpaConfig.bands.size(), 2u);
}
