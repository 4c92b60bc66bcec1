/*
 * Exercises the graph canvas and the static mouse area from the side of their neighbours: a
 * renderer that counts how often it is asked to draw, and a parent window that records the
 * messages it receives. Paints are forced with grab, and mouse moves are sent to the widgets
 * themselves. The notices are posted, so the tests let events run before they count them. The last
 * hover point is shared by all canvases and outlives each test, so it has to be reset before a
 * test relies on it.
 */
#include "spectrum/CPAStatic.h"
#include "spectrum/GraphBase.h"
#include "spectrum/StaticGraph.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A renderer that counts its renders.
class CountingGraph : public CGraphBase {
public:
    explicit CountingGraph(CStaticGraph* canvas) : m_canvas(canvas) {}
    // The canvas must let go of the picture here, because m_cached is destroyed right after this
    // body and the canvas would be left with a dangling pointer.
    ~CountingGraph() override { Detach(m_canvas, m_cached); }
    void Draw(int redraw) override
    {
        // Records the argument of each render, so a test can check both how often it was called
        // and with what.
        redraws.push_back(redraw);
        QImage picture(40, 20, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(59, 59, 59));
        HandToCanvas(m_canvas, m_cached, std::move(picture), redraw);
    }
    std::vector<int> redraws;

private:
    CStaticGraph* m_canvas;
    std::unique_ptr<QImage> m_cached;
};

struct Notice {
    platform::MessageId id;
    platform::WParam w;
    platform::LParam l;
};

// A dialog that records the notices its controls post.
class RecordingParent : public QWidget, public platform::MessageTarget {
public:
    RecordingParent() { resize(300, 100); }
    // The handle is closed while this is still a RecordingParent; once this body ends, onMessage
    // and the list of notices are no longer available.
    ~RecordingParent() override { closeHandle(); }
    std::vector<Notice> notices;
    int count(platform::MessageId id) const
    {
        return static_cast<int>(std::count_if(notices.begin(), notices.end(), [id](const Notice& n) { return n.id == id; }));
    }

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        notices.push_back({m.id, m.wParam, m.lParam});
        return 0;
    }
};

void deliverPosted() { QCoreApplication::processEvents(); }

} // namespace

TEST(GraphCanvas, FirstPaintRendersOnceThenOnlyBlits)
{
    RecordingParent parent;
    auto* canvas = new CStaticGraph(nullptr, &parent);
    canvas->setGeometry(0, 0, 40, 20);
    // Declared after the parent, which owns the canvas, and so destroyed before it: the canvas
    // still exists when the renderer detaches.
    CountingGraph graph(canvas);
    canvas->SetOwnerGraph(&graph);
    EXPECT_EQ(canvas->CachedBitmap(), nullptr);

    const QImage first = canvas->grab().toImage();
    // The first paint finds no picture and asks the owner for one with 0, after which the canvas
    // keeps it for later paints.
    ASSERT_EQ(graph.redraws, std::vector<int>{0});
    ASSERT_NE(canvas->CachedBitmap(), nullptr);
    EXPECT_EQ(first.pixelColor(5, 5), QColor(59, 59, 59));

    canvas->grab();
    canvas->grab();
    EXPECT_EQ(graph.redraws.size(), 1u) << "a paint with a picture only blits it";
}

TEST(GraphCanvas, RendererGoneLeavesNoPictureBehind)
{
    CStaticGraph canvas;
    {
        CountingGraph graph(&canvas);
        graph.Draw(0);
        // The picture is there before the scope ends, so its absence afterwards is the work of the
        // renderer's destructor.
        EXPECT_NE(canvas.CachedBitmap(), nullptr);
    }
    EXPECT_EQ(canvas.CachedBitmap(), nullptr);
    canvas.grab(); // paints nothing, renders nothing
}

TEST(GraphCanvas, HoverNoticesShareOneLastPoint)
{
    CStaticGraph::ResetLastPostedPoint();
    RecordingParent parent;
    auto* left = new CStaticGraph(nullptr, &parent);
    auto* right = new CStaticGraph(nullptr, &parent);
    left->setGeometry(0, 0, 100, 100);
    right->setGeometry(150, 0, 100, 100);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    QTest::mouseMove(left, QPoint(10, 20));
    QTest::mouseMove(left, QPoint(10, 20));
    // The same point again straight to the canvas: its own check holds too.
    QMouseEvent again(QEvent::MouseMove, QPointF(10, 20), left->mapToGlobal(QPointF(10, 20)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // Sent directly, so the canvas surely sees a move to an unchanged point and must drop it by
    // itself.
    QCoreApplication::sendEvent(left, &again);
    deliverPosted();
    ASSERT_EQ(parent.count(WM_CPA_GRAPH_MOUSEHOVER), 1);
    EXPECT_EQ(parent.notices[0].w, 10u);
    EXPECT_EQ(parent.notices[0].l, 20);

    // The coordinates are local to each canvas, so this is (10, 20) once more, though in another
    // place on the screen, and it is dropped as a repeat.
    QTest::mouseMove(right, QPoint(10, 20));
    deliverPosted();
    EXPECT_EQ(parent.count(WM_CPA_GRAPH_MOUSEHOVER), 1) << "the last point is shared by every canvas";

    QTest::mouseMove(right, QPoint(11, 20));
    deliverPosted();
    ASSERT_EQ(parent.count(WM_CPA_GRAPH_MOUSEHOVER), 2);
    EXPECT_EQ(parent.notices.back().w, 11u);
    EXPECT_EQ(CStaticGraph::LastPostedPoint(), QPoint(11, 20));
}

TEST(CpaStatic, OneHoverPerEntryOneLeaveAndClickOnRelease)
{
    RecordingParent parent;
    auto* area = new CCPAStatic(7, &parent);
    auto* outside = new QWidget(&parent);
    area->setGeometry(0, 0, 100, 100);
    outside->setGeometry(150, 0, 100, 100);
    // Without tracking, Qt delivers moves to a widget only while a button is held.
    outside->setMouseTracking(true);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    QTest::mouseMove(area, QPoint(10, 10));
    QTRY_COMPARE(parent.count(WM_CPA_MOUSEHOVER), 1);
    QTest::mouseMove(area, QPoint(20, 10));
    QTest::mouseMove(area, QPoint(30, 12));
    QTest::qWait(20); // several hover times: still one notice for this entry
    EXPECT_EQ(parent.count(WM_CPA_MOUSEHOVER), 1);
    EXPECT_EQ(parent.notices[0].w, 7u);

    QTest::mouseMove(outside, QPoint(10, 10));
    QTRY_COMPARE(parent.count(WM_CPA_MOUSELEAVE), 1);
    EXPECT_FALSE(area->IsTracking());

    // Leaving has armed the area again, so a new entry brings a second hover notice.
    QTest::mouseMove(area, QPoint(10, 10));
    QTRY_COMPARE(parent.count(WM_CPA_MOUSEHOVER), 2);

    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    deliverPosted();
    EXPECT_EQ(parent.count(WM_CPA_MOUSECLICK), 0) << "a press posts nothing";
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTRY_COMPARE(parent.count(WM_CPA_MOUSECLICK), 1);
    EXPECT_EQ(parent.notices.back().w, 7u);
    // Still the one leave from before: neither the second entry nor the click counts as leaving.
    EXPECT_EQ(parent.count(WM_CPA_MOUSELEAVE), 1);
}
