#include "controls/DarkTheme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

namespace theme {
namespace {

// Fusion with the dark look's own rules, so that they hold for every widget.
class DarkStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // An etched copy of a disabled text reads as doubled, blurred text on a dark face.
        if (hint == SH_EtchDisabledText)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // A heading wider than its column ends in "..." rather than being cut
        // mid-letter; the lists show the whole heading as their tip.
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
            header && element == CE_HeaderLabel) {
            QStyleOptionHeader elided = *header;
            const int icon = header->icon.isNull() ? 0 : pixelMetric(PM_SmallIconSize, option, widget) + 4;
            elided.text = header->fontMetrics.elidedText(header->text, Qt::ElideRight,
                                                         std::max(0, header->rect.width() - icon));
            QProxyStyle::drawControl(element, &elided, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect && !qobject_cast<const QAbstractItemView*>(widget)) {
            // Fusion tints the focus frame with a faint shade of the selection
            // colour, lost on a dark face: a check box or a radio button would
            // not show that it has the focus. The same frame, outlined in a
            // colour that stands out. Fusion shows it only once the keyboard
            // has moved the focus; so do we. (The lists mark their rows with
            // their own selection, which some keep apart from the view's
            // current row: theirs stays faint.)
            if (!(option->state & State_KeyboardFocusChange))
                return;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->translate(0.5, 0.5);
            painter->setPen(kFocusOutline);
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(option->rect.adjusted(0, 0, -1, -1), 1, 1);
            painter->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox)
            return;
        // Fusion outlines an indicator in a shade of the window colour, lost on
        // a dark face: an unselected radio button or an unticked box would not
        // be seen at all.
        painter->save();
        painter->setPen(option->state & State_Enabled ? kIndicatorOutline : kFrameLight);
        painter->setBrush(Qt::NoBrush);
        const QRect r = option->rect;
        if (element == PE_IndicatorRadioButton) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            // Fusion's own circle, so that the outline lies on its edge.
            const qreal radius = (r.width() + (r.width() + 1) % 2) / 2.0 - 1;
            painter->drawEllipse(QPointF(r.center() + QPoint(1, 1)), radius, radius);
        } else {
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

} // namespace

void applyDarkTheme(QApplication& app)
{
    app.setStyle(new DarkStyle(QStyleFactory::create(QStringLiteral("Fusion"))));

    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, kBackground);
        p.setColor(g, QPalette::WindowText, kText);
        p.setColor(g, QPalette::Base, kEditBackground);
        p.setColor(g, QPalette::AlternateBase, QColor(48, 48, 48));
        p.setColor(g, QPalette::Text, kText);
        p.setColor(g, QPalette::Button, kBackground);
        p.setColor(g, QPalette::ButtonText, kText);
        p.setColor(g, QPalette::BrightText, Qt::white);
        p.setColor(g, QPalette::ToolTipBase, kEditBackground);
        p.setColor(g, QPalette::ToolTipText, kText);
        p.setColor(g, QPalette::PlaceholderText, kDisabledText);
        p.setColor(g, QPalette::Highlight, kSelection);
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::Light, kFrameLight);
        p.setColor(g, QPalette::Midlight, QColor(50, 50, 50));
        p.setColor(g, QPalette::Mid, QColor(45, 45, 45));
        p.setColor(g, QPalette::Dark, kFrameDark);
        p.setColor(g, QPalette::Shadow, QColor(10, 10, 10));
        p.setColor(g, QPalette::Link, QColor(80, 160, 255));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, kBackground);
    p.setColor(QPalette::Disabled, QPalette::Base, kBackground);
    p.setColor(QPalette::Disabled, QPalette::Button, kBackground);
    p.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(60, 60, 60));
    app.setPalette(p);

    // Arial resolves to its metric-compatible stand-in where it is absent.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(9);
    app.setFont(font);

    app.setStyleSheet(QStringLiteral(
        "QToolTip { color: #d7d7d7; background-color: #161616; border: 1px solid #4b4b4b; padding: 1px; }"
        "QLineEdit, QComboBox, QAbstractItemView { selection-background-color: #0078d8; }"
        "QHeaderView::section { background-color: #303030; color: #d7d7d7; border: 0px;"
        " border-right: 1px solid #4b4b4b; border-bottom: 1px solid #4b4b4b; padding: 2px 4px; }"));
}

void drawFrame3d(QPainter& p, const QRect& frame)
{
    p.setPen(kFrameLight);
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(kFrameDark);
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
}

void fillDialogClient(QPainter& p, const QRect& client)
{
    p.fillRect(client, Qt::black);
    // The black between the panels is edged by them; at the window's edge it
    // would be edged by nothing (no window frame here, or a dark one) and read
    // as a window left unpainted, so the band along the edge takes the face.
    const QRect inner = client.adjusted(kDialogBand, kDialogBand, -kDialogBand, -kDialogBand);
    p.fillRect(QRect(client.left(), client.top(), client.width(), kDialogBand), kBackground);
    p.fillRect(QRect(client.left(), inner.bottom() + 1, client.width(), kDialogBand), kBackground);
    p.fillRect(QRect(client.left(), inner.top(), kDialogBand, inner.height()), kBackground);
    p.fillRect(QRect(inner.right() + 1, inner.top(), kDialogBand, inner.height()), kBackground);
}

void drawDialogFace(QPainter& p, const QRect& client)
{
    fillDialogClient(p, client);
    // Inclusive edges: the frame's right and bottom lines stay outside the panel.
    drawFrame3d(p, client.adjusted(6, 6, -6, -6));
    p.fillRect(client.adjusted(7, 7, -7, -7), kBackground);
}

double contrastRatio(const QColor& a, const QColor& b)
{
    // Relative luminance of sRGB colours, as the guidelines weigh them.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace theme
