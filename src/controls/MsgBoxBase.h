#pragma once
// What the two message boxes share: dark face, image, measured text and
// the layout of their buttons.
#include <QDialog>
#include <QImage>
#include <QMargins>
#include <QString>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

class MsgBoxBase : public QDialog {
    Q_OBJECT
public:
    QLabel* textLabel() const { return m_text; }
    bool hasImage() const { return !m_image.isNull(); }
    QString imagePath() const { return m_imagePath; }
    QSize measuredText() const { return m_measured; }
    // The text's scrolled area when the screen is too small for it, else null.
    QScrollArea* textScroller() const { return m_scroller; }

protected:
    MsgBoxBase(QWidget* owner, int textId, bool ex);
    // Lays out text and the visible buttons (left to right) for the text.
    void layoutBox(const QString& text, const QString& caption, int iconStyle,
                   const std::vector<QPushButton*>& visibleButtons);
    QPushButton* makeButton(int id, const QString& label);
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Sized for the text within what the screen leaves, less `frame`.
    void placeControls(const QMargins& frame);
    // Shown: the whole frame inside the screen's available area.
    void keepOnScreen();

    QLabel* m_text;
    QScrollArea* m_scroller = nullptr;
    std::vector<QPushButton*> m_visibleButtons;
    QMargins m_frame; // the window frame the size allowed for
    bool m_ex;
    QImage m_image;
    QString m_imagePath;
    QSize m_measured;
};
