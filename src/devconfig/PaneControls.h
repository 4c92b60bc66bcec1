#pragma once
// Small controls shared by the property window's panes.
#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <cstdint>
#include <functional>

// A combo that remembers whether its list is dropped down (the refresh then
// leaves it alone) and ignores the wheel.
class PaneCombo : public QComboBox {
    Q_OBJECT
public:
    PaneCombo(QWidget* parent, int id, const QRect& rect);
    bool droppedDown() const { return m_dropped; }
    void showPopup() override;
    void hidePopup() override;
    // The items with their values as item data; selects nothing.
    void setItems(const QStringList& texts, const QList<int>& values);
    int indexOfValue(int value) const { return findData(value); }
    // A refresh shows the row unless the list is dropped down.
    void follow(int index);
    // Called before the list opens and after it closes.
    std::function<void()> onDropDown, onCloseUp;

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    bool m_dropped = false;
};

// The name edit of a pane: only name characters can be typed; getting the
// focus clears the address placeholder; Enter commits, Escape restores;
// leaving without Enter restores the committed name (or the placeholder for
// an empty text).
class PaneNameEdit : public QLineEdit {
    Q_OBJECT
public:
    PaneNameEdit(QWidget* parent, int id, const QRect& rect);
    QString committed;
    std::function<QString()> placeholder;   // "<address>"
    std::function<void()> onEnter;          // after committed = text
    std::function<void()> afterKey;         // moves the focus on

    // The committed name; empty while it is the address placeholder.
    QString committedName() const;
    // A refresh shows the device's name, the text only while the edit has
    // no focus; true when the name differs from the committed one.
    bool follow(const QString& name);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

QWidget* makeCheck(QWidget* parent, int id, const QString& text, int x, int y, int width);

// The QL alert sensitivity combo: LOW, MID and HIGH stand for the values 2, 1 and 0.
void setQlItems(PaneCombo* combo);
int qlIndex(int value);
// The list with the value shown; one the device does not know goes back to HIGH.
void showQl(PaneCombo* combo, std::uint8_t& sensitivity);
// "NO FUNCTION", disabled: the device has no QL alert sensitivity.
void showNoQl(PaneCombo* combo);
