#include "controls/ThemeToolTip.h"

#include "controls/ThemeButton.h"

#include <QFontMetrics>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

CThemeToolTip::CThemeToolTip(CThemeButton* owner)
    : QObject(owner)
    , m_owner(owner)
{
}

void CThemeToolTip::registerTool(const QRect& rect, const QString& text)
{
    m_text = text;
    m_display = text;
    m_display.replace(QLatin1String("\\n"), QLatin1String("\n"));
    m_rect = rect;
    const QFontMetrics metrics(QToolTip::font());
    m_maxWidth = 0;
    for (const QString& line : m_display.split(QLatin1Char('\n')))
        m_maxWidth = std::max(m_maxWidth, metrics.horizontalAdvance(line));
}

void CThemeToolTip::show(const QPoint& globalPos)
{
    if (m_display.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Escaped so that a device name is never read as markup; no wrapping,
    // lines break at the line feeds only.
    QToolTip::showText(globalPos, Qt::convertFromPlainText(m_display, Qt::WhiteSpaceNoWrap), m_owner, m_rect);
}
