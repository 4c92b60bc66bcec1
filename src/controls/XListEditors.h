#pragma once
// The grid's in-place editors: which one a cell opens, where it sits, and
// closing them. At most one of each kind is open.
#include "controls/XListEditorSlot.h"
#include <QString>

class CXListCtrl;
class CXButton;
class CXComboBox;
class CXEditBox;
struct XListCellData;

class XListEditors {
public:
    explicit XListEditors(CXListCtrl& grid) : m_grid(grid) {}

    // Opens the editor the cell names, if it is enabled; `anchor` as for showComboBox.
    void openAt(int row, int column, int anchor = -1);
    // `anchor`: the other end of the selection, whose rows may offer longer lists.
    void showComboBox(int row, int column, int anchor);
    void showEditBox(int row, int column);
    void openEditBox(int row, int column, const QString& text, bool upperCase, bool withSpin);
    void showButton(int row, int column);
    void closeAll();
    void closeComboBox();
    void closeEditBox();
    void closeButton();
    bool isComboDroppedAt(int row, int column) const;
    void setDropped(bool on) { m_dropped = on; }
    // Moves to the next cell with an editor, as a click there would.
    void moveToNextEditable(int row, int column);

    // The editor shown now, if any.
    CXEditBox* shownEditBox() const;
    CXComboBox* shownComboBox() const;
    CXButton* shownButton() const;

    XListEditorSlot<CXComboBox>& combo() { return m_combo; }
    XListEditorSlot<CXEditBox>& edit() { return m_edit; }
    XListEditorSlot<CXButton>& button() { return m_button; }
    const XListEditorSlot<CXComboBox>& combo() const { return m_combo; }
    const XListEditorSlot<CXEditBox>& edit() const { return m_edit; }
    const XListEditorSlot<CXButton>& button() const { return m_button; }

private:
    void openComboFromCell(int row, int column, const XListCellData& source, const QString& matchText);
    const XListCellData* longestListBetween(int row, int anchor, int column) const;

    CXListCtrl& m_grid;
    XListEditorSlot<CXComboBox> m_combo;
    XListEditorSlot<CXEditBox> m_edit;
    XListEditorSlot<CXButton> m_button;
    bool m_dropped = false;
};
