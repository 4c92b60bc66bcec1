/*
 * A combo box that edits one grid cell and reports to that grid by message. It holds the grid
 * weakly and remembers the last closing key, which goes out with a choice.
 */
#pragma once
// The process-wide in-place drop-down list of the grids.
#include <QComboBox>
#include "controls/XListEditorLife.h"
#include <QPointer>

class CXListCtrl;

class CXComboBox : public QComboBox {
    Q_OBJECT
public:
    CXComboBox(CXListCtrl* grid, QWidget* parent);
    int lastKey = 0;
    void postClose();
    void WidenDroppedList();
    void showPopup() override;
    void hidePopup() override;
    CXListCtrl* grid() const { return m_grid; }
    // Later choices, openings and closings of this box are then no longer reported.
    void detachGrid() { m_grid = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnSelChange();
    void handleClose();

    QPointer<CXListCtrl> m_grid;
    bool m_closePosted = false;
    bool m_closed = false;

public:
    XListEditorLife life{this};
};

CXComboBox* GetInPlaceComboBox();
// Destroys the previous box first, so pointers to it must not be kept across this call.
CXComboBox* CreateInPlaceComboBox(CXListCtrl* grid, QWidget* parent);
void DestroyInPlaceComboBox();
