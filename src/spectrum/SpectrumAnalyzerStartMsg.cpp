#include "spectrum/SpectrumAnalyzerStartMsg.h"

#include "platform/Paths.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
const QColor kFace(37, 37, 37);
const QColor kFrameLight(62, 62, 62);
const QColor kFrameDark(22, 22, 22);
const QColor kText(215, 215, 215);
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
    palette.setColor(QPalette::WindowText, kText);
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
        result = 1;
        accept();
    });
    // Escape and the close box come through reject() like No.
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { result = 0; });

    m_image.load(platform::programFolder() + QStringLiteral("/skin/Main/confirmation.png"));
}

void CSpectrumAnalyzerStartMsg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), Qt::black);
    p.setPen(kFrameLight);
    p.drawLine(6, 6, w - 7, 6);
    p.drawLine(6, 6, 6, h - 7);
    p.setPen(kFrameDark);
    p.drawLine(w - 7, 6, w - 7, h - 7);
    p.drawLine(6, h - 7, w - 7, h - 7);
    p.fillRect(QRect(QPoint(3, 3), QPoint(w - 2, h - 2)), kFace);
    if (!m_image.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(30, 17, 32, 32), m_image);
    }
}
