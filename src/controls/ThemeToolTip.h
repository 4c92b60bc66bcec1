#pragma once
// The themed button's tip: multi-line plain text, lines broken only at
// line feeds (a backslash-n pair in the text counts as one).
#include <QObject>
#include <QRect>
#include <QString>

class CThemeButton;

class CThemeToolTip : public QObject {
    Q_OBJECT
public:
    explicit CThemeToolTip(CThemeButton* owner);
    // Registers the owner's rectangle as the tool with this text.
    void registerTool(const QRect& rect, const QString& text);
    QString text() const { return m_text; }          // as passed in
    QString displayText() const { return m_display; } // backslash-n made line feeds
    QRect toolRect() const { return m_rect; }
    int maxTipWidth() const { return m_maxWidth; }
    static constexpr int kMargin = 2;
    // Shows the tip at a global position (plain text).
    void show(const QPoint& globalPos);

private:
    CThemeButton* m_owner;
    QString m_text;
    QString m_display;
    QRect m_rect;
    int m_maxWidth = 0;
};
