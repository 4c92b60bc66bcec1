#include "status/QKBBaseForm.h"

#include "controls/XListMessages.h"
#include "devices/DeviceFrame.h"
#include "model/DataManager.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "status/StatusRowLayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kScrollBarExtent = 16;
constexpr int kContentHeight = CQKBBaseForm::kRowCount * CQKBBaseForm::kRowHeight;
} // namespace

CQKBBaseForm::CQKBBaseForm(const StatusContext& context, int pageIndex, QWidget* parent)
    : QWidget(parent), m_context(context), m_pageIndex(pageIndex)
{
    setObjectName(QStringLiteral("335"));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < kRowCount; ++i) {
        auto* row = new CQKBForm(*this, m_context, i, pageIndex, this);
        row->installEventFilter(this);
        m_rows[std::size_t(i)] = row;
    }
    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_vBar->setSingleStep(kRowHeight);
    m_hBar->setSingleStep(1);
    connect(m_vBar, &QScrollBar::valueChanged, this, [this](int v) { scrollVerticallyBy(v - m_vOffset); });
    connect(m_hBar, &QScrollBar::valueChanged, this, [this](int v) { scrollHorizontallyTo(v); });
    m_hBar->hide();
    layoutRows();
    updateScrollBars();
}

CQKBBaseForm::~CQKBBaseForm() { closeHandle(); }

void CQKBBaseForm::setPageIndex(int index)
{
    m_pageIndex = index;
    for (CQKBForm* row : m_rows)
        row->setPageIndex(index);
}

bool CQKBBaseForm::isVisiblePage() const
{
    return m_context.pages && m_context.pages->VisiblePageIndex() == m_pageIndex;
}

// ---- Look-ups ----

CQKBForm* CQKBBaseForm::GetFirstFreeRow() const { return FindFreeRowAfter(nullptr); }

CQKBForm* CQKBBaseForm::FindRowByChannel(std::int32_t channelId) const
{
    if (channelId < 0)
        return nullptr;
    for (CQKBForm* row : m_rows)
        if (row->isBound() && row->channelId() == channelId)
            return row;
    return nullptr;
}

CQKBForm* CQKBBaseForm::GetRow(int index) const
{
    return index >= 0 && index < kRowCount ? m_rows[std::size_t(index)] : nullptr;
}

platform::Handle CQKBBaseForm::GetRowWindow(int index) const
{
    const CQKBForm* row = GetRow(index);
    return row ? row->handle() : platform::kNoHandle;
}

CQKBForm* CQKBBaseForm::FindFreeRowAfter(const CQKBForm* from) const
{
    if (from)
        for (int i = from->rowIndex(); i < kRowCount; ++i)
            if (!m_rows[std::size_t(i)]->isBound())
                return m_rows[std::size_t(i)];
    for (CQKBForm* row : m_rows)
        if (!row->isBound())
            return row;
    return nullptr;
}

bool CQKBBaseForm::HasSelection() const { return CountSelected() > 0; }

int CQKBBaseForm::CountSelected() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const CQKBForm* r) { return r->isBound() && r->isSelected(); }));
}

bool CQKBBaseForm::IsRowSelected(int index) const
{
    const CQKBForm* row = GetRow(index);
    return row && row->isBound() && row->isSelected();
}

// ---- Row operations ----

void CQKBBaseForm::RedrawAllRows()
{
    for (CQKBForm* row : m_rows)
        row->RedrawNow();
}

void CQKBBaseForm::ClearAfPeaks()
{
    for (CQKBForm* row : m_rows)
        row->ClearAfPeak();
}

void CQKBBaseForm::UnbindAllRows()
{
    for (CQKBForm* row : m_rows)
        row->Unbind();
    platform::sendMessage(handle(), WM_REDRAW_STATUS);
}

void CQKBBaseForm::RemoveSelectedRows()
{
    for (CQKBForm* row : m_rows)
        if (row->isBound() && row->isSelected())
            row->Unbind();
    ApplyDisplaySetting(m_displayWord);
    notify(deviceListHandle(), true, kSelClear, 0);
    notify(propertyListHandle(), true, kSelClear, 0);
    notify(simpleViewerHandle(), false, kSelClear, 0);
    platform::sendMessage(handle(), WM_REDRAW_STATUS);
}

