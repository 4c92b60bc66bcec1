/*
 * Connects five checkable buttons with the column groups of the grid and with a bit set kept in
 * the configuration. A click runs apply(), which shows or hides the columns of one group and then
 * saves the state of all five buttons together. Because of that, restore() must have set each
 * button before the first apply().
 */
#include "proplist/PropertyListColumnGroups.h"

#include "config/Config.h"
#include "controls/XListCtrl.h"
#include "proplist/PropertyListColumn.h"
#include "proplist/PropertyListLayout.h"

#include <QPushButton>

namespace {

constexpr const char* kGroupTexts[] = {"ZQ", "Utility", "Receiver", "Transmitter", "Remote"};

// Shows or hides the group's columns; a column already in that state keeps its width.
void showGroup(CXListCtrl& grid, const PropertyListColumnGroup& group, bool show)
{
    // The range includes both ends, so Remote, whose first and last are 47, still handles its one
    // column.
    for (int c = group.first; c <= group.last; ++c) {
        const XListColumnInfo* info = grid.GetColumnInfo(c);
        if (!info || bool(info->shown) == show)
            continue;
        grid.ShowColumn(grid.GetColumnName(c), show ? 1 : 0);
    }
    grid.header().UpdateHeaderToolTips();
}

} // namespace

QString PropertyListButtonStyle()
{
    return QStringLiteral(
        "QPushButton { color: rgb(215,215,215); background: rgb(37,37,37); border: 1px solid rgb(62,62,62); }"
        "QPushButton:checked { background: rgb(0,120,216); }"
        "QPushButton:disabled { color: rgb(142,142,142); }");
}

// The form is the buttons' parent and deletes them. The click handler keeps a pointer to this
// object, which must therefore live as long as the buttons can be clicked.
PropertyListColumnGroups::PropertyListColumnGroups(QWidget& form, CXListCtrl& grid) : m_grid(grid)
{
    for (int g = 0; g < int(m_buttons.size()); ++g) {
        auto* b = new QPushButton(QString::fromLatin1(kGroupTexts[g]), &form);
        b->setObjectName(QString::number(kPropertyListGroups[std::size_t(g)].buttonId));
        b->setCheckable(true);
        b->resize(kGroupButtonWidths[g], kGroupButtonHeight);
        b->setStyleSheet(PropertyListButtonStyle());
        QObject::connect(b, &QPushButton::clicked, &form, [this, g] { apply(g); });
        m_buttons[std::size_t(g)] = b;
    }
}

void PropertyListColumnGroups::restore()
{
    if (g_location != 1) {
        QPushButton* zq = m_buttons[0];
        zq->setEnabled(false);
        zq->setVisible(false);
        zq->setChecked(false);
    }
    // All buttons are set before any group is applied: apply() saves every button's state, so
    // applying within this loop would clear the stored bits of the groups not yet set.
    // setChecked() does not emit clicked, so no handler runs here.
    for (std::size_t g = 0; g < kPropertyListGroups.size(); ++g)
        m_buttons[g]->setChecked((g_propertyListColumnGroups >> kPropertyListGroups[g].bit) & 1);
    for (int g = 0; g < int(kPropertyListGroups.size()); ++g)
        apply(g);
}

void PropertyListColumnGroups::moveButtons(const std::array<QPoint, 5>& positions)
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->move(positions[i]);
}

void PropertyListColumnGroups::apply(int group)
{
    // The ZQ columns exist in region 1 only; elsewhere its button merely keeps bit 4.
    const bool show = m_buttons[std::size_t(group)]->isChecked() && (group != 0 || g_location == 1);
    showGroup(m_grid, kPropertyListGroups[std::size_t(group)], show);
    save();
}

void PropertyListColumnGroups::save() const
{
    // Starts from the current value so that bits outside the five groups survive. With 00011
    // stored and Receiver (bit 1) unchecked, 00001 is written.
    std::uint8_t groups = g_propertyListColumnGroups;
    for (std::size_t g = 0; g < kPropertyListGroups.size(); ++g) {
        const auto bit = std::uint8_t(1u << kPropertyListGroups[g].bit);
        groups = m_buttons[g]->isChecked() ? std::uint8_t(groups | bit) : std::uint8_t(groups & ~bit);
    }
    g_propertyListColumnGroups = groups;
    writeConfigInt(QStringLiteral("General"), propertyListColumnGroupsKey(g_location), groups);
}
