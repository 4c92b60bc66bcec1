#pragma once
// The grid's open in-place editor of one kind, and the cell it edits.
#include <QPointer>

template <class Editor>
class XListEditorSlot {
public:
    void open(Editor* editor, int row, int column)
    {
        m_editor = editor;
        m_row = row;
        m_column = column;
    }
    // Lets go of the editor; it closes itself.
    void forget()
    {
        m_editor = nullptr;
        m_row = m_column = -1;
    }
    // Asks the editor to close, then lets go of it.
    void close()
    {
        if (m_editor)
            m_editor->postClose();
        forget();
    }
    Editor* editor() const { return m_editor; }
    bool isOpenAt(int row, int column) const { return m_editor && row == m_row && column == m_column; }
    int row() const { return m_row; }
    int column() const { return m_column; }

private:
    QPointer<Editor> m_editor;
    int m_row = -1;
    int m_column = -1;
};