void CQKBBaseForm::MoveSelectedRows(CQKBForm& target)
{
    m_moveCount = 0;
    for (const CQKBForm* row : m_rows)
        if (row->isBound() && row->isSelected())
            m_moves[std::size_t(m_moveCount++)] = RowMoveRecord{platform::kNoHandle,
                                                                std::int32_t(row->address()),
                                                                row->channelId(),
                                                                m_pageIndex,
                                                                1,
                                                                row->afPeak()};
    for (CQKBForm* row : m_rows)
        if (row->isBound() && row->isSelected())
            row->Unbind();
    const CQKBForm* start = &target;
    for (int i = 0; i < m_moveCount; ++i) {
        CQKBForm* free = FindFreeRowAfter(start);
        if (!free)
            break;
        RowMoveRecord& record = m_moves[std::size_t(i)];
        record.target = free->handle();
        platform::Message m(WM_BIND_MOVED_ROW, 0, 0, platform::makePayload<RowMoveRecord>(record));
        platform::sendMessage(free->handle(), m);
        start = GetRow(free->rowIndex() + 1);
    }
    PublishSelection(kSelSelect);
    setOneShotTimer(kTimerRedrawRows, kRedrawRowsMs);
}

void CQKBBaseForm::DropVanishedChannels()
{
    const CDataManager* data = m_context.frame->GetDataManager();
    for (CQKBForm* row : m_rows)
        if (row->isBound() && (!data || !data->FindChannel(row->channelId())))
            row->Release();
    RedrawAllRows();
    ApplyDisplaySetting(m_displayWord);
}

void CQKBBaseForm::SetRowLabel(std::int32_t channelId, const QString& text)
{
    for (CQKBForm* row : m_rows)
        if (row->isBound() && row->channelId() == channelId)
            row->SetLabel(text);
}

void CQKBBaseForm::SetRowGpChTexts(std::int32_t channelId, const QString& gpCh, const QString& frequency)
{
    for (CQKBForm* row : m_rows)
        if (row->isBound() && row->channelId() == channelId)
            row->SetGpChTexts(gpCh, frequency);
}

void CQKBBaseForm::ApplyDisplaySetting(std::uint16_t statusViewerWord)
{
    m_displayWord = statusViewerWord;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (CQKBForm* row : m_rows) {
        row->SetDisplaySetting(statusViewerWord);
        if (row->isBound())
            widest = std::max(widest, metrics.horizontalAdvance(channelLabelText(row->channelId())));
    }
    m_nameColumnWidth = NameColumnWidth(widest);
}

void CQKBBaseForm::setBlinkPhases(bool phase500, bool phase1000)
{
    m_blink500 = phase500;
    m_blink1000 = phase1000;
}

// ---- Selection ----

platform::Handle CQKBBaseForm::deviceListHandle() const
{
    return m_context.deviceList ? m_context.deviceList->Handle() : platform::kNoHandle;
}
platform::Handle CQKBBaseForm::propertyListHandle() const
{
    return m_context.propertyList ? m_context.propertyList->Handle() : platform::kNoHandle;
}
platform::Handle CQKBBaseForm::simpleViewerHandle() const
{
    return m_context.pages ? m_context.pages->SimpleStatusViewerHandle() : platform::kNoHandle;
}
platform::Handle CQKBBaseForm::recorderHandle() const
{
    return m_context.recorder ? m_context.recorder->FormHandle() : platform::kNoHandle;
}

void CQKBBaseForm::notify(platform::Handle to, bool post, int type, std::int64_t key)
{
    if (post)
        platform::postMessage(to, xlist::WM_SELECTION_SYNC, platform::WParam(type), key);
    else
        platform::sendMessage(to, xlist::WM_SELECTION_SYNC, platform::WParam(type), key);
}

void CQKBBaseForm::PublishRow(const CQKBForm& row, int type)
{
    if (!row.isBound())
        return;
    const int t = row.isSelected() ? type : kSelDeselect;
    notify(deviceListHandle(), true, t, row.channelId());
    notify(propertyListHandle(), true, t, row.rowIndex());
    notify(simpleViewerHandle(), false, t, row.channelId());
    notify(recorderHandle(), false, t, row.channelId());
}

