/*
 * Shows a modeless window whose bar is moved from outside through SetPosition, painting each
 * change at once with repaint, because an ordinary paint event would wait until the event loop
 * runs again.
 */
#include "fileviews/Custom_Progress.h"

#include <QLabel>
#include <QProgressBar>

CCustom_Progress::CCustom_Progress(QWidget* owner)
    : CustomToolDialog(232, QStringLiteral("Import"), QSize(320, 96), owner)
{
    setModal(false);
    addPanel(rect().adjusted(6, 6, -7, -7));
    m_text = addStatic(1811, QStringLiteral("Now importing ..."), QRect(15, 16, width() - 30, 16));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("1410"));
    m_bar->setGeometry(15, height() / 2, width() - 30, 7);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    installKeyFilter(EnterKey::AsDefault);
}

void CCustom_Progress::ShowOver(QWidget* working, const QString& caption, const QString& text)
{
    if (working) {
        const QPoint centre = working->mapToGlobal(working->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    setWindowTitle(caption);
    m_text->setText(text);
    m_bar->setValue(0);
    show();
    repaint();
}

void CCustom_Progress::SetPosition(int position)
{
    // The value is clamped first, so 130 shows as a full bar; QProgressBar ignores a value outside
    // its range and would keep the old position.
    m_bar->setValue(std::clamp(position, 0, 100));
    if (isVisible())
        repaint();
}

int CCustom_Progress::position() const
{
    return m_bar->value();
}

QString CCustom_Progress::text() const
{
    return m_text->text();
}
