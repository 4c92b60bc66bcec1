/*
 * Declares a button that lives until a click, a wheel turn or the loss of focus closes it, and the
 * functions that create, find and destroy the shared one.
 */
#pragma once
// The process-wide in-place push button of the grids.
#include "controls/XListEditorLife.h"
#include <QPointer>
#include <QPushButton>

class CXListCtrl;

class CXButton : public QPushButton {
    Q_OBJECT
public:
    CXButton(CXListCtrl* grid, const QString& caption, QWidget* parent);
    void postClose();
    CXListCtrl* grid() const { return m_grid; }
    void detachGrid() { m_grid = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void handleClose();
    // A QPointer, so it reads null once the grid is deleted; a click then sends nothing.
    QPointer<CXListCtrl> m_grid;
    bool m_closePosted = false;

public:
    XListEditorLife life{this};
};

CXButton* GetInPlaceButton();
CXButton* CreateInPlaceButton(CXListCtrl* grid, const QString& caption, QWidget* parent);
void DestroyInPlaceButton();
// Destroys all four shared editors, whichever grid opened them.
void DestroyAllInPlaceEditors();
