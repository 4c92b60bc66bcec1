#pragma once
// The skinned push button: a state picture cut from a four-cell strip (or a
// coloured face), a caption of one or more lines and a focus rectangle.
// The click is QAbstractButton::clicked.
#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class CThemeToolTip;
class QPainter;

// Notifications to the parent (message numbers kept for callers that
// dispatch by number); nobody acts on them.
constexpr int WM_THEMEBUTTON_MOUSEMOVE = 0x0400 + 108;
constexpr int WM_THEMEBUTTON_LBUTTONDOWN = 0x0400 + 109;
constexpr int WM_THEMEBUTTON_LBUTTONUP = 0x0400 + 110;
constexpr int WM_THEMEBUTTON_LBUTTONDBLCLK = 0x0400 + 111;

class CThemeButton : public QPushButton {
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
    enum BackgroundMode { NoBackground = 0, Face = 1, Bitmap = 2 };
    static constexpr int kMaxCaptionLines = 50;
    static constexpr QRgb kTransparent = 0xFFFF00FF;

    // Created as a child with its control id as objectName.
    CThemeButton(QWidget* parent, int id, const QRect& rect = {});
    explicit CThemeButton(QWidget* parent = nullptr);
    ~CThemeButton() override;

    int controlId() const;
    void SetButtonText(const QString& text);
    QString buttonText() const { return m_caption; }
    // Loads the strip of bitmap resource id; false leaves the button
    // without background.
    bool SetBitmap(int resourceId);
    // The same from an image (tests, callers with their own strips).
    bool SetBitmapImage(const QImage& strip);
    // Magenta for hover, pressed or disabled means the normal colour.
    void SetTextColors(QColor normal, QColor hover, QColor pressed, QColor disabled);
    QColor textColor(int state) const { return m_textColors[state]; }
    void setFontHeight(int pixels);
    int fontHeight() const { return m_fontHeight; }
    void setBold(bool bold);
    bool isBold() const { return m_bold; }
    void SetToolTipText(const QString& text);
    QString GetToolTipText() const;
    CThemeToolTip* themeToolTip() const { return m_toolTip; }

    int state() const { return m_state; }
    int backgroundMode() const { return m_mode; }
    bool isButtonDown() const { return m_buttonDown; }
    bool isMouseInside() const { return m_mouseInside; }
    int paintCount() const { return m_paintCount; }

    // Mouse rested over the button / left it.
    void handleHover();
    void handleLeave();

    // Caption lines: cut at the first line feed, else at the first
    // backslash-n pair, at most 50 lines.
    static QStringList SplitCaption(const QString& caption);
    // Where each piece of text goes: bands per line, a line that still
    // holds backslash-n pairs split once more inside its band.
    static std::vector<std::pair<QRect, QString>> LayoutCaption(const QRect& area, const QString& caption);
    // Source and destination rectangles of the nine-part stretch of one cell.
    static std::vector<std::pair<QRect, QRect>> NineGrid(const QRect& cell, const QSize& target);

signals:
    // message is one of WM_THEMEBUTTON_*, id the control id, pos in client coordinates.
    void notifyParent(int message, int id, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void init();
    void redraw();
    void paintBackground(QPainter& painter) const;
    // The mean colour of the face (without caption) along the mark's pixels.
    QColor faceUnder(const QRect& mark) const;

    QString m_caption;
    int m_fontHeight = 12;
    bool m_bold = false;
    QColor m_textColors[4] = {QColor(8, 3, 69), QColor(8, 3, 69), QColor(8, 3, 69), QColor(128, 128, 128)};
    int m_mode = Face;
    QImage m_strip;
    QColor m_faceColors[4] = {QColor(64, 192, 255), QColor(0, 128, 255), QColor(255, 192, 64), QColor(192, 192, 192)};
    QColor m_frameLight{192, 192, 192};
    QColor m_frameDark{0, 0, 0};
    int m_state = Normal;
    bool m_buttonDown = false;
    bool m_mouseInside = false;
    CThemeToolTip* m_toolTip = nullptr;
    int m_paintCount = 0;
};
