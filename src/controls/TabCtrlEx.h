#pragma once
// The status viewer's page tab strip: owner-drawn fixed-width tabs and the
// removal of the current page with its questions.
#include <QColor>
#include <QFont>
#include <QSize>
#include <QTabWidget>
#include <optional>

// Name of the notification sent after a removal (index of the removed tab).
inline constexpr const char* kTabCtrlExCloseMessageName = "WM_TABCTRLEX_CLOSE";

class CTabCtrlEx : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kMaxTabText = 63;
    explicit CTabCtrlEx(QWidget* parent = nullptr);

    // Asks, then removes the current page.
    void OnCloseTab();
    // Removes the current page without the question; refuses with two tabs,
    // and the first tab while it is fixed.
    void CloseCurrentTab();
    void setFirstTabFixed(bool fixed) { m_firstTabFixed = fixed; }

    void setSelectedTextColor(QColor c);
    void setTextColor(QColor c);
    QColor selectedTextColor() const { return m_selectedText; }
    QColor textColor() const { return m_text; }
    // Unset fonts leave the control's own font in use.
    void setSelectedFont(const QFont& f);
    void setNormalFont(const QFont& f);
    std::optional<QFont> selectedFont() const { return m_selectedFont; }
    std::optional<QFont> normalFont() const { return m_normalFont; }
    // Space around each tab's text (the status viewer uses 26 x 3).
    void setPadding(QSize padding);
    QSize padding() const { return m_padding; }

signals:
    // WM_TABCTRLEX_CLOSE: the tab at index was removed.
    void tabClosed(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColor m_selectedText;
    QColor m_text;
    std::optional<QFont> m_selectedFont;
    std::optional<QFont> m_normalFont;
    QSize m_padding{6, 3};
    bool m_firstTabFixed = false;
};
