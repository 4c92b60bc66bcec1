#include "app/DockPane.h"
#include "app/DockingStateCheck.h"
#include "app/PaneIds.h"
#include "common/HostileLayouts.h"

#include <QDataStream>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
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
    QHash<QString, DockingStateCheck::Dock> docks;
    for (int id : pane::kCreationOrder)
        docks.insert(QString::number(id), {});
    return DockingStateCheck(docks, kDockingStateVersion).Accepts(state);
}

// The frame's own rules: the tool bar fixed at the top, the panes anywhere
// but there.
bool framesCheckAccepts(const QByteArray& state)
{
    QHash<QString, DockingStateCheck::Dock> docks;
    for (int id : pane::kCreationOrder)
        docks.insert(QString::number(id), id == pane::ToolBar ? DockingStateCheck::Dock{Qt::TopDockWidgetArea, false}
                                                              : DockingStateCheck::Dock{Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea, true});
    return DockingStateCheck(docks, kDockingStateVersion).Accepts(state);
}

QByteArray bigEndian(qint32 v)
{
    QByteArray out;
    QDataStream(&out, QIODevice::WriteOnly) << v;
    return out;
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

// A layout may put the tool bar, or a pane, where the user can never drag
// it; the window's restore would take it. A floating pane needs a size.
TEST(DockingStateCheckTest, DocksOutOfTheirPlacesAndFloatingPanesWithoutASizeAreRefused)
{
    const struct {
        const char* name;
        std::function<void(QMainWindow&, std::map<int, DockPane*>&)> arrange;
        bool accepted;
    } cases[] = {
        {"as created", [](QMainWindow&, auto&) {}, true},
        {"a floating pane", [](QMainWindow&, auto& d) { d[pane::PropertyList]->setFloating(true); }, true},
        {"tool bar in the left tab group",
         [](QMainWindow& w, auto& d) { w.tabifyDockWidget(d[pane::DeviceList], d[pane::ToolBar]); }, false},
        {"tool bar at the right", [](QMainWindow& w, auto& d) { w.addDockWidget(Qt::RightDockWidgetArea, d[pane::ToolBar]); }, false},
        {"tool bar at the bottom", [](QMainWindow& w, auto& d) { w.addDockWidget(Qt::BottomDockWidgetArea, d[pane::ToolBar]); }, false},
        {"tool bar floating", [](QMainWindow&, auto& d) { d[pane::ToolBar]->setFloating(true); }, false},
        {"message log at the top", [](QMainWindow& w, auto& d) { w.addDockWidget(Qt::TopDockWidgetArea, d[pane::MessageLog]); }, false},
    };
    for (const auto& c : cases) {
        QMainWindow window;
        auto docks = addPanes(window);
        window.resize(1024, 768);
        c.arrange(window, docks);
        EXPECT_EQ(framesCheckAccepts(window.saveState(kDockingStateVersion)), c.accepted) << c.name;
    }

    // The floating property list of arrangedState() is 400 x 300.
    const QByteArray state = arrangedState();
    const QByteArray size = bigEndian(400) + bigEndian(300);
    ASSERT_EQ(state.count(size), 1);
    for (const auto& [w, h] : {std::pair{0, 300}, {400, 0}, {-1, 300}, {400, -5}, {-400, -300}}) {
        QByteArray damaged = state;
        damaged.replace(size, bigEndian(w) + bigEndian(h));
        EXPECT_FALSE(framesCheckAccepts(damaged)) << w << " x " << h;
        EXPECT_FALSE(accepts(damaged)) << w << " x " << h;
    }
    EXPECT_TRUE(framesCheckAccepts(state));
}

// Every file the frame writes is read back to its state. A file far from
// that shape is refused, whatever its state and hash: the bounds sit well
// past what the frame writes.
TEST(DockingLayoutFileTest, TheFramesOwnFilesAreReadAndOthersRefused)
{
    QByteArray plain;
    {
        QMainWindow window;
        addPanes(window);
        plain = window.saveState(kDockingStateVersion);
    }
    for (const QByteArray& state : {arrangedState(), plain})
        EXPECT_EQ(ReadDockingLayout(DockingLayoutFile(state)), state);

    const QByteArray good = DockingLayoutFile(arrangedState());
    const auto nested = [](int levels) { return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels); };
    const struct {
        const char* name;
        QByteArray before; // replaced in the good file
        QByteArray after;
        bool read;
    } cases[] = {
        {"a comment", "<Common>", "<Common><!-- the panes -->", true},
        {"8 levels", "</DockingLayout>", nested(7) + "</DockingLayout>", true},
        {"9 levels", "</DockingLayout>", nested(8) + "</DockingLayout>", false},
        {"16 elements", "</DockingLayout>", QByteArray("<a/>").repeated(13) + "</DockingLayout>", true},
        {"17 elements", "</DockingLayout>", QByteArray("<a/>").repeated(14) + "</DockingLayout>", false},
        {"4 attributes", "<Common>", "<Common a=\"\" b=\"\" c=\"\" d=\"\">", true},
        {"5 attributes", "<Common>", "<Common a=\"\" b=\"\" c=\"\" d=\"\" e=\"\">", false},
        {"a tag of 1,000 bytes", "<Common>", "<Common a=\"" + QByteArray(1000, 'x') + "\">", false},
        {"a document type", "<DockingLayout", "<!DOCTYPE DockingLayout><DockingLayout", false},
        {"an entity", "<DockingLayout",
         "<!DOCTYPE DockingLayout [<!ENTITY e \"x\">]><DockingLayout", false},
        {"a processing instruction", "<Common>", "<Common><?x y?>", false},
        {"a byte past ASCII", "<Common>", "<Common><!-- \xc3\xa9 -->", false},
        {"another encoding", "UTF-8", "ISO-8859-1", false},
        {"content after the root", "</DockingLayout>", "</DockingLayout><a/>", false},
        {"cut short", "</DockingLayout>", "</Docking", false},
    };
    for (const auto& c : cases) {
        QByteArray file = good;
        ASSERT_TRUE(file.contains(c.before)) << c.name;
        file.replace(c.before, c.after);
        EXPECT_EQ(ReadDockingLayout(file).has_value(), c.read) << c.name;
    }
    EXPECT_FALSE(ReadDockingLayout(QByteArray()));
    EXPECT_FALSE(ReadDockingLayout(good + QByteArray(kMaxDockingLayoutBytes, ' ')));
    for (const QByteArray& file : {hostile::deeplyNestedLayout(60'000), hostile::manyAttributesLayout(5'000)}) {
        ASSERT_LE(file.size(), kMaxDockingLayoutBytes);
        EXPECT_FALSE(ReadDockingLayout(file));
    }
}
