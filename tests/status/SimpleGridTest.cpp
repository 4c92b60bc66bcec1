// The simple status viewer's grid: binding, the slot map, layout, pages and
// the held layout while a settings file is read.
#include "StatusFixture.h"

#include "controls/PaneMessages.h"
#include "controls/XListMessages.h"
#include "devices/DeviceMessages.h"
#include "status/SimpleStatusViewForm.h"
#include "status/SimpleStatusViewRuv.h"
#include "model/StatusPageCount.h"
#include "status/StatusViewForm.h"

#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace statustest;

namespace {

class SimpleGridTest : public StatusTest {
protected:
    void SetUp() override
    {
        StatusTest::SetUp();
        g_statusPageCount = 3;
        for (int i = 0; i < 2; ++i) {
            ReceiverRecord& rx = addReceiver(rxAddress(10 + i));
            rx.receiverBlock.channelPresence = 3;
            AddDeviceAddress(kAddressReceiver, rxAddress(10 + i));
            receivers.push_back(&rx);
        }
        grid = std::make_unique<CSimpleStatusViewForm>(context);
        grid->resize(900, 600);
        grid->Create();
        grid->show();
    }
    void TearDown() override
    {
        grid.reset();
        g_statusPageCount = 1;
        StatusTest::TearDown();
    }
    ChannelRecord& ch(int receiver, int n) { return channel(receivers[std::size_t(receiver)]->channelIds[n]); }
    // The status row's bind notice for a channel.
    void bindNotice(int receiver, int n, int meterWord = 5040)
    {
        auto u = std::make_unique<SimpleStatusUpdate>();
        u->address = std::int32_t(rxAddress(10 + receiver));
        u->channelId = receivers[std::size_t(receiver)]->channelIds[n];
        u->meterWord = meterWord;
        u->disconnected = 0;
        u->label = QStringLiteral("TX %1.%2").arg(receiver).arg(n);
        platform::sendMessage(grid->handle(), platform::Message(WM_SSV_BIND_SLOT, 0, 0, std::move(u)));
    }
    void statusNotice(int receiver, int n, int meterWord, int rfA = 0, int rfB = 0, int indicator = 0)
    {
        auto u = std::make_unique<SimpleStatusUpdate>();
        u->address = std::int32_t(rxAddress(10 + receiver));
        u->channelId = receivers[std::size_t(receiver)]->channelIds[n];
        u->meterWord = meterWord;
        u->disconnected = 0;
        u->rfA = rfA;
        u->rfB = rfB;
        u->indicator = std::uint8_t(indicator);
        const int row = ch(receiver, n).pageRows[0];
        platform::sendMessage(grid->handle(), platform::Message(WM_SSV_STATUS_UPDATE, 0, row, std::move(u)));
    }