void CQKBBaseForm::PublishSelection(int type)
{
    const int n = CountSelected();
    notify(deviceListHandle(), true, kSelClear, 0);
    notify(propertyListHandle(), true, kSelClear, 0);
    if (n > 1)
        notify(simpleViewerHandle(), false, kSelClear, 0);
    for (const CQKBForm* row : m_rows) {
        if (!row->isBound() || !row->isSelected())
            continue;
        notify(deviceListHandle(), true, type, row->channelId());
        notify(propertyListHandle(), true, type, row->rowIndex());
        const int viewerType = n > 1 ? type : kSelSingle;
        notify(simpleViewerHandle(), false, viewerType, row->channelId());
        notify(recorderHandle(), false, viewerType, row->channelId());
        notify(recorderHandle(), false, type, row->channelId());
    }
    if (n == 0) {
        notify(simpleViewerHandle(), false, kSelClear, 0);
        notify(recorderHandle(), false, kSelClear, 0);
        return;
    }
    // The last row takes the focus: when it loses it later, only a bound row
    // is deselected there, and the rows the user selected stay selected.
    takeFocus(*m_rows[kFocusRowAfterPublish]);
}

void CQKBBaseForm::takeFocus(CQKBForm& row)
{
    if (row.hasFocus())
        return;
    m_quietFocus = &row;
    row.setFocus(Qt::OtherFocusReason);
}

bool CQKBBaseForm::consumeQuietFocus(const CQKBForm& row)
{
    if (m_quietFocus != &row)
        return false;
    m_quietFocus = nullptr;
    return true;
}

void CQKBBaseForm::clearSelection()
{
    for (CQKBForm* row : m_rows)
        row->setSelected(false);
}

void CQKBBaseForm::clearSelectionAndPublish()
{
    clearSelection();
    RedrawAllRows();
    PublishSelection(kSelSelect);
}

void CQKBBaseForm::OnSelectionSync(int type, std::int32_t channelId)
{
    CQKBForm* row = FindRowByChannel(channelId);
    switch (type) {
    case kSelClear:
        clearSelection();
        m_anchor = -1;
        break;
    case kSelSelect:
    case kSelRangeStep:
        if (row) {
            row->setSelected(true);
            m_anchor = row->rowIndex();
            if (type == kSelSelect)
                ScrollRowIntoView(row->rowIndex());
        }
        break;
    case kSelDeselect:
        if (row)
            row->setSelected(false);
        m_anchor = -1;
        break;
    case kSelScroll:
        if (row)
            ScrollRowIntoView(row->rowIndex());
        break;
    default:
        break;
    }
    platform::sendMessage(handle(), WM_REDRAW_STATUS);
    notify(simpleViewerHandle(), false, type, channelId);
    notify(recorderHandle(), false, type, channelId);
}

void CQKBBaseForm::selectRange(CQKBForm& clicked)
{
    const int to = clicked.rowIndex();
    const int from = m_anchor < 0 ? 0 : m_anchor;
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    const bool downwards = to < from;
    for (int k = 0; k < kRowCount; ++k) {
        CQKBForm* row = m_rows[std::size_t(downwards ? k : kRowCount - 1 - k)];
        if (!row->isBound())
            continue;
        const bool inRange = row->rowIndex() >= lo && row->rowIndex() <= hi;
        if (inRange == row->isSelected())
            continue;
        row->setSelected(inRange);
        row->RedrawNow();
        PublishRow(*row, kSelRangeStep);
    }
}

// ---- Mouse ----

void CQKBBaseForm::onRowPress(CQKBForm& row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!isVisiblePage())
        return;
    platform::sendMessage(propertyListHandle(), platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL"), 1);
    if (button == Qt::RightButton) {
        m_dragArmed = m_dragging = false;
        unsetCursor();
    }
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    m_pressed = &row;
    m_overRow = true;
    if (row.isBound()) {
        if (ctrl) {
            row.setSelected(!row.isSelected());
            row.RedrawNow();
            PublishRow(row, kSelSelect);
            m_anchor = row.isSelected() ? row.rowIndex() : -1;
        } else if (shift) {
            notify(deviceListHandle(), true, kSelScroll, row.channelId());
            notify(propertyListHandle(), true, kSelScroll, row.rowIndex());
            selectRange(row);
        } else {
            if (!row.isSelected()) {
                clearSelection();
                row.setSelected(true);
                RedrawAllRows();
                PublishSelection(kSelSelect);
            }
            m_anchor = row.rowIndex();
            m_dragArmed = button == Qt::LeftButton;
        }
    } else if (HasSelection() && !(row.hasFocus() && (shift || ctrl))) {
        clearSelectionAndPublish();
        m_anchor = -1;
    }
}

