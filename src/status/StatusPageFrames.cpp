#include "status/StatusPageFrames.h"

#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"

static_assert(StatusPageFrames::kRows == CQKBBaseForm::kRowCount);

void StatusPageFrames::request(const CQKBForm& row, bool whole)
{
    m_dirtyRows.set(std::size_t(row.rowIndex()));
    if (whole)
        m_wholeRows.set(std::size_t(row.rowIndex()));
    if (!m_page.hasTimer(kTimerFrame))
        m_page.setOneShotTimer(kTimerFrame, kFrameMs);
}

void StatusPageFrames::paintFrame()
{
    for (int i = 0; i < kRows; ++i) {
        if (!m_dirtyRows.test(std::size_t(i)))
            continue;
        CQKBForm& row = *m_page.GetRow(i);
        const QRegion live = row.repaints().takeLiveRegion();
        if (m_wholeRows.test(std::size_t(i)))
            row.update(QRect(0, 0, StatusRowRepaint::kStatusPaintWidth, CQKBForm::kHeight));
        else if (!live.isEmpty())
            row.update(live);
    }
    m_dirtyRows.reset();
    m_wholeRows.reset();
}
