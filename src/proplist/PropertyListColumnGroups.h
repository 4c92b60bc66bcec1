#pragma once
// The property list's five column-group buttons (ZQ, Utility, Receiver,
// Transmitter, Remote): each shows or hides its group of setting columns,
// and the choice is kept in the configuration for the next start.
#include <QPoint>
#include <QString>

#include <array>

class CXListCtrl;
class QPushButton;
class QWidget;

// The look of the form's push buttons, the lock and clear buttons included.
QString PropertyListButtonStyle();

class PropertyListColumnGroups {
public:
    // Makes the buttons on the form; no column changes until restore().
    PropertyListColumnGroups(QWidget& form, CXListCtrl& grid);

    // The groups the configuration keeps; the ZQ columns exist in region 1 only.
    void restore();
    void moveButtons(const std::array<QPoint, 5>& positions);

private:
    // Shows or hides a group by its button and keeps the choice.
    void apply(int group);
    void save() const;

    CXListCtrl& m_grid;
    std::array<QPushButton*, 5> m_buttons{};
};
