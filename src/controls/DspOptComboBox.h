#pragma once
// A drop-down list that can show a display-only entry "(...)" (the device's
// current value when no choice holds it). The entry shows while the list
// is closed and can never be chosen from the open list.
#include <QComboBox>
#include <QVariant>

class CDspOptComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CDspOptComboBox(QWidget* parent = nullptr, int id = 0);

    // "(...)" becomes the display entry (returns 1); an empty text adds
    // nothing (returns 0); other texts go before the display entry and
    // return their index.
    int AddString(const QString& text);
    void SetDisplayText(const QString& text, const QVariant& data = {});
    // -1 selects the display entry.
    void SelectItem(int index);
    // Every entry gone, the display entry too.
    void ResetContent();

    QString displayText() const { return m_displayText; }
    bool isDisplayPresent() const { return m_present; }
    bool isDropped() const { return m_dropped; }

    void showPopup() override;
    void hidePopup() override;

private:
    void removeDisplayEntry();
    void appendDisplayEntry(const QVariant& data = {});
    QString m_displayText;
    bool m_present = false;
    bool m_dropped = false;
};
