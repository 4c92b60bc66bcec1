#pragma once
// The simple status viewer's grid: the channels of one status page as panels
// in columns and rows, at one of three scales. It keeps the last update and
// the level histories of every "All tuners" row, maps the page's rows to
// panel slots, and drives the blink phases and the repaints of every panel
// with one timer: a status update only stores its values.
#include "platform/MessageTarget.h"
#include "status/SimplePanelMenu.h"
#include "status/SimpleStatusBlink.h"
#include "status/SimpleStatusCanvas.h"
#include "status/SimpleStatusLayout.h"
#include "status/SimpleStatusRows.h"
#include "status/SimpleStatusSelection.h"
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"

#include <QScrollArea>
#include <QStringList>
#include <functional>
#include <vector>

class CSimpleStatusViewRuv;

// WM_SSV_PAGE_COMMAND's code 5: the settings file's pages are there.
inline constexpr int kSsvPagesLoaded = 5;

class CSimpleStatusViewForm : public QScrollArea, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kSlots = SimpleStatusCanvas::kSlots;
    static constexpr int kTickMs = 100;

    explicit CSimpleStatusViewForm(const StatusContext& context, QWidget* parent = nullptr);
    ~CSimpleStatusViewForm() override;

    // The status pages' names, asked when the page list is refilled.
    void SetPageNameSource(std::function<QString(int)> source) { m_pageName = std::move(source); }
    // Whether a device procedure runs (the panel menu is disabled then).
    void SetBusySource(std::function<bool()> busy) { m_menu.SetBusySource(std::move(busy)); }
    // Reads the stored scale, lays out and starts the timer.
    void Create();
    void SelectPage(int page);
    // A channel was renamed: its panel shows its labels again.
    void RelabelChannel(std::int32_t channelId);
    int CurrentPage() const { return m_page; }
    void SetScale(int scale);
    int Scale() const { return m_canvas->scale(); }

    CSimpleStatusViewRuv& Panel(int slot) const { return m_canvas->panel(slot); }
    // The widget every panel is painted on.
    SimpleStatusCanvas& Canvas() const { return *m_canvas; }
    SimplePanelMenu& PanelMenu() { return m_menu; }
    int SlotsLaidOut() const { return m_slotsLaidOut; }
    int Columns() const { return m_canvas->columns(); }
    int RowOfSlot(int slot) const { return m_rows.rowOfSlot(slot); }
    int SlotOfRow(int row) const { return m_rows.slotOfRow(row); }
    const SimpleStatusUpdate& Update(int row) const { return m_rows.update(row); }
    const SimpleHistories& Histories(int row) const { return m_rows.histories(row); }
    bool HoldLayout() const { return m_holdLayout; }
    int LayoutCount() const { return m_canvas->layoutCount(); }
    // The one timer's work: advances the phases and repaints the panels that changed.
    void Tick();

signals:
    // The page list: every status page's name and the current one.
    void pageListChanged(const QStringList& names, int current);

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void resizeEvent(QResizeEvent* event) override;
    // The tick runs only while the grid can be seen; shown again, it catches up at once.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bindUpdate(const SimpleStatusUpdate& update);
    void statusUpdate(const SimpleStatusUpdate& update, int row);
    void connection(int lost, std::uint32_t address);
    void pageCommand(int code, int page);
    void reset(int code);
    void rebuildSlotMap();
    void bindSlot(int slot, int row);
    void emptySlot(int slot);
    void showBound();
    void watchSystem();
    void layoutPanels();
    void refillPageList();
    void applyDisplayWord(std::uint16_t word);
    void onPanelClicked(int slot, Qt::KeyboardModifiers modifiers);
    void onPanelMenu(int slot);
    int pageCount() const;

    StatusContext m_context;
    SimpleStatusCanvas* m_canvas;
    SimpleStatusRows m_rows;
    SimpleStatusSelection m_selection;
    SimplePanelMenu m_menu;
    std::function<QString(int)> m_pageName;
    int m_page = 0;
    int m_slotsLaidOut = 0;
    bool m_holdLayout = false;
    bool m_created = false;
    SimpleStatusBlink m_blink{kTickMs};
    // The blink moves on by the clock, a step every kTickMs: the tick that
    // finds a step due may come late, in the wake of the device polls.
    std::uint32_t m_blinkDue = 0;
    bool m_blinkTimed = false;
    bool m_hadReceivers = false;
    bool m_wasOnline = false;
    std::vector<QRect> m_changes; // the tick's parts to repaint, kept for its capacity
};