CQKBForm* CQKBBaseForm::rowAt(const QPoint& globalPos) const
{
    const QPoint p = mapFromGlobal(globalPos);
    if (!rect().contains(p) || (m_vBar->isVisible() && m_vBar->geometry().contains(p)))
        return nullptr;
    return GetRow((p.y() + m_vOffset) / kRowHeight);
}

void CQKBBaseForm::onRowDragMove(CQKBForm&, const QPoint& globalPos)
{
    if (!m_dragArmed || !isVisiblePage())
        return;
    m_dragging = true;
    m_overRow = rowAt(globalPos) != nullptr;
    setCursor(m_overRow ? Qt::ArrowCursor : Qt::ForbiddenCursor);
}

void CQKBBaseForm::onRowRelease(CQKBForm& row, const QPoint& globalPos, Qt::KeyboardModifiers modifiers)
{
    unsetCursor();
    CQKBForm* pressed = m_pressed ? m_pressed : &row;
    const bool dragging = m_dragging;
    const bool overRow = m_overRow;
    m_pressed = nullptr;
    m_dragArmed = m_dragging = false;
    m_overRow = true;
    if (!isVisiblePage())
        return;
    if (!overRow)
        pressed->setFocus(Qt::MouseFocusReason);
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
    CQKBForm* target = dragging ? rowAt(globalPos) : &row;
    if (target == pressed) {
        if (plain && pressed->isBound() && HasSelection()) {
            clearSelection();
            pressed->setSelected(true);
            RedrawAllRows();
            PublishSelection(kSelSelect);
        }
    } else if (dragging) {
        // Only to a free row, and never on "All tuners".
        if (target && !target->isBound() && pressed->pageIndex() != 0)
            MoveSelectedRows(*target);
    } else if (m_anchor >= 0 && m_anchor != row.rowIndex()) {
        PublishSelection(kSelSelect);
    }
}

void CQKBBaseForm::mousePressEvent(QMouseEvent* event)
{
    // Below the rows or beside them: as a press outside every row.
    if (!isVisiblePage() || !HasSelection())
        return;
    (void)event;
    clearSelectionAndPublish();
    m_anchor = -1;
}

// ---- Scrolling ----

void CQKBBaseForm::layoutRows()
{
    for (CQKBForm* row : m_rows)
        row->setGeometry(-m_hOffset, row->rowIndex() * kRowHeight - m_vOffset, CQKBForm::kWidth, kRowHeight);
    m_vBar->raise();
    m_hBar->raise();
}

bool CQKBBaseForm::needsHorizontalBar() const { return width() + 32 < m_contentWidth; }

int CQKBBaseForm::viewHeight() const { return height() - (needsHorizontalBar() ? kScrollBarExtent : 0); }

void CQKBBaseForm::updateScrollBars()
{
    const bool horizontal = needsHorizontalBar();
    const int viewHeight = this->viewHeight();
    m_vBar->setGeometry(width() - kScrollBarExtent, 0, kScrollBarExtent, viewHeight);
    m_vBar->setPageStep(std::max(viewHeight, 1));
    m_vBar->blockSignals(true);
    m_vBar->setRange(0, std::max(0, kContentHeight - viewHeight));
    m_vBar->setValue(m_vOffset);
    m_vBar->blockSignals(false);
    if (horizontal) {
        m_hBar->setGeometry(0, height() - kScrollBarExtent, width() - kScrollBarExtent, kScrollBarExtent);
        m_hBar->blockSignals(true);
        m_hBar->setRange(0, std::max(0, m_contentWidth - 24 - width()));
        m_hBar->setPageStep(std::max(width(), 1));
        m_hBar->setValue(m_hOffset);
        m_hBar->blockSignals(false);
        m_hBar->show();
    } else {
        m_hBar->hide();
        if (m_hOffset != 0) {
            m_hOffset = 0;
            layoutRows();
        }
    }
}

