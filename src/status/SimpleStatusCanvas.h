#pragma once
// The one widget the simple status viewer's panels are painted on. Panels
// that were widgets of their own cost a paint each per frame; here every
// change of a frame is gathered into one paint of the canvas, and clicks and
// tool tips find their panel by its rectangle. It lays the panels out in
// columns at the grid's scale and display word.
#include "status/StatusPartners.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CSimpleStatusViewRuv;

class SimpleStatusCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 82;

    SimpleStatusCanvas(const StatusContext& context, QWidget* parent = nullptr);
    ~SimpleStatusCanvas() override;

    CSimpleStatusViewRuv& panel(int slot) const { return *m_panels[std::size_t(slot)]; }
    // The shown panel under `pos`, or -1 over the background.
    int slotAt(const QPoint& pos) const;
    int selectedCount() const;

    void setScale(int scale);
    int scale() const { return m_scale; }
    void setDisplayWord(std::uint16_t word);
    std::uint16_t displayWord() const { return m_word; }
    // Places the first `count` slots in as many columns as `clientWidth`
    // holds and grows to show them all, at least `clientHeight` tall.
    void layOut(int count, int clientWidth, int clientHeight);
    int columns() const { return m_columns; }
    int layoutCount() const { return m_layoutCount; }

signals:
    void panelClicked(int slot, Qt::KeyboardModifiers modifiers);
    void panelMenuAsked(int slot, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    // A press on the background is left to the grid, which clears the selection.
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The slot whose cell of the layout holds `pos`, shown or not; -1 outside the cells.
    int slotNear(const QPoint& pos) const;

    std::array<std::unique_ptr<CSimpleStatusViewRuv>, kSlots> m_panels;
    int m_scale = 0;
    std::uint16_t m_word = 377;
    int m_columns = 1;
    QSize m_pitch; // one panel and the gaps after it, as last laid out
    std::vector<std::pair<int, QRect>> m_parts; // a paint's rectangles by slot, kept for their capacity
    int m_layoutCount = 0;
};
