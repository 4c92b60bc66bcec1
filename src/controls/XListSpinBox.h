/*
 * Declares a two-arrow widget that steps a position within a range for its edit box. Range and
 * position are cut to 16 bits when set, while the step is taken as given.
 */
#pragma once
// The spin box inside the in-place edit box.
#include <QWidget>

class CXEditBox;

class CXSpinBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 17;
    explicit CXSpinBox(CXEditBox* box);
    void SetRange(int minimum, int maximum);
    void SetStep(int step) { m_step = step; }
    void SetPos(int pos);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int step() const { return m_step; }
    int pos() const { return m_pos; }
    // One click of the arrows: +1 up, -1 down.
    void OnDeltaPos(int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CXEditBox* m_box;
    int m_min = 0, m_max = 0, m_step = 0, m_pos = 0;
};

// Null when there is no spin box.
CXSpinBox* GetInPlaceSpinBox();
void DestroyInPlaceSpinBox();