int CQKBBaseForm::firstFullyVisibleRow() const { return (m_vOffset + kRowHeight - 1) / kRowHeight; }

int CQKBBaseForm::lastFullyVisibleRow() const
{
    const int h = viewHeight();
    if (h < kRowHeight)
        return firstFullyVisibleRow();
    return (m_vOffset + h) / kRowHeight - 1;
}

void CQKBBaseForm::scrollVerticallyBy(int pixels)
{
    const int maxOffset = std::max(0, kContentHeight - viewHeight());
    const int next = std::clamp(m_vOffset + pixels, 0, maxOffset);
    if (next == m_vOffset)
        return;
    m_vOffset = next;
    layoutRows();
    m_vBar->blockSignals(true);
    m_vBar->setValue(m_vOffset);
    m_vBar->blockSignals(false);
}

void CQKBBaseForm::scrollHorizontallyTo(int offset)
{
    const int next = std::clamp(offset, 0, std::max(0, m_hBar->maximum()));
    if (next == m_hOffset)
        return;
    m_hOffset = next;
    layoutRows();
    update();
}

void CQKBBaseForm::setContentWidth(int width)
{
    m_contentWidth = width;
    updateScrollBars();
}

void CQKBBaseForm::ScrollRowIntoView(int index)
{
    if (index < 0 || index >= kRowCount)
        return;
    const int h = viewHeight();
    if (index >= firstFullyVisibleRow() && index <= lastFullyVisibleRow())
        return;
    if (index < firstFullyVisibleRow())
        scrollVerticallyBy(index * kRowHeight - m_vOffset);
    else
        scrollVerticallyBy(index * kRowHeight + kRowHeight - h - m_vOffset);
}

void CQKBBaseForm::onWheel(QWheelEvent* event)
{
    event->accept();
    if (!isVisiblePage())
        return;
    const int delta = event->angleDelta().y();
    // One row per wheel message, whatever its size.
    if (delta > 0)
        scrollVerticallyBy(-kRowHeight);
    else if (delta < 0)
        scrollVerticallyBy(kRowHeight);
}

void CQKBBaseForm::wheelEvent(QWheelEvent* event) { onWheel(event); }

void CQKBBaseForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateScrollBars();
    // Grown past the end: back so that the last row sits at the bottom.
    scrollVerticallyBy(0);
    const int maxOffset = std::max(0, kContentHeight - viewHeight());
    if (m_vOffset > maxOffset) {
        m_vOffset = maxOffset;
        layoutRows();
    }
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
        setOneShotTimer(kTimerRedrawRows, kRedrawRowsMs);
        return 0;
    case xlist::WM_SELECTION_SYNC:
        OnSelectionSync(int(m.wParam), std::int32_t(m.lParam));
        return 0;
    default:
        return 0;
    }
}

void CQKBBaseForm::onTimer(int id)
{
    if (id == kTimerRedrawRows)
        RedrawAllRows();
    if (id == kTimerFrame) {
        for (int i = 0; i < kRowCount; ++i) {
            if (!m_dirtyRows.test(std::size_t(i)))
                continue;
            CQKBForm& row = *m_rows[std::size_t(i)];
            const QRegion live = row.takeLiveRegion();
            if (m_wholeRows.test(std::size_t(i)))
                row.update(QRect(0, 0, CQKBForm::kStatusPaintWidth, CQKBForm::kHeight));
            else if (!live.isEmpty())
                row.update(live);
        }
        m_dirtyRows.reset();
        m_wholeRows.reset();
    }
}

void CQKBBaseForm::requestRowPaint(const CQKBForm& row, bool whole)
{
    m_dirtyRows.set(std::size_t(row.rowIndex()));
    if (whole)
        m_wholeRows.set(std::size_t(row.rowIndex()));
    if (!hasTimer(kTimerFrame))
        setOneShotTimer(kTimerFrame, kFrameMs);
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
    const CQKBForm* row = rowAt(globalPos);
    return row ? row->rowIndex() : -1;
}
