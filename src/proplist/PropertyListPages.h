#pragma once
// Following the status viewer's pages, mirroring the other panes' row
// selection, column 0 by the display setting, the plan lists of the combos,
// and the marks of settings that were not applied.
#include "proplist/PropertyListPart.h"
#include "platform/MessageTarget.h"

#include <QString>

#include <cstdint>

class CQKBBaseForm;
class QLabel;
class TransmitterCells;
struct ReceiverRecord;

// What following the pages needs of the list's widget.
class PagesView {
public:
    virtual ~PagesView() = default;
    virtual void SetGridRedraw(bool on) = 0;
    virtual void redrawGrid() = 0;
    // Where the list's own messages go.
    virtual platform::Handle listHandle() const = 0;
    // The row of the channel brought up to date (`full`: compared with its cells' texts).
    virtual void RefreshChannelRow(std::int32_t channelId, bool full) = 0;
};

class PropertyListPages : public PropertyListPart {
public:
    PropertyListPages(PropertyListModel& model, CXListCtrl& grid, RowCells& cells, PagesView& view,
                      TransmitterCells& transmitterCells, QLabel& pageLabel)
        : PropertyListPart(model, grid, cells), m_view(view), m_transmitterCells(transmitterCells),
          m_pageLabel(pageLabel)
    {
    }

    // wParam of the viewer's notices: the page's index.
    platform::Result OnStatusPageSelected(int pageIndex);
    platform::Result OnStatusPageRenamed(int pageIndex);
    platform::Result OnRebuildPropertyList();
    platform::Result OnRemoveRow(int row);
    platform::Result OnSelectionSync(int code, int row);
    void OnClearIndication();
    void OnComboCloseUp(int row);
    QString pageLabelText() const;
    QString pageLabelToolTip() const;
    void showPageNameLabel();
    // Column 0 as the display setting asks; turns the redraw back on.
    void ApplyDisplaySetting(int row);
    platform::Result OnDeviceListChanged();
    void BuildPlanLists();
    void BuildRecommendedPlanLists();
    platform::Result OnDisplaySettingReload();
    platform::Result OnChannelNameFormatChanged();
    platform::Result OnDisplaySettingPreview(std::uint8_t setting);
    platform::Result OnTransmitterTypeChanged(std::int32_t channelId, std::uint32_t address);
    platform::Result OnLoadSettingsResult();
    // Not-applied marks of the last settings load.
    void ApplyLoadResultMarks(const ReceiverRecord* receiver, int channel, int row);

private:
    // The panes that follow the list's selection drop theirs.
    void announceClear() const;
    void showPageName(const CQKBBaseForm& page);
    const CQKBBaseForm* pageAt(int index) const;
    void emptyAllRows();

    PagesView& m_view;
    TransmitterCells& m_transmitterCells;
    QLabel& m_pageLabel;
};
