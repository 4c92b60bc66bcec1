/*
 * Holds one page of the status viewer: a fixed set of rows, each free or bound to a channel, and
 * the operations that free, move, relabel and measure them. Showing the page makes its rows first.
 * A redraw message starts a one-shot timer, and the repaint follows when it fires. Wheel steps go
 * to the scroller and painting goes to m_frames. Mouse, wheel and key input counts only while the
 * pages object names this page as the visible one.
 */
#include "status/QKBBaseForm.h"

#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "status/QKBForm.h"
#include "status/ButtonLayer.h"
#include "status/StatusMessages.h"
#include "status/StatusRowLayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHostAddress>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {
QString deviceLabel(const ReceiverRecord& rx, std::uint32_t address)
{
    // A blank name falls back to the address in angle brackets. The address is kept in network
    // byte order, and QHostAddress wants host order.
    const QString name = platform::ansiFieldToString(rx.receiverBlock.name).trimmed();
    if (!name.isEmpty())
        return name;
    return QStringLiteral("<") + QHostAddress(qFromBigEndian(address)).toString() + QStringLiteral(">");
}
} // namespace

CQKBBaseForm::CQKBBaseForm(const StatusContext& context, int pageIndex, QWidget* parent)
    : QWidget(parent), m_context(context), m_pageIndex(pageIndex)
{
    setObjectName(QStringLiteral("335"));
    // The page paints every pixel: its rows and its ground below them.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    m_buttons = new ButtonLayer(*this);
    m_scroller = std::make_unique<StatusPageScroller>(*this);
}

CQKBBaseForm::~CQKBBaseForm() { closeHandle(); }

QWidget& CQKBBaseForm::buttonLayer() { return *m_buttons; }

void CQKBBaseForm::setVisible(bool visible)
{
    // The rows must exist before QWidget::setVisible, which leads to showEvent and its repaint.
    if (visible)
        m_rows.make();
    QWidget::setVisible(visible);
}

void CQKBBaseForm::setPageIndex(int index)
{
    m_pageIndex = index;
    for (CQKBForm* row : m_rows.existing())
        row->setPageIndex(index);
}

bool CQKBBaseForm::isVisiblePage() const
{
    // Without a pages object no page is visible, so wheel and filtered input are ignored.
    return m_context.pages && m_context.pages->VisiblePageIndex() == m_pageIndex;
}

// ---- Look-ups ----

QString CQKBBaseForm::channelLabelText(std::int32_t channelId) const
{
    const CDataManager* data = m_context.frame->GetDataManager();
    // An address of 0 stands for no receiver, and the label is then empty.
    const std::uint32_t address = data ? data->Devices().FindReceiverIpByChannel(channelId) : 0;
    const ReceiverRecord* rx = address ? data->Devices().FindReceiver(address) : nullptr;
    // The two leading spaces count in the column width that ApplyDisplaySetting measures.
    return rx ? QStringLiteral("  ") + deviceLabel(*rx, address) : QString();
}

CQKBForm* CQKBBaseForm::GetFirstFreeRow() const { return FindFreeRowAfter(nullptr); }

CQKBForm* CQKBBaseForm::FindRowByChannel(std::int32_t channelId) const
{
    if (channelId < 0)
        return nullptr;
    for (CQKBForm* row : m_rows.all())
        if (row->isBound() && row->binding().channelId() == channelId)
            return row;
    return nullptr;
}

CQKBForm* CQKBBaseForm::GetRow(int index) const
{
    // Null for an index past the end matters to MoveSelectedRows, which may ask for the row after
    // the last.
    return index >= 0 && index < kRowCount ? m_rows.all()[std::size_t(index)] : nullptr;
}

platform::Handle CQKBBaseForm::GetRowWindow(int index) const
{
    const CQKBForm* row = GetRow(index);
    return row ? row->handle() : platform::kNoHandle;
}

// The search begins at `from` itself, runs to the last row and then starts again at the top; null
// means that every row is bound. From row 5, with rows 5 and 6 bound, row 7 is tried next.
CQKBForm* CQKBBaseForm::FindFreeRowAfter(const CQKBForm* from) const
{
    const auto& rows = m_rows.all();
    if (from)
        for (int i = from->rowIndex(); i < kRowCount; ++i)
            if (!rows[std::size_t(i)]->isBound())
                return rows[std::size_t(i)];
    for (CQKBForm* row : rows)
        if (!row->isBound())
            return row;
    return nullptr;
}

// ---- Row operations ----

void CQKBBaseForm::RedrawAllRows() { repaint(); }

void CQKBBaseForm::paintEvent(QPaintEvent* event) { m_frames.paint(event->region()); }

void CQKBBaseForm::ClearAfPeaks()
{
    for (CQKBForm* row : m_rows.existing())
        row->ClearAfPeak();
}

void CQKBBaseForm::UnbindAllRows()
{
    m_rows.UnbindAll();
    platform::sendMessage(handle(), WM_REDRAW_STATUS);
}

void CQKBBaseForm::RemoveSelectedRows()
{
    for (CQKBForm* row : m_rows.all())
        if (row->isBound() && row->binding().isSelected())
            row->Unbind();
    // The freed rows' names no longer count, so the name column is measured again.
    ApplyDisplaySetting(m_displayWord);
    m_selection.PublishCleared();
    platform::sendMessage(handle(), WM_REDRAW_STATUS);
}

