/*
 * Builds labels and combo boxes at fixed places and recolours labels through their style sheets.
 */
#include "devices/DeviceDialogWidgets.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>

namespace devdlg {

QLabel* makeLabel(QWidget* parent, int id, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    if (id)
        label->setObjectName(QString::number(id));
    // Without this Qt guesses the format and could read a caption with tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    return label;
}

QComboBox* makeCombo(QWidget* parent, int id, const QRect& geometry)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    combo->setGeometry(geometry);
    return combo;
}

void setLabelColour(QLabel* label, const QColor& c)
{
    // A new style sheet replaces the old one, so the transparent background is repeated here.
    label->setStyleSheet(
        QStringLiteral("color: rgb(%1,%2,%3); background: transparent;").arg(c.red()).arg(c.green()).arg(c.blue()));
}

} // namespace devdlg