    std::vector<ReceiverRecord*> receivers;
    std::unique_ptr<CSimpleStatusViewForm> grid;
};

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// What the window holds where the panel is, against a whole fresh paint of it.
bool screenMatchesAFullPaint(QWidget& canvas, CSimpleStatusViewRuv& panel)
{
    const QRect r = panel.Rect();
    const QPoint at = canvas.mapTo(canvas.window(), r.topLeft());
    const QImage shown = canvas.screen()
                             ->grabWindow(canvas.window()->winId(), at.x(), at.y(), r.width(), r.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage full = panel.Render().convertToFormat(QImage::Format_RGB32);
    return !shown.isNull() && shown == full;
}

} // namespace

TEST_F(SimpleGridTest, RowsZeroAndFiveLayOutSixSlots)
{
    ch(0, 0).pageRows[0] = 0;
    ch(1, 0).pageRows[0] = 5;
    bindNotice(0, 0);
    bindNotice(1, 0);
    EXPECT_EQ(grid->SlotsLaidOut(), 6);
    EXPECT_TRUE(grid->Panel(0).IsShown());
    EXPECT_TRUE(grid->Panel(5).IsShown());
    for (int s = 1; s <= 4; ++s)
        EXPECT_FALSE(grid->Panel(s).IsShown()) << s;
    // ... and keep their places: slot 5 sits where the sixth tile goes.
    EXPECT_EQ(grid->Panel(5).Rect().x(), (5 % grid->Columns()) * (96 + 16) + 3);
    EXPECT_EQ(grid->Panel(5).ChannelId(), ch(1, 0).id);
    EXPECT_EQ(grid->Panel(0).AllTunersRow(), 0);

    // A client narrower than one panel: one column.
    grid->resize(50, 600);
    EXPECT_EQ(grid->Columns(), 1);
    EXPECT_EQ(grid->Panel(5).Rect().x(), 3);
}

TEST_F(SimpleGridTest, StatusUpdatesFillTheHistoriesOfEveryScale)
{
    ch(0, 0).pageRows[0] = 2;
    bindNotice(0, 0);
    statusNotice(0, 0, 5039);
    statusNotice(0, 0, -1); // no meter refresh and nothing changed: nothing stored
    const SimpleHistories& h = grid->Histories(2);
    ASSERT_EQ(h.scale[0].size(), 1u);
    EXPECT_EQ(h.scale[0].back(), 6);
    EXPECT_EQ(h.scale[1].back(), 12);
    EXPECT_EQ(h.scale[2].back(), 13);
    EXPECT_EQ(grid->Update(2).meterWord, 6);
    // Rows outside the store are ignored.
    auto u = std::make_unique<SimpleStatusUpdate>();
    platform::sendMessage(grid->handle(), platform::Message(WM_SSV_STATUS_UPDATE, 0, 82, std::move(u)));
}

TEST_F(SimpleGridTest, AChannelWithoutAnAllTunersRowIsIgnored)
{
    ch(0, 0).pageRows[0] = -1;
    ch(0, 0).pageRows[1] = 3;
    grid->SelectPage(1);
    bindNotice(0, 0);
    EXPECT_EQ(grid->SlotsLaidOut(), 0);
}

TEST_F(SimpleGridTest, DeletingPages)
{
    ch(0, 0).pageRows[0] = 0;
    ch(0, 0).pageRows[2] = 1;
    bindNotice(0, 0);
    grid->SelectPage(2);
    EXPECT_EQ(grid->RowOfSlot(1), 0);
    // An earlier page goes: the same page, under its new index.
    g_statusPageCount = 2;
    ch(0, 0).pageRows[1] = 1;
    platform::sendMessage(grid->handle(), WM_SSV_PAGE_COMMAND, kSsvPageDeleted, 1);
    EXPECT_EQ(grid->CurrentPage(), 1);
    EXPECT_EQ(grid->RowOfSlot(1), 0);
    // The current page goes: page 0.
    g_statusPageCount = 1;
    platform::sendMessage(grid->handle(), WM_SSV_PAGE_COMMAND, kSsvPageDeleted, 1);
    EXPECT_EQ(grid->CurrentPage(), 0);
    EXPECT_EQ(grid->RowOfSlot(0), 0);
}

TEST_F(SimpleGridTest, ASettingsFileHoldsTheLayoutUntilItsPagesAreThere)
{
    platform::sendMessage(grid->handle(), WM_SSV_RESET, kSsvPagesLoaded);
    EXPECT_TRUE(grid->HoldLayout());
    const int layouts = grid->LayoutCount();
    ch(0, 0).pageRows[0] = 4;
    bindNotice(0, 0);
    EXPECT_EQ(grid->Update(4).channelId, ch(0, 0).id); // stored
    EXPECT_EQ(grid->LayoutCount(), layouts);           // not laid out
    EXPECT_FALSE(grid->Panel(4).IsShown());
    platform::sendMessage(grid->handle(), WM_SSV_PAGE_COMMAND, kSsvPagesLoaded);
    EXPECT_FALSE(grid->HoldLayout());
    EXPECT_GT(grid->LayoutCount(), layouts);
    EXPECT_TRUE(grid->Panel(4).IsShown());
}

TEST_F(SimpleGridTest, DisplayWordAndScaleResizeThePanels)
{
    ch(0, 0).pageRows[0] = 0;
    bindNotice(0, 0);
    platform::sendMessage(grid->handle(), WM_DISPLAY_SETTING_PREVIEW, 0, 0);
    EXPECT_EQ(grid->Panel(0).Rect().height(), 12);
    grid->SetScale(2);
    EXPECT_EQ(grid->Panel(0).Rect().height(), 28);
    EXPECT_EQ(grid->Panel(0).Rect().width(), 208);
}

TEST_F(SimpleGridTest, PanelMenuOpensThePropertyWindowOnTheChannelsPage)
{
    ch(0, 1).pageRows[0] = 0;
    ch(1, 0).pageRows[0] = 1;
    bindNotice(0, 1);
    bindNotice(1, 0);
    grid->PanelMenu().OnPanelCommand(0, SimplePanelMenu::kCmdProperty);
    ASSERT_EQ(shell.propertyWindows.size(), 1u);
    EXPECT_EQ(shell.propertyWindows[0].address, rxAddress(10));
    EXPECT_EQ(shell.propertyWindows[0].firstPage, kPropertyPageCh2);
    grid->PanelMenu().OnPanelCommand(1, SimplePanelMenu::kCmdProperty);
    EXPECT_EQ(shell.propertyWindows.back().firstPage, kPropertyPageCh1);

    // With two panels selected the items are disabled.
    grid->Panel(0).SetSelected(true);
    grid->Panel(1).SetSelected(true);
    QMenu menu;
    grid->PanelMenu().FillPanelMenu(menu);
    for (QAction* a : menu.actions())
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(SimpleGridTest, TheLastReceiverGoneEmptiesEverySlot)
{
    ch(0, 0).pageRows[0] = 0;
    ch(1, 1).pageRows[0] = 3;
    bindNotice(0, 0);
    bindNotice(1, 1);
    grid->Tick();
    frame.online = false; // leaving online keeps the bound panels
    grid->Tick();
    EXPECT_EQ(grid->SlotsLaidOut(), 4);
    EXPECT_TRUE(grid->Panel(3).IsShown());

    frame.data.Devices().ClearReceivers();
    grid->Tick();
    EXPECT_EQ(grid->SlotsLaidOut(), 0);
    for (int row : {0, 3})
        EXPECT_EQ(grid->SlotOfRow(row), -1) << row;
    EXPECT_FALSE(grid->Panel(0).IsShown());
}

TEST_F(SimpleGridTest, ABandSelectionScrollsToItsPanelOnlyWhenItEnds)
{
    ch(0, 0).pageRows[0] = 0;
    ch(1, 1).pageRows[0] = 81;
    bindNotice(0, 0);
    bindNotice(1, 1);
    grid->resize(300, 200); // one column: slot 81 lies far below
    QCoreApplication::processEvents();
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    const std::int32_t far = receivers[1]->channelIds[1];
    platform::sendMessage(grid->handle(), WM_SSV_DRAG_STATE, 1);
    platform::sendMessage(grid->handle(), xlist::WM_SELECTION_SYNC, kSelSelect, far);
    EXPECT_EQ(bar->value(), 0); // not while the band runs
    platform::sendMessage(grid->handle(), WM_SSV_DRAG_STATE, 0);
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(grid->Panel(81).IsSelected());
}

TEST_F(SimpleGridTest, StatusUpdatesRepaintOnTheTickAndOnlyWhatChanged)
{
    ch(0, 0).pageRows[0] = 0;
    bindNotice(0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    CSimpleStatusViewRuv& panel = grid->Panel(0);
    ASSERT_TRUE(panel.IsShown());
    PaintCounter counter;
    grid->Canvas().installEventFilter(&counter);
    const auto tick = [&] {
        grid->Tick();
        QCoreApplication::processEvents();
    };
    tick();
    counter.paints = 0;

    // Updates only store their values, however many arrive.
    for (int i = 0; i < 5; ++i)
        statusNotice(0, 0, 4600 + 40 * i, 1 + i, 6 - i, i % 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(grid->Histories(0).scale[0].size(), 5u);
    tick();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_TRUE(panel.IsLive());
    EXPECT_EQ(panel.painted().graphPoints, 5);
    // Nothing new: no paint, not even for an update with the same values.
    tick();
    statusNotice(0, 0, -1, 5, 2, 0);
    tick();
    EXPECT_EQ(counter.paints, 1);

    // The parts repainted one by one add up to what a whole paint draws:
    // meters rising and falling, the graph moving, the lit letter switching.
    const int levels[][3] = {{8, 0, 1}, {3, 7, 0}, {3, 2, 0}, {0, 8, 1}, {6, 6, 1}};
    for (const auto& l : levels) {
        statusNotice(0, 0, 3600 + 300 * l[0], l[0], l[1], l[2]);
        tick();
        EXPECT_TRUE(screenMatchesAFullPaint(grid->Canvas(), panel)) << l[0] << " " << l[1];
    }
    // The graph moving a pixel or two: only the lines its points cross are
    // drawn again, the dropped oldest point's too (the last steps drop 3980);
    // the AF bar's lit segments going up and down meanwhile.
    std::vector<int> words{3760, 3720, 3980};
    words.resize(words.size() + kSimpleHistoryMax, 3700);
    ch(0, 0).transmitterSettings.inputLevel = 0x10;
    const std::uint8_t afLevels[] = {2, 25, 40, 10}; // 3, 1, 0 and 2 segments
    for (std::size_t i = 0; i < words.size(); ++i) {
        ch(0, 0).channelStatus.afLevel = afLevels[i % std::size(afLevels)];
        statusNotice(0, 0, words[i], 6, 6, 1);
        tick();
        EXPECT_TRUE(screenMatchesAFullPaint(grid->Canvas(), panel)) << i << ": " << words[i];
    }
    // Going offline blanks the live parts on the next tick.
    frame.online = false;
    tick();
    EXPECT_FALSE(panel.painted().live);
    EXPECT_TRUE(screenMatchesAFullPaint(grid->Canvas(), panel));
}

TEST_F(SimpleGridTest, NeighbouringPanelsRepaintedInOneFrameMatchWholePaints)
{
    // Side by side and one row down: their parts share the frame's bands.
    grid->resize(900, 800); // both rows on screen
    ch(0, 0).pageRows[0] = 0;
    ch(0, 1).pageRows[0] = 1;
    ch(1, 0).pageRows[0] = 2;
    bindNotice(0, 0);
    bindNotice(0, 1);
    bindNotice(1, 0);
    ch(1, 1).pageRows[0] = grid->Columns();
    bindNotice(1, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const std::pair<int, int> channels[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const auto tick = [&] {
        grid->Tick();
        QCoreApplication::processEvents();
    };
    const auto allMatch = [&] {
        for (const auto& [receiver, n] : channels)
            if (!screenMatchesAFullPaint(grid->Canvas(), grid->Panel(grid->SlotOfRow(ch(receiver, n).pageRows[0]))))
                return false;
        return true;
    };
    tick();
    for (int step = 0; step < 6; ++step) {
        int k = 0;
        for (const auto& [receiver, n] : channels) {
            const int level = (step * 3 + k * 5) % 9;
            statusNotice(receiver, n, 3600 + 300 * level, level, 8 - level, (step + k) % 2);
            ++k;
        }
        tick();
        EXPECT_TRUE(allMatch()) << step;
    }
    // Laid out again, the whole canvas is painted, background and all.
    grid->resize(grid->width() - 40, grid->height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(allMatch());
}
