/*
 * Keeps a bracketed text as the last entry of a combo box while the list is closed. Opening the
 * list removes that entry and closing it appends it again from the stored text, so m_present must
 * match what the list holds: removal and insertion both take the last index to be the display
 * entry.
 */
#include "controls/DspOptComboBox.h"

CDspOptComboBox::CDspOptComboBox(QWidget* parent, int id)
    : QComboBox(parent)
{
    if (id)
        setObjectName(QString::number(id));
}

void CDspOptComboBox::removeDisplayEntry()
{
    if (!m_present)
        return;
    const int last = count() - 1;
    // Deleting the chosen entry leaves nothing chosen.
    if (currentIndex() == last)
        setCurrentIndex(-1);
    removeItem(last);
    m_present = false;
}

void CDspOptComboBox::appendDisplayEntry(const QVariant& data)
{
    addItem(m_displayText, data);
    m_present = true;
}

int CDspOptComboBox::AddString(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        m_displayText = text;
        // While the list is open only the text is stored; hidePopup appends the entry from it.
        if (!m_dropped) {
            removeDisplayEntry();
            appendDisplayEntry();
        }
        return 1;
    }
    if (m_present) {
        // With three choices and the display entry, the new text takes index 3 and the display
        // entry moves to 4.
        const int at = count() - 1;
        insertItem(at, text);
        return at;
    }
    addItem(text);
    return count() - 1;
}

void CDspOptComboBox::SetDisplayText(const QString& text, const QVariant& data)
{
    m_displayText = text;
    removeDisplayEntry();
    appendDisplayEntry(data);
}

void CDspOptComboBox::SelectItem(int index)
{
    if (index != -1) {
        setCurrentIndex(index);
        return;
    }
    if (!m_present)
        AddString(m_displayText);
    if (m_present)
        setCurrentIndex(count() - 1);
    else
        setCurrentIndex(-1);
}

void CDspOptComboBox::ResetContent()
{
    clear();
    m_present = false;
    m_displayText.clear();
}

void CDspOptComboBox::showPopup()
{
    removeDisplayEntry();
    m_dropped = true;
    QComboBox::showPopup();
}

void CDspOptComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_dropped)
        return;
    m_dropped = false;
    if (!m_present)
        appendDisplayEntry();
    // A choice made in the open list keeps its index; with nothing chosen, the display entry just
    // appended is selected.
    if (currentIndex() < 0 || count() == 0)
        setCurrentIndex(count() - 1);
}
