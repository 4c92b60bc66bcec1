#pragma once
// A grid of labels as a user reads it: each shown row's texts left to right,
// joined by a tab, one line per row; and whether each shown label holds its
// whole text, its column's left edge shared by every row.
#include <QGridLayout>
#include <QLabel>
#include <QStringList>
#include <QWidget>

inline QString labelGridText(QWidget& w)
{
    auto* grid = qobject_cast<QGridLayout*>(w.layout());
    if (!grid)
        return {};
    QStringList lines;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) {
            QLayoutItem* item = grid->itemAtPosition(r, c);
            auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            if (label && !label->isHidden())
                cells << label->text();
        }
        if (!cells.isEmpty())
            lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

// Laid out as shown: every shown label wide enough for its text.
inline bool labelGridWhole(QWidget& w)
{
    auto* grid = qobject_cast<QGridLayout*>(w.layout());
    if (!grid)
        return false;
    grid->activate();
    for (QLabel* label : w.findChildren<QLabel*>())
        if (!label->isHidden() && label->width() < label->fontMetrics().horizontalAdvance(label->text()))
            return false;
    return true;
}
