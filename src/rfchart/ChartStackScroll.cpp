/*
 * Turns scroll bar actions into one pixel offset for the view's chart stack, and fits the bars to
 * what is hidden. UpdateScrollBars takes the stack height and clamps the offset; ScrollVertically
 * moves it, updates the amounts hidden above and below, and has the view lay out its charts again.
 * The horizontal bar's value goes straight into m_hposition. CreateBars has to run first, since
 * the other methods work on the bars it makes.
 */
#include "rfchart/ChartStackScroll.h"

#include "rfchart/StatusRecoderView.h"

#include <QScrollBar>

#include <algorithm>

ChartStackScroll::ChartStackScroll(CStatusRecoderView& view) : m_view(view) { }

void ChartStackScroll::CreateBars()
{
    CStatusRecoderView& view = m_view;
    m_vbar = new QScrollBar(Qt::Vertical, &view);
    m_hbar = new QScrollBar(Qt::Horizontal, &view);
    m_vbar->hide();
    m_hbar->hide();
    // Qt emits actionTriggered before it takes the slider position as the bar's value, so writing
    // m_position back at the end makes the bar follow the chart steps instead of its own.
    QObject::connect(m_vbar, &QScrollBar::actionTriggered, &view, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: ScrollVertically(LineDown); break;
        case QAbstractSlider::SliderSingleStepSub: ScrollVertically(LineUp); break;
        case QAbstractSlider::SliderPageStepAdd: ScrollVertically(PageDown); break;
        case QAbstractSlider::SliderPageStepSub: ScrollVertically(PageUp); break;
        case QAbstractSlider::SliderMove: ScrollVertically(Thumb, m_vbar->sliderPosition()); break;
        default: break;
        }
        // The view sets the position itself.
        m_vbar->setSliderPosition(m_position);
    });
    QObject::connect(m_hbar, &QScrollBar::valueChanged, &view, [this](int value) {
        m_hposition = value;
        m_view.LayoutCharts();
    });
}

void ChartStackScroll::UpdateScrollBars(int stackHeight)
{
    m_totalHeight = stackHeight;
    const int ch = m_view.height();
    if (ch < m_totalHeight) {
        m_page = ch;
        // With a stack of 1000, a view of 400 and an old offset of 700 this is -100, so the offset
        // is pulled back to 600 with nothing hidden below.
        m_hiddenBelow = m_totalHeight - ch - m_position;
        if (m_hiddenBelow < 1) {
            m_position = m_hiddenAbove = m_totalHeight - ch;
            m_hiddenBelow = 0;
        } else {
            m_hiddenAbove = m_position;
        }
        const QSignalBlocker block(m_vbar);
        m_vbar->setRange(0, m_totalHeight - ch);
        m_vbar->setPageStep(ch);
        m_vbar->setValue(m_position);
        m_vbar->setGeometry(m_view.width() - kScrollBarExtent, 0, kScrollBarExtent, m_view.height());
        m_vbar->show();
    } else {
        m_page = m_position = m_hiddenAbove = m_hiddenBelow = 0;
        m_vbar->hide();
    }
    const int cw = m_view.width();
    if (cw >= CStatusRecoderView::kChartWidth) {
        m_hposition = 0;
        m_hbar->hide();
    } else {
        // Unblocked, setRange or setValue could emit valueChanged and run LayoutCharts in the
        // middle of this update.
        const QSignalBlocker block(m_hbar);
        m_hbar->setRange(0, CStatusRecoderView::kChartWidth - cw);
        m_hbar->setPageStep(cw);
        m_hposition = std::min(m_hposition, CStatusRecoderView::kChartWidth - cw);
        m_hbar->setValue(m_hposition);
        m_hbar->setGeometry(0, m_view.height() - kScrollBarExtent, m_view.width(), kScrollBarExtent);
        m_hbar->show();
    }
}

void ChartStackScroll::ScrollVertically(ScrollRequest request, int thumb)
{
    int delta = 0;
    switch (request) {
    case LineDown:
    case PageDown:
        // Cut to what is still hidden, so the last step may be shorter than a chart.
        delta = std::min(CStatusRecoderView::kChartStep, m_hiddenBelow);
        break;
    case LineUp:
    case PageUp:
        delta = -std::min(CStatusRecoderView::kChartStep, m_hiddenAbove);
        break;
    case Thumb:
        delta = std::min(thumb, std::max(0, m_totalHeight - m_page)) - m_position;
        break;
    }
    if (delta == 0)
        return;
    m_position += delta;
    m_hiddenAbove = m_position;
    m_hiddenBelow = std::max(0, m_totalHeight - m_page - m_position);
    m_view.LayoutCharts();
    m_view.update();
}

void ChartStackScroll::RaiseBars()
{
    m_vbar->raise();
    m_hbar->raise();
}
