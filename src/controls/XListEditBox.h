#pragma once
// The process-wide in-place edit box of the grids, with its optional spin box.
#include <QLineEdit>
#include "controls/XListEditorLife.h"
#include <QPointer>
#include <cstdint>
#include <vector>

class CXListCtrl;
#include "controls/XListSpinBox.h"

class CXEditBox : public QLineEdit {
    Q_OBJECT
public:
    CXEditBox(CXListCtrl* grid, QWidget* parent, bool upperCase);
    ~CXEditBox() override;

    int spinMin = -1, spinMax = -1, spinStep = 0, spinValue = 0;
    QString spinText;
    std::vector<std::uint8_t> lcfTable;
    int lastKey = 0;
    std::uint8_t commit = 0;
    std::uint8_t keepOpen = 0;

    bool hasRange() const { return spinMin >= 0 && spinMax >= 0; }
    // Creates the spin box along the right edge when the box has a range.
    void CreateSpin();
    CXSpinBox* spinBox() const { return m_spin; }
    void OnSpinDelta(int direction, int value);
    void postClose();
    CXListCtrl* grid() const { return m_grid; }
    void detachGrid() { m_grid = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void killFocus();
    void handleClose();

    QPointer<CXListCtrl> m_grid;
    QPointer<CXSpinBox> m_spin;
    bool m_upperCase;
    bool m_killFocusDone = false;
    bool m_closePosted = false;
    bool m_closed = false;

public:
    XListEditorLife life{this};
};

// The shared instance: every opening replaces it with a fresh one.
CXEditBox* GetInPlaceEditBox();
CXEditBox* CreateInPlaceEditBox(CXListCtrl* grid, QWidget* parent, bool upperCase);
void DestroyInPlaceEditBox();
