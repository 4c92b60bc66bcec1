/*
 * Gives the message boxes their dark face and keeps them within the screen. layoutBox measures the
 * text and calls placeControls, which sizes the box and places text and buttons for an assumed
 * window frame. Once the box is shown, showEvent and moveEvent lead to keepOnScreen, which lays it
 * out again if the real frame differs and then moves it into the available area. The measured
 * text, the button list and the frame are kept in members for that second layout, so layoutBox has
 * to run before the box is shown.
 */
#include "controls/MsgBoxBase.h"

#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "controls/Skin.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

MsgBoxBase::MsgBoxBase(QWidget* owner, int textId, bool ex)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_text(new QLabel(this))
    , m_ex(ex)
{
    setObjectName(QStringLiteral("%1").arg(ex ? 404 : 400));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(9);
    // layoutBox measures with this font and the label inherits it, so the measured and the drawn
    // text agree.
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::kBackground);
    pal.setColor(QPalette::WindowText, theme::kText);
    setPalette(pal);
    m_text->setObjectName(QString::number(textId));
    // Texts come from devices and files: never interpreted as markup, and
    // '&' is shown as it stands.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setAutoFillBackground(false);
}

QPushButton* MsgBoxBase::makeButton(int id, const QString& label)
{
    auto* button = new QPushButton(label, this);
    button->setObjectName(QString::number(id));
    // Enter is handled by the box itself, by focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

namespace {

// What the window manager adds round a window, judged from one already
// shown: the box's own once it is up, else its owner's.
QMargins frameAround(const QWidget* w)
{
    // A window that is not visible has no frame to read yet; zero margins stand in for it.
    if (!w || !w->isVisible())
        return {};
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QRect availableArea(const QWidget& w)
{
    const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a square of 32768 pixels lets the layout go on.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
}

} // namespace

void MsgBoxBase::layoutBox(const QString& text, const QString& caption, int iconStyle,
                           const std::vector<QPushButton*>& visibleButtons)
{
    m_measured = MeasureStringSize(font(), text, this);
    m_text->setText(text);
    m_visibleButtons = visibleButtons;
    // The box has no frame of its own before it is shown, so the owner's serves as the first
    // guess; without an owner it is zero.
    placeControls(frameAround(parentWidget() ? parentWidget()->window() : nullptr));
    // This clears the hidden state while the box itself is still closed, which is how runBox tells
    // the buttons in use from the others.
    for (QPushButton* button : visibleButtons)
        button->show();
    setWindowTitle(caption);

    m_imagePath = msgbox::iconFile(iconStyle);
    if (!m_imagePath.isEmpty())
        m_image = skin::load(m_imagePath); // a missing file leaves the area empty
    if (!visibleButtons.empty())
        visibleButtons.front()->setFocus();
}

void MsgBoxBase::placeControls(const QMargins& frame)
{
    m_frame = frame;
    // The box is sized without its frame, so the frame is taken off the screen's area first.
    const QSize room = availableArea(*this).size().shrunkBy(frame);
    const msgbox::Fit fit
        = msgbox::fitBox(m_measured, m_ex, room, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    setFixedSize(fit.box);
    const QRect area(msgbox::textLeft(m_ex), msgbox::kTextTop, fit.textArea.width(), fit.textArea.height());
    if (fit.scrolls) {
        // Too long for the screen: the text scrolls, the buttons stay in view.
        if (!m_scroller) {
            m_scroller = new QScrollArea(this);
            m_scroller->setObjectName(QStringLiteral("textScroller"));
            m_scroller->setFrameShape(QFrame::NoFrame);
            // Without focus of its own the scroll area stays out of the tab order, and the
            // keyboard focus remains with the buttons.
            m_scroller->setFocusPolicy(Qt::NoFocus);
            m_scroller->viewport()->setAutoFillBackground(false);
            m_scroller->setAutoFillBackground(false);
            m_scroller->setWidget(m_text);
        }
        // The 6 pixels match the extra height fitBox gives a text that does not scroll.
        m_text->resize(m_measured.width(), m_measured.height() + 6);
        m_scroller->setGeometry(area);
        m_scroller->show();
    } else {
        if (m_scroller) {
            m_scroller->takeWidget();
            m_text->setParent(this);
            m_text->show();
            m_scroller->hide();
        }
        m_text->setGeometry(area);
    }
    // The row hangs from the bottom edge: in the lowest box, 112 high, the buttons start at 51.
    const int top = fit.box.height() - msgbox::kButtonBottomOffset;
    const int count = static_cast<int>(m_visibleButtons.size());
    for (int i = 0; i < count; ++i)
        m_visibleButtons[size_t(i)]->setGeometry(msgbox::buttonLeft(fit.box.width(), count, i), top,
                                                 msgbox::kButtonWidth, msgbox::kButtonHeight);
}

void MsgBoxBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    keepOnScreen();
}

void MsgBoxBase::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // The window manager's frame arrives after the show: once it differs
    // from the one allowed for, the box is fitted again.
    if (isVisible() && frameAround(this) != m_frame)
        keepOnScreen();
}

void MsgBoxBase::keepOnScreen()
{
    const QMargins frame = frameAround(this);
    // placeControls stores the new frame, so the test in moveEvent fails until the frame changes
    // again. Without that, the move below could set off one layout after another.
    if (frame != m_frame)
        placeControls(frame);
    const QRect area = availableArea(*this);
    const QRect outer = geometry().marginsAdded(frame);
    if (area.contains(outer))
        return;
    // The 1 is added because QRect::right() is the last pixel inside. In an area 1920 wide from 0,
    // a box 300 wide at 1800 goes to 1620. The inner max keeps the upper bound from falling below
    // the lower one, which std::clamp requires; a box wider than the area is then held at its left
    // edge.
    const int x = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    move(x, y); // the frame's top-left: where a window is moved to
}

void MsgBoxBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::kBackground);
    if (!m_image.isNull()) {
        // The image is scaled to 32 x 32 whatever its own size, hence the smooth transform. It
        // ends at x = 43, short of the text, which starts at 69 or 71.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(11, 12, 32, 32), m_image);
    }
}
