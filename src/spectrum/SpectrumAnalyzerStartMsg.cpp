/*
 * Asks a yes/no question in a small fixed-size window and keeps the answer for the caller. The
 * constructor places the text and two buttons and wires them so that Yes leaves 1 in `result` and
 * a rejection leaves 0; paintEvent draws the background and the picture beneath these child
 * widgets.
 */
#include "spectrum/SpectrumAnalyzerStartMsg.h"

#include "controls/DarkTheme.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
const QColor kTextColour(215, 215, 215);
constexpr int kYesId = 1;
constexpr int kNoId = 7;
} // namespace

CSpectrumAnalyzerStartMsg::CSpectrumAnalyzerStartMsg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("30027"));
    setWindowTitle(kCaption);
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(300, 120);
    setProperty("dezText", kText);
    setProperty("dezCaption", kCaption);

    auto* text = new QLabel(kText, this);
    text->setGeometry(76, 24, 210, 24);
    text->setTextFormat(Qt::PlainText);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, kTextColour);
    text->setPalette(palette);
    text->setAutoFillBackground(false);

    m_yes = new QPushButton(QStringLiteral("Yes"), this);
    m_yes->setObjectName(QString::number(kYesId));
    m_yes->setGeometry(58, 78, 80, 26);
    m_yes->setDefault(true);
    m_no = new QPushButton(QStringLiteral("No"), this);
    m_no->setObjectName(QString::number(kNoId));
    m_no->setGeometry(162, 78, 80, 26);
    connect(m_yes, &QPushButton::clicked, this, [this] {
        // Stored before accept(), which closes the dialog, so the answer is in place when the
        // caller goes on. This member hides QDialog::result().
        result = 1;
        accept();
    });
    // Escape and the close box come through reject() like No.
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    // Written on rejection too, so a 1 left by an earlier Yes does not survive when the same
    // dialog is shown again.
    connect(this, &QDialog::rejected, this, [this] { result = 0; });

    // A failed load leaves m_image null; paintEvent then skips the picture and the question still
    // shows.
    m_image.load(platform::programFolder() + QStringLiteral("/skin/Main/confirmation.png"));
}

void CSpectrumAnalyzerStartMsg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::fillDialogClient(p, rect());
    theme::drawFrame3d(p, rect().adjusted(6, 6, -6, -6));
    // The face is filled from 3 pixels in, over the frame: only a black rim shows.
    p.fillRect(rect().adjusted(3, 3, -1, -1), theme::kBackground);
    if (!m_image.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(30, 17, 32, 32), m_image);
    }
}
