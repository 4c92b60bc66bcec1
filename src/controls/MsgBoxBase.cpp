#include "controls/MsgBoxBase.h"

#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "controls/Skin.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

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

void MsgBoxBase::layoutBox(const QString& text, const QString& caption, int iconStyle,
                           const std::vector<QPushButton*>& visibleButtons)
{
    m_measured = MeasureStringSize(font(), text, this);
    const QSize box = msgbox::boxSize(m_measured, m_ex);
    setFixedSize(box);
    m_text->setGeometry(m_ex ? 71 : 69, 9, m_measured.width(), m_measured.height() + 6);
    m_text->setText(text);

    const int top = box.height() - msgbox::kButtonBottomOffset;
    const int count = static_cast<int>(visibleButtons.size());
    for (int i = 0; i < count; ++i) {
        visibleButtons[i]->setGeometry(msgbox::buttonLeft(box.width(), count, i), top,
                                       msgbox::kButtonWidth, msgbox::kButtonHeight);
        visibleButtons[i]->show();
    }
    setWindowTitle(caption);

    m_imagePath = msgbox::iconFile(iconStyle);
    if (!m_imagePath.isEmpty())
        m_image = skin::load(m_imagePath); // a missing file leaves the area empty
    if (!visibleButtons.empty())
        visibleButtons.front()->setFocus();
}

void MsgBoxBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::kBackground);
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(11, 12, 32, 32), m_image);
    }
}
