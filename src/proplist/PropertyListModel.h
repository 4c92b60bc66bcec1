#pragma once
// The property list's state, apart from its widget: which channel each row
// shows, the values last written into its cells, the visible page, the edit
// lock, the channel-plan lists of the combos and the edit in progress. The
// parts read and change it; the form follows its signals.
#include "proplist/GroupEdit.h"
#include "proplist/PlanLists.h"
#include "proplist/PropertyListColumn.h"
#include "proplist/PropertyListContext.h"
#include "proplist/RowSettingCopy.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <vector>

class CDataManager;
struct ChannelRecord;

class PropertyListModel : public QObject {
    Q_OBJECT
public:
    explicit PropertyListModel(PropertyListContext context);

    // --- the system around the list ---
    const PropertyListContext& context() const { return m_context; }
    CDataManager* data() const;
    bool online() const;
    // Online and the receiver's connection is lost.
    bool disconnected(std::uint32_t address) const;
    // The receiver's socket window confirmed its custom setting.
    bool linkReady(std::uint32_t address) const;
    // A closed pane takes no status work; it catches up when shown.
    bool paneHidden() const { return m_context.paneVisible && !m_context.paneVisible(); }

    // --- the rows ---
    ChannelRecord* channelAt(int row) const;
    void bindRow(int row, ChannelRecord* channel);
    // The row of the channel on the visible page, or -1.
    int rowOf(const ChannelRecord& channel) const;
    RowSettingCopy& copy(int row) { return m_rows[std::size_t(row)].copy; }
    int bandBlock(int row) const { return m_rows[std::size_t(row)].bandBlock; }
    void setBandBlock(int row, int bandBlock) { m_rows[std::size_t(row)].bandBlock = bandBlock; }
    // The row is compared with its cells' texts at its next status.
    bool needsFullRefresh(int row) const;
    void setNeedsFullRefresh(int row, bool on);
    // A refresh met an open drop-down: the row is refreshed whole when it closes.
    bool refreshDeferred(int row) const { return m_rows[std::size_t(row)].refreshDeferred; }
    void setRefreshDeferred(int row, bool on) { m_rows[std::size_t(row)].refreshDeferred = on; }
    // Forgets the row: its channel and copies.
    void clearRow(int row);
    void clearAllRows();

    // --- the list ---
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index);
    bool unlocked() const { return m_unlocked; }
    void setUnlocked(bool unlocked);
    std::uint8_t displaySetting() const { return m_displaySetting; }
    void setDisplaySetting(std::uint8_t setting) { m_displaySetting = setting; }
    // Once the list is emptied for good its redraw stays off.
    bool redrawFrozen() const { return m_redrawFrozen; }
    void freezeRedraw() { m_redrawFrozen = true; }
    // A status came while the pane was closed.
    bool statusMissed() const { return m_statusMissed; }
    void setStatusMissed(bool missed) { m_statusMissed = missed; }
    PlanLists& planLists() { return m_planLists; }
    const PlanLists& planLists() const { return m_planLists; }
    void addRfPowerChoices(int row, const QStringList& texts);
    void removeRfPowerChoices(int row);
    void clearRfPowerChoices() { m_rfPowerChoices.clear(); }
    const std::vector<RfPowerChoiceList>& rfPowerChoices() const { return m_rfPowerChoices; }
    // Cell texts actually changed by the fills.
    void countCellWrite() { ++m_cellWrites; }
    long long cellWrites() const { return m_cellWrites; }

    // --- the edit in progress ---
    bool cellChangeBusy() const { return m_cellChangeBusy; }
    void setCellChangeBusy(bool busy) { m_cellChangeBusy = busy; }
    bool multiChangeBusy() const { return m_multiChangeBusy; }
    void setMultiChangeBusy(bool busy) { m_multiChangeBusy = busy; }
    GroupEdit& group() { return m_group; }

signals:
    void lockChanged(bool unlocked);
    void pageChanged(int index);

private:
    struct Row {
        ChannelRecord* channel = nullptr;
        RowSettingCopy copy;
        int bandBlock = -1;
        bool needsFullRefresh = false;
        bool refreshDeferred = false;
    };

    PropertyListContext m_context;
    std::array<Row, kPropertyListRowCount> m_rows{};
    int m_pageIndex = 0;
    bool m_unlocked = true;
    std::uint8_t m_displaySetting = 1;
    bool m_redrawFrozen = false;
    bool m_statusMissed = false;
    PlanLists m_planLists;
    std::vector<RfPowerChoiceList> m_rfPowerChoices;
    long long m_cellWrites = 0;
    bool m_cellChangeBusy = false;
    bool m_multiChangeBusy = false;
    GroupEdit m_group;
};
