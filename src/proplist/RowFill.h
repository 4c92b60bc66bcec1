#pragma once
// A channel's row from its records: the build when the row is bound and the
// refresh when status polls changed the records. A refresh writes a cell
// only when its value differs from the row's copy (incremental) or from what
// the cell shows (full); an open drop-down is never overwritten, the row is
// remembered and refreshed whole when it closes.
#include "proplist/PropertyListPart.h"
#include "proplist/RowCells.h"
#include "platform/MessageTarget.h"

#include <cstdint>

class CellEnableRules;
class PropertyListPages;
class TransmitterCells;
struct CellRecords;
struct ChannelRecord;
struct ReceiverRecord;

// What the row fill needs of the list's widget.
class RowFillView {
public:
    virtual ~RowFillView() = default;
    virtual void SetGridRedraw(bool on) = 0;
    virtual void redrawGrid() = 0;
    // Where the list's own messages go.
    virtual platform::Handle listHandle() const = 0;
};

class RowFill : public PropertyListPart {
public:
    RowFill(PropertyListModel& model, CXListCtrl& grid, RowCells& cells, RowFillView& view,
            TransmitterCells& transmitterCells, CellEnableRules& enableRules, PropertyListPages& pages)
        : PropertyListPart(model, grid, cells), m_view(view), m_transmitterCells(transmitterCells),
          m_enableRules(enableRules), m_pages(pages)
    {
    }

    platform::Result OnBindChannel(std::int32_t channelId, std::uint32_t address);
    // `full`: compare with the cells' texts rather than the row's copy.
    platform::Result OnChannelStatusChanged(std::int32_t channelId, bool full);
    platform::Result OnZqStatusChanged(std::uint32_t baseUnitAddress);
    // The base unit's cells (IP address to QL alert sensitivity); a refresh is incremental.
    void BaseUnitCells(std::uint32_t address, int row, FillPass pass);
    int bandBlockOf(int row) const;

private:
    // A cell of the column table's value cells: its combo, or its text brought up to date.
    void valueCell(int row, int column, const CellRecords& records, FillPass pass,
                   RowCells::DropDown dropped = RowCells::DropDown::Defer);
    // Antenna attenuations, DC output, sync source and delay; `noFunction`: a receiver without DC output and sync.
    void antennaAndSyncCells(int row, ReceiverRecord& rx, FillPass pass, bool noFunction);
    void qlAlertCell(int row, int column, std::uint8_t value, std::uint8_t& copy);
    void fillReceiverCells(int row, ReceiverRecord* rx, int& receiverType);
    void fillChannelCells(int row, ChannelRecord& ch, ReceiverRecord* rx, int receiverType, int bandBlock);
    bool refreshReceiverCells(int row, ReceiverRecord& rx, ChannelRecord& ch, bool full);
    void refreshUtilityCells(int row, ReceiverRecord& rx, bool full);
    void refreshChannelCells(int row, ReceiverRecord& rx, ChannelRecord& ch, bool full);

    RowFillView& m_view;
    TransmitterCells& m_transmitterCells;
    CellEnableRules& m_enableRules;
    PropertyListPages& m_pages;
    // The receiver's connection and type as the row's fill found them.
    RowLink m_link;
    int m_refreshType = 0;
};
