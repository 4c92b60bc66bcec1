#pragma once
// The simple status viewer's grid: the channels of one status page as panels
// in columns and rows, at one of three scales. It keeps the last update and
// the level histories of every "All tuners" row, maps the page's rows to
// panel slots, and drives the blink phases and the repaints of every panel
// with one timer: a status update only stores its values.
#include "platform/MessageTarget.h"
#include "status/SimpleStatusLayout.h"
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"

#include <QScrollArea>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class CSimpleStatusViewRuv;
class QMenu;

// WM_SSV_PAGE_COMMAND's code 5: the settings file's pages are there.
inline constexpr int kSsvPagesLoaded = 5;

class CSimpleStatusViewForm : public QScrollArea, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kSlots = 82;
    static constexpr int kTickMs = 100;

    explicit CSimpleStatusViewForm(const StatusContext& context, QWidget* parent = nullptr);
    ~CSimpleStatusViewForm() override;

    // The status pages' names, asked when the page list is refilled.
    void SetPageNameSource(std::function<QString(int)> source) { m_pageName = std::move(source); }
    // Whether a device procedure runs (the panel menu is disabled then).
    void SetBusySource(std::function<bool()> busy) { m_busy = std::move(busy); }
    // Reads the stored scale, lays out and starts the timer.
    void Create();
    void SelectPage(int page);
    int CurrentPage() const { return m_page; }
    void SetScale(int scale);
    int Scale() const { return m_scale; }
    std::uint16_t DisplayWord() const { return m_word; }

    CSimpleStatusViewRuv& Panel(int slot) const { return *m_panels[std::size_t(slot)]; }
    int SlotsLaidOut() const { return m_slotsLaidOut; }
    int Columns() const { return m_columns; }
    int RowOfSlot(int slot) const { return m_rowOfSlot[std::size_t(slot)]; }
    int SlotOfRow(int row) const { return m_slotOfRow[std::size_t(row)]; }
    const SimpleStatusUpdate& Update(int row) const { return m_updates[std::size_t(row)]; }
    const SimpleHistories& Histories(int row) const { return m_histories[std::size_t(row)]; }
    bool HoldLayout() const { return m_holdLayout; }
    int LayoutCount() const { return m_layoutCount; }
    // The one timer's work: advances the phases and repaints the panels that changed.
    void Tick();
    // Panel menu commands.
    static constexpr int kCmdProperty = 39073;
    static constexpr int kCmdAddSubMonitor = 39074;
    static constexpr int kIdPanelMenu = 30003;
    void FillPanelMenu(QMenu& menu) const;
    void OnPanelCommand(int slot, int command);

signals:
    // The page list: every status page's name and the current one.
    void pageListChanged(const QStringList& names, int current);

protected:
    platform::Result onMessage(platform::Message& message) override;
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
    void clearSelection(bool tellOthers);
    void onPanelClicked(int slot, Qt::KeyboardModifiers modifiers);
    void onPanelMenu(int slot, const QPoint& globalPos);
    void broadcastSelection(int code, std::int32_t channelId);
    void selectionSync(int code, std::int32_t channelId);
    int pageCount() const;
    int panelHeight() const;

    StatusContext m_context;
    QWidget* m_canvas = nullptr;
    std::array<std::unique_ptr<CSimpleStatusViewRuv>, kSlots> m_panels;
    std::array<SimpleStatusUpdate, kSlots> m_updates;
    std::array<SimpleHistories, kSlots> m_histories;
    std::array<int, kSlots> m_rowOfSlot;
    std::array<int, kSlots> m_slotOfRow;
    std::function<QString(int)> m_pageName;
    std::function<bool()> m_busy;
    int m_page = 0;
    int m_scale = 0;
    std::uint16_t m_word = 377;
    int m_slotsLaidOut = 0;
    int m_columns = 1;
    int m_anchor = -1;
    int m_layoutCount = 0;
    bool m_broadcasting = false;
    bool m_band = false;
    CSimpleStatusViewRuv* m_bandPanel = nullptr; // last panel a band selected
    bool m_holdLayout = false;
    bool m_created = false;
    int m_ticks = 0;
    bool m_hadReceivers = false;
    bool m_wasOnline = false;
    bool m_batteryPhase = false;
    bool m_sleepPhase = false;
    QTimer m_timer;
};
