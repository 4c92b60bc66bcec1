#pragma once
// The look and keys shared by the dialogs of the custom channel-plan tool:
// a black background with sunken panels, light texts, controls named by
// their ids, and a key filter that keeps Escape and Alt+F4 from closing the
// dialog (and, where asked, lets Enter press the focused button).
#include <QDialog>
#include <QRect>
#include <cstdint>
#include <vector>

class CXListCtrlChPlan;
class QLabel;
class QPushButton;

class CustomToolDialog : public QDialog {
    Q_OBJECT
public:
    enum class EnterKey { AsDefault, AsSpace };

    CustomToolDialog(int templateId, const QString& caption, QSize clientSize, QWidget* parent);

protected:
    QLabel* addStatic(int id, const QString& text, const QRect& rect);
    QPushButton* addButton(int id, const QString& text, const QRect& rect);
    // Places a 108 x 26 button at (right - fromRight, bottom - 38).
    QPushButton* addBottomButton(int id, const QString& text, int fromRight);
    // Painted sunken panels: one given, or the content's and the buttons'.
    void addPanel(const QRect& rect) { m_panels.push_back(rect); }
    void addContentAndButtonPanels();
    // The sources' list (control 1072) at (17, top), 146 high, framed in
    // black: "Receiver model", "src" and an empty column.
    CXListCtrlChPlan* addSourceList(int top);
    // A source's row, light text on dark grey.
    static void insertSourceRow(CXListCtrlChPlan& list, int row, const QString& name);
    // Filters the keys of the dialog and of every control it holds now.
    void installKeyFilter(EnterKey enter);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QRect> m_panels;
    QRect m_frame;
    EnterKey m_enter = EnterKey::AsDefault;
};

// Where the dialogs' lists have no rows.
inline constexpr std::uint32_t kListBackground = 0x252525;

// Texts of check boxes and radio buttons in the dialogs' light colour.
void setLightText(QWidget& control);

// The custom-plan dialogs' pause after a finished step, so that its full bar is seen.
inline constexpr int kProgressHoldMs = 500;

// The part of a path after its last separator.
QString fileNameOfPath(const QString& path);