void CQKBBaseForm::MoveSelectedRows(CQKBForm& target)
{
    // What a move needs, the AF peak included, is copied before the rows are unbound. All selected
    // rows are freed before the first is bound again, so they can serve as targets: with rows 2
    // and 3 selected and row 3 as target, row 2's channel goes to row 3 and row 3's to row 4, or
    // to the next free row after it.
    std::vector<RowMoveRecord> moves;
    for (const CQKBForm* row : m_rows.all())
        if (row->isBound() && row->binding().isSelected())
            moves.push_back(RowMoveRecord{platform::kNoHandle, std::int32_t(row->binding().address()),
                                          row->binding().channelId(), m_pageIndex, 1, row->meters().afPeak()});
    for (CQKBForm* row : m_rows.all())
        if (row->isBound() && row->binding().isSelected())
            row->Unbind();
    const CQKBForm* start = &target;
    for (RowMoveRecord& record : moves) {
        CQKBForm* free = FindFreeRowAfter(start);
        if (!free)
            break;
        record.target = free->handle();
        platform::Message m(WM_BIND_MOVED_ROW, 0, 0, platform::makePayload<RowMoveRecord>(record));
        platform::sendMessage(free->handle(), m);
        // Going on from the next row keeps the channels in order; after the last row this is null
        // and the search starts at the top.
        start = GetRow(free->rowIndex() + 1);
    }
    m_selection.PublishSelection(kSelSelect);
    setOneShotTimer(kTimerRedrawRows, kRedrawRowsMs);
}

void CQKBBaseForm::DropVanishedChannels()
{
    m_rows.DropVanished();
    RedrawAllRows();
    ApplyDisplaySetting(m_displayWord);
}

// Rows made later take their texts from the records.
void CQKBBaseForm::RelabelRows(std::int32_t channelId)
{
    for (CQKBForm* row : m_rows.existing())
        if (row->isBound() && row->binding().channelId() == channelId)
            row->Relabel();
}

void CQKBBaseForm::SetRowGpChTexts(std::int32_t channelId, const QString& gpCh, const QString& frequency)
{
    for (CQKBForm* row : m_rows.existing())
        if (row->isBound() && row->binding().channelId() == channelId)
            row->SetGpChTexts(gpCh, frequency);
}

void CQKBBaseForm::ApplyDisplaySetting(std::uint16_t statusViewerWord)
{
    m_displayWord = statusViewerWord;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    for (CQKBForm* row : m_rows.existing())
        row->SetDisplaySetting(statusViewerWord);
    // A channel with no receiver has an empty label and adds no width; with no channels the widest
    // stays 0.
    int widest = 0;
    for (const std::int32_t channelId : m_rows.channels())
        widest = std::max(widest, metrics.horizontalAdvance(channelLabelText(channelId)));
    m_nameColumnWidth = NameColumnWidth(widest);
}

void CQKBBaseForm::setBlinkPhases(bool phase500, bool phase1000)
{
    // Only stores the phases; no redraw starts here.
    m_blink500 = phase500;
    m_blink1000 = phase1000;
}

void CQKBBaseForm::mousePressEvent(QMouseEvent*) { m_mouse.onPagePress(); }

// ---- Scrolling ----

void CQKBBaseForm::onWheel(QWheelEvent* event)
{
    // Accepted on hidden pages too, so the event does not go on to the parent widget.
    event->accept();
    if (!isVisiblePage())
        return;
    // A delta of 0, as from a purely sideways wheel, moves nothing.
    const int delta = event->angleDelta().y();
    // One row per wheel message, whatever its size.
    if (delta > 0)
        m_scroller->scrollVerticallyBy(-kRowHeight);
    else if (delta < 0)
        m_scroller->scrollVerticallyBy(kRowHeight);
}

void CQKBBaseForm::wheelEvent(QWheelEvent* event) { onWheel(event); }

void CQKBBaseForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroller->pageResized();
}

void CQKBBaseForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RedrawAllRows();
}

// ---- Messages ----

platform::Result CQKBBaseForm::onMessage(platform::Message& m)
{
    switch (m.id) {
    case WM_REDRAW_STATUS:
        // The repaint waits for onTimer instead of running inside the sender's call.
        setOneShotTimer(kTimerRedrawRows, kRedrawRowsMs);
        return 0;
    case xlist::WM_SELECTION_SYNC:
        m_selection.OnSelectionSync(int(m.wParam), std::int32_t(m.lParam));
        return 0;
    default:
        return 0;
    }
}

void CQKBBaseForm::onTimer(int id)
{
    if (id == kTimerRedrawRows)
        RedrawAllRows();
    if (id == StatusPageFrames::kTimerFrame)
        m_frames.paintFrame();
}

// A page that is not the visible one takes no input.
bool CQKBBaseForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        // Returning true keeps the event from the watched object; event types not listed, paint
        // among them, pass whichever page is visible.
        if (!isVisiblePage())
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

int CQKBBaseForm::RowIndexAt(const QPoint& globalPos) const
{
    return m_scroller->rowIndexAt(mapFromGlobal(globalPos));
}
