/*
 * These panes turn what the frame sends into lists that a test can read. Numbered messages arrive
 * in onMessage and are stored in order of arrival; the status viewer also acts on the page count
 * message and owns one message target per row, which reports bindings back to it. The factory puts
 * these widgets in place of some program panes and leaves the other pane numbers to its base
 * class.
 */
#include "common/PaneStandIns.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/ShellMessages.h"
#include "devices/DeviceMessages.h"
#include "model/StatusPageCount.h"
#include "status/StatusViewForm.h"

#include <QPainter>
#include <algorithm>

PlaceholderPane::PlaceholderPane(int paneId, const QString& caption, QWidget* parent)
    : QWidget(parent), m_paneId(paneId), m_caption(caption)
{
    setObjectName(QStringLiteral("form%1").arg(paneId));
    setAutoFillBackground(true);
}

PlaceholderPane::~PlaceholderPane()
{
    // This runs in the destructor body, while the members and the QWidget base still exist.
    closeHandle();
}

int PlaceholderPane::count(platform::MessageId id) const
{
    return int(std::count_if(m_received.begin(), m_received.end(), [id](const Received& r) { return r.id == id; }));
}

const PlaceholderPane::Received* PlaceholderPane::last(platform::MessageId id) const
{
    // Searches from the newest message back, so repeated ids give the latest one. The pointer goes
    // into a vector and is good only until the next message is recorded.
    for (auto it = m_received.rbegin(); it != m_received.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

platform::Result PlaceholderPane::onMessage(platform::Message& message)
{
    m_received.push_back({message.id, message.wParam, message.lParam});
    return 0;
}

void PlaceholderPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(QColor(110, 110, 110));
    p.drawText(rect(), Qt::AlignCenter, m_caption);
}

PlaceholderSimpleStatusView::PlaceholderSimpleStatusView(QWidget* parent)
    : PlaceholderPane(pane::SimpleStatusViewer, QStringLiteral("Simple Status Viewer"), parent)
{
}

// The drop target behind one row of the viewer. It holds a reference to the viewer that owns it,
// so it must not outlive that viewer.
class PlaceholderStatusViewer::Row final : public platform::MessageTarget {
public:
    Row(PlaceholderStatusViewer& viewer, int row) : m_viewer(viewer), m_row(row) {}
    ~Row() override { closeHandle(); }

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        if (m.id == WM_BIND_CHANNEL) {
            // FindFreeRowAfter skips the row from now on. This flag is separate from boundRows,
            // which BindRow fills.
            m_viewer.bound[std::size_t(m_row)] = true;
            m_viewer.bindings.push_back({m_row, std::uint32_t(m.wParam), std::int32_t(m.lParam)});
        }
        return 0;
    }

private:
    PlaceholderStatusViewer& m_viewer;
    int m_row;
};

PlaceholderStatusViewer::PlaceholderStatusViewer(QWidget* parent)
    : PlaceholderPane(pane::StatusViewer, QStringLiteral("Status viewer"), parent)
{
    for (int i = 0; i < kRows; ++i)
        m_rows.push_back(std::make_unique<Row>(*this, i));
}

// Defined here because destroying the unique_ptrs needs the complete Row type. m_rows is declared
// after `bound` and `bindings`, so the rows go before the lists they write to.
PlaceholderStatusViewer::~PlaceholderStatusViewer() = default;

QString PlaceholderStatusViewer::GetPageName(int page) const
{
    // Only a null entry falls back to the default name; a name set to a non-null empty string is
    // returned as it is.
    if (page >= 0 && page < pageNames.size() && !pageNames[page].isNull())
        return pageNames[page];
    return page == 0 ? QStringLiteral("All tuners") : QStringLiteral("Page-%1").arg(page);
}

void PlaceholderStatusViewer::SetPageCount(int pages)
{
    pageCounts.push_back(pages);
    // New pages carry the default names again.
    pageNames.clear();
}

platform::Result PlaceholderStatusViewer::onMessage(platform::Message& message)
{
    // The base class records the message first, so count() and last() see the page count message
    // too.
    PlaceholderPane::onMessage(message);
    if (message.id == WM_ADD_STATUS_PAGE)
        SetPageCount(int(message.wParam));
    return 0;
}

void PlaceholderStatusViewer::SetPageName(int page, const QString& name)
{
    // Fills the gap with null names: naming page 3 in an empty list adds four entries, and pages 0
    // to 2 keep their defaults.
    while (pageNames.size() <= page)
        pageNames.append(QString());
    pageNames[page] = name;
}

int PlaceholderStatusViewer::GetPageCount() const
{
    // Read from the shared global, so SetPageCount, which only records its argument, does not
    // change this answer.
    return g_statusPageCount;
}

int PlaceholderStatusViewer::FindFreeRowAfter(int row) const
{
    // The search includes `row` itself, takes a negative one as 0, and wraps to the top. With rows
    // 80 and 81 bound, a search from 80 goes on at row 0; -1 means that all rows are bound.
    for (int i = std::max(row, 0); i < kRows; ++i)
        if (!bound[std::size_t(i)])
            return i;
    for (int i = 0; i < kRows; ++i)
        if (!bound[std::size_t(i)])
            return i;
    return -1;
}

int PlaceholderStatusViewer::RowAtGlobal(const QPoint& globalPos) const
{
    const QPoint p = mapFromGlobal(globalPos);
    if (!rect().contains(p))
        return -1;
    // A point at y = 40 is in row 2 (40 / 16). The rows end at 82 * 16 = 1312 pixels, so a point
    // further down in a taller widget gives -1.
    const int row = p.y() / kRowHeight;
    return row < kRows ? row : -1;
}

platform::Handle PlaceholderStatusViewer::RowHandle(int row) const
{
    return row >= 0 && row < kRows ? m_rows[std::size_t(row)]->handle() : platform::kNoHandle;
}

PlaceholderSpectrumAnalyzer::PlaceholderSpectrumAnalyzer(QWidget* parent)
    : PlaceholderPane(pane::SpectrumAnalyzer, QStringLiteral("Spectrum analyzer"), parent)
{
}

QWidget* StandInPaneFactory::CreatePane(int paneId, QWidget* parent)
{
    switch (paneId) {
    case pane::SimpleStatusViewer: return new PlaceholderSimpleStatusView(parent);
    case pane::DeviceList: return new PlaceholderPane(paneId, QStringLiteral("Device list"), parent);
    case pane::SpectrumAnalyzer: return new PlaceholderSpectrumAnalyzer(parent);
    default: return ProgramPaneFactory::CreatePane(paneId, parent);
    }
}

QWidget* StandInPaneFactory::CreateStatusViewer(QWidget* parent)
{
    return new PlaceholderStatusViewer(parent);
}

QWidget* StandInPaneFactory::CreateSettingChangeProgress(QWidget* parent)
{
    return new PlaceholderProgressWindow(parent);
}

PlaceholderProgressWindow::PlaceholderProgressWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("193"));
    hide();
}

PlaceholderProgressWindow::~PlaceholderProgressWindow()
{
    closeHandle();
}

platform::Result PlaceholderProgressWindow::onMessage(platform::Message& message)
{
    // The fields are copied into a Report, so a test can read them after the message is gone. A
    // message without the expected payload leaves no report.
    if (message.id == wmMultiChangeProgress())
        if (auto* p = message.payloadAs<MultiChangeProgress>())
            reports.push_back({p->percent, p->finished != 0, p->title, p->deviceName, p->item});
    return 0;
}
