/*
 * Lays out and paints the window of a running device procedure and holds it open until that
 * procedure ends. The constructor fixes the size and places the window, and the first show event
 * queues Begin(), which a derived dialog implements. From then on the procedure drives the window
 * and ends it through Finish(), while the key and close handlers hold back the user's attempts to
 * leave. Derived dialogs fill the client with the labels and bars made here.
 */
#include "devices/DeviceProcessDialog.h"

#include "controls/DarkTheme.h"
#include "controls/Skin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
const QColor kText = theme::kText;
const QColor kPanel = theme::kBackground;
} // namespace

DeviceProcessDialog::DeviceProcessDialog(const QString& caption, QWidget* parent)
    : SequenceDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_background(skin::loadBitmap(kBitmap))
{
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    // Opened off-screen, then centred over the owner or the screen.
    move(-1000, -1000);
    // Without a parent the primary screen serves; without a screen, a rectangle of the client's
    // own size, which puts the window at about the origin: centre (186, 61) less (187, 61) gives
    // (-1, 0).
    const QRect area = parent ? parent->window()->geometry()
                              : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                  : QRect(0, 0, kClientWidth, kClientHeight));
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    QPalette p = palette();
    p.setColor(QPalette::Window, kPanel);
    p.setColor(QPalette::WindowText, kText);
    setPalette(p);
}

QLabel* DeviceProcessDialog::makeText(int id, const QRect& geometry)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::number(id));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(geometry);
    // Lets the bitmap drawn by paintEvent() show behind the text.
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    return label;
}

QProgressBar* DeviceProcessDialog::makeProgressBar(int id, const QRect& geometry)
{
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QString::number(id));
    bar->setGeometry(geometry);
    bar->setTextVisible(false);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: rgb(22,22,22); border: 1px solid rgb(62,62,62); }"
                                      "QProgressBar::chunk { background: rgb(0,120,216); }"));
    return bar;
}

void DeviceProcessDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; the flag keeps the procedure from
    // starting twice.
    if (m_begun)
        return;
    m_begun = true;
    // Queued, so that the modal loop runs when the procedure ends at once.
    QTimer::singleShot(0, this, [this] { Begin(); });
}

void DeviceProcessDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    // F4 is swallowed with or without Alt, and an accepted key does not travel on to the parent.
    case Qt::Key_F4:
        event->accept();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

void DeviceProcessDialog::closeEvent(QCloseEvent* event)
{
    // QDialog's handler calls reject(), which this class leaves empty, so even a finished dialog
    // does not close this way while it is still visible.
    if (Finished())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void DeviceProcessDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The plain fill comes first, so the panel colour remains when the bitmap could not be loaded.
    p.fillRect(rect(), kPanel);
    if (!m_background.isNull())
        p.drawImage(rect(), m_background); // stretched from 111 rows
}
