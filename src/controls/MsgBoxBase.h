#pragma once
// What the two message boxes share: dark face, image, measured text and
// the layout of their buttons.
#include <QDialog>
#include <QImage>
#include <QString>
#include <vector>

class QLabel;
class QPushButton;

class MsgBoxBase : public QDialog {
    Q_OBJECT
public:
    QLabel* textLabel() const { return m_text; }
    bool hasImage() const { return !m_image.isNull(); }
    QString imagePath() const { return m_imagePath; }
    QSize measuredText() const { return m_measured; }

protected:
    MsgBoxBase(QWidget* owner, int textId, bool ex);
    // Lays out text and the visible buttons (left to right) for the text.
    void layoutBox(const QString& text, const QString& caption, int iconStyle,
                   const std::vector<QPushButton*>& visibleButtons);
    QPushButton* makeButton(int id, const QString& label);
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_text;
    bool m_ex;
    QImage m_image;
    QString m_imagePath;
    QSize m_measured;
};
