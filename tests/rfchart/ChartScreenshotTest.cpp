// Renders main charts of a full day with alerts and both kinds of marks to
// PNG files (with DEZ_SCREENSHOT_DIR set) for looking at; asserts on state.
#include "ChartFormFixture.h"
#include "common/Screenshot.h"

#include "rfchart/MyTime.h"

#include <QImage>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidget>

#include "rfchart/SRDisplaySetting.h"

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ChartScreenshot : public ChartFormFixture {};

TEST_F(ChartScreenshot, MainChartsOfAFullDayInBothModesSizesAndViews)
{
    // Both modes get the same samples, alerts and marks, so their images can be compared.
    for (int mode : {Form::LiveMode, Form::FileMode}) {
        auto form = makeForm(mode);
        CXListBox& list = *form->channelList();
        if (mode == Form::LiveMode)
            list.AddChannelRow(0, QStringLiteral("Receiver 1 [CH-1]\nRUV-F07  606.500MHz"), std::int32_t(kAddress),
                               channel, QStringLiteral("rx_CH1"));
        else
            list.AddFileRow(QStringLiteral("/f/day.srd2"), 1, QStringLiteral("1_rx[CH-1]_606.500MHz.srd2"), 0);
        const int slot = list.GetRowSlot(0);
        fillSlot(list, slot, 86400);
        list.SlotData(slot).setRowState(SrRowCapturing);
        // The last of 86400 samples has index 86399. Alerts and marks are placed backwards from
        // its time, which keeps them near the end that the chart shows.
        const SystemTime last = list.SlotData(slot).Samples().timeAt(86399);
        for (int minutes : {330, 200, 95, 20}) // oldest first
            addAlert(list, slot, CMyTime(last).SubtractSeconds(minutes * 60));
        addMark(list, slot, CMyTime(last).SubtractSeconds(3600), SrMarkOwn, "Soundcheck");
        addMark(list, slot, CMyTime(last).SubtractSeconds(4 * 3600), SrMarkAll, "Doors open");
        // A file row also needs the end of its loading reported, with the slot and the number of
        // samples.
        if (mode == Form::FileMode)
            form->capture().FinishChartFileLoad(0, slot, 86400);
        ChartViewState zoom;
        // The part field tells ApplyViewState() what to take over, here the zoom alone. The window
        // must reach back more than four hours, or the older mark would be missing from the two
        // markers expected below.
        zoom.part = ChartViewState::Zoom;
        zoom.zoomLevel = 10;
        zoom.sampleCount = 86400;
        form->sync().ApplyViewState(zoom);
        if (mode == Form::FileMode) {
            ChartViewState at;
            at.part = ChartViewState::Position;
            // One past the last index, so the window ends with the newest sample. The live chart
            // gets there without being told.
            at.position = 86400;
            at.sampleCount = 86400;
            form->sync().ApplyViewState(at);
        }

        for (QSize size : {QSize(1050, 235), QSize(1400, 500)}) {
            form->resize(size);
            for (int view : {0, 1}) {
                // Passes setting 0 with value 0 for the overview and setting 5 with value 1 for
                // the detail view.
                form->displayPart().OnDisplaySettingChanged(view ? 5 : 0, view);
                EXPECT_EQ(form->chartWindow().markers().size(), 2u);
                EXPECT_FALSE(form->chartWindow().points().empty());
                EXPECT_EQ(form->controls().alertList()->topLevelItemCount(), 4);
                EXPECT_EQ(form->controls().markList()->topLevelItemCount(), 2);
                const QImage image = form->grab().toImage();
                // grab() returns device pixels, so this equality holds at a scale factor of 1.
                EXPECT_EQ(image.size(), size);
                // Mode, size and view all enter the name, for example
                // chart_files_1050x235_overview, so no image overwrites another. It relies on
                // FileMode being zero and LiveMode not.
                const QString name = QStringLiteral("chart_%1_%2x%3_%4")
                                         .arg(mode ? QStringLiteral("live") : QStringLiteral("files"))
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(view ? QStringLiteral("detail") : QStringLiteral("overview"));
                saveScreenshot(image, name);
            }
        }
        if (mode == Form::FileMode) {
            auto sub = makeForm(mode, 0);
            // The sub chart uses the main chart's list without owning it, and needs it before a
            // slot can be shown. Being declared later, it is destroyed before the form that holds
            // the list.
            sub->SetDataList(&list);
            sub->sync().ShowSlotInChart(slot);
            ChartViewState state;
            form->sync().GetViewState(state);
            // Widens the copied state to everything, so the sub chart takes over zoom and position
            // in one call.
            state.part = ChartViewState::All;
            sub->sync().ApplyViewState(state);
            ASSERT_EQ(sub->chartWindow().markers().size(), 2u);
            // A mark's name shows over its band.
            const MarkMarker& marker = sub->chartWindow().markers().front();
            const QPoint over(marker.x + 3, sub->chartWindow().plotRect().top + 20);
            QHelpEvent help(QEvent::ToolTip, over, sub->mapToGlobal(over));
            // Sending the event directly skips the hover delay and returns once it is handled, so
            // the tooltip text can be read at once.
            QApplication::sendEvent(sub.get(), &help);
            EXPECT_TRUE(QToolTip::text().contains(marker.name));
            saveScreenshot(*sub, QStringLiteral("subchart_files"));
            // The call must return with the dialog still open, since the next line grabs it.
            form->displayPart().OpenDisplaySettings();
            saveScreenshot(*form->displayPart().displaySettingDialog(), QStringLiteral("display_settings"));
        }
    }
}

} // namespace
