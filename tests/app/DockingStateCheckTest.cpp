#include "app/DockPane.h"
#include "app/DockingStateCheck.h"
#include "app/PaneIds.h"

#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

// A window with the frame's panes, arranged as the frame arranges them.
std::map<int, DockPane*> addPanes(QMainWindow& window)
{
    window.setDockOptions(QMainWindow::AllowTabbedDocks);
    std::map<int, DockPane*> docks;
    for (int id : pane::kCreationOrder) {
        auto* d = new DockPane(id, QString::number(id), &window);
        d->setWidget(new QWidget(d));
        docks[id] = d;
        if (id == pane::ToolBar)
            window.addDockWidget(Qt::TopDockWidgetArea, d);
        else if (id == pane::DeviceList)
            window.addDockWidget(Qt::LeftDockWidgetArea, d);
        else if (id == pane::MessageLog)
            window.addDockWidget(Qt::BottomDockWidgetArea, d);
        else
            window.tabifyDockWidget(docks[pane::MessageLog], d);
    }
    return docks;
}

// A state with a floating pane, a hidden one and a split.
QByteArray arrangedState()
{
    QMainWindow window;
    auto docks = addPanes(window);
    window.resize(1024, 768);
    docks[pane::PropertyList]->setFloating(true);
    docks[pane::PropertyList]->setGeometry(100, 100, 400, 300);
    docks[pane::SpectrumAnalyzer]->hide();
    window.splitDockWidget(docks[pane::DeviceList], docks[pane::ZuRadavOrevize], Qt::Vertical);
    return window.saveState(kDockingStateVersion);
}

bool accepts(const QByteArray& state)
{
    QSet<QString> names;
    for (int id : pane::kCreationOrder)
        names.insert(QString::number(id));
    return DockingStateCheck(names, kDockingStateVersion).Accepts(state);
}

} // namespace

TEST(DockingStateCheckTest, TheFramesOwnStatesPassAndForeignOnesDoNot)
{
    const QByteArray state = arrangedState();
    EXPECT_TRUE(accepts(state));
    {
        QMainWindow window;
        addPanes(window);
        EXPECT_TRUE(accepts(window.saveState(kDockingStateVersion)));
        EXPECT_FALSE(accepts(window.saveState(kDockingStateVersion + 1)));
    }
    EXPECT_FALSE(accepts(QByteArray()));
    EXPECT_FALSE(accepts(state.left(state.size() - 1)));
    EXPECT_FALSE(accepts(state + char(0xfd)));
    // A dock the frame does not have.
    QByteArray renamed = state;
    const QByteArray name = QByteArray("\0" "1\0" "5\0" "0\0" "0", 8);
    const qsizetype at = renamed.indexOf(name);
    ASSERT_GE(at, 0);
    renamed[at + 7] = '9';
    EXPECT_FALSE(accepts(renamed));
}

// A tab group's limits take in its tab bar once the window is shown: such a
// state, in each area where the mouse can make a tab group, passes.
TEST(DockingStateCheckTest, ShownTabGroupsOnEverySidePass)
{
    for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea}) {
        QMainWindow window;
        auto docks = addPanes(window);
        window.resize(1024, 768);
        window.addDockWidget(area, docks[pane::PropertyList]);
        window.tabifyDockWidget(docks[pane::PropertyList], docks[pane::SpectrumAnalyzer]);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(accepts(window.saveState(kDockingStateVersion))) << "area " << int(area);
    }
}

// Every one-byte damage of a saved state, under the hash it now has: each is
// refused or restored, and none takes the window down.
TEST(DockingStateCheckTest, EveryOneByteDamageIsRefusedOrRestored)
{
    const QByteArray state = arrangedState();
    int refused = 0;
    for (qsizetype i = 0; i < state.size(); ++i) {
        for (char value : {char(0x7f), char(0xff)}) {
            if (state[i] == value)
                continue;
            QByteArray damaged = state;
            damaged[i] = value;
            QMainWindow window;
            addPanes(window);
            refused += RestoreDockingState(window, damaged) ? 0 : 1;
        }
    }
    EXPECT_GT(refused, 0);
    // The first area's index (after marker, version, section marker and
    // area count), whose damage the window's own restore does not survive.
    QByteArray damaged = state;
    damaged[13] = char(0x01);
    QMainWindow window;
    addPanes(window);
    EXPECT_FALSE(RestoreDockingState(window, damaged));
}
