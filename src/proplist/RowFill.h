#pragma once
// A channel's row from its records, by one walk over its cells: the build
// when the row is bound and the refresh when status polls changed the
// records. A rename is not looked for in a refresh: it is announced. A refresh writes a cell only when its value differs from the row's copy (incremental) or from what
// the cell shows (full); an open drop-down is never overwritten, the row is
// remembered and refreshed whole when it closes.
#include "proplist/PropertyListPart.h"
#include "proplist/RowCells.h"
#include "platform/MessageTarget.h"

#include <cstdint>
#include <functional>

class CellEnableRules;
class PropertyListPages;
class TransmitterCells;
struct BaseUnitRecord;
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
    // A rename announced on the channel feed: the channel's row shows its receiver's name.
    platform::Result OnChannelRenamed(std::int32_t channelId);
    // A base unit's rename announced on the feed: the rows of the receivers in its slots show its name.
    platform::Result OnBaseUnitRenamed(std::uint32_t baseUnitAddress);
    // The base unit's cells (IP address to QL alert sensitivity); a refresh is incremental.
    void BaseUnitCells(std::uint32_t address, int row, FillPass pass);

private:
    // The list's row that shows the channel on its page; -1 none.
    int listedRow(const ChannelRecord* ch) const;
    // A cell of the column table's value cells: its combo, or its text brought up to date.
    void valueCell(int row, int column, const CellRecords& records, FillPass pass,
                   RowCells::DropDown dropped = RowCells::DropDown::Defer);
    // Antenna attenuations, DC output, sync source and delay; `noFunction`: a receiver without DC output and sync.
    void antennaAndSyncCells(int row, ReceiverRecord& rx, FillPass pass, bool noFunction);
    void qlAlertCell(int row, int column, std::uint8_t value, std::uint8_t& copy);
    // The receiver's cells (14 to 25) and the channel's (26 to 34), built or
    // brought up to date as the pass asks. A refresh returns false, leaving the
    // row, when the plan has no default GP/CH for the receiver's band.
    bool receiverCells(int row, ReceiverRecord& rx, ChannelRecord& ch, FillPass pass, int& type);
    int receiverTypeCell(int row, ReceiverRecord& rx, ChannelRecord& ch, bool portable, FillPass pass);
    void destinationCell(int row, int type, int destination, FillPass pass);
    void bandBlockCell(int row, ReceiverRecord& rx, ChannelRecord& ch, int type, int destination, FillPass pass);
    void utilityBandCell(int row, ReceiverRecord& rx, int type, FillPass pass);
    void receiverNameCell(int row, ReceiverRecord& rx, FillPass pass);
    void baseUnitNameCell(int row, const BaseUnitRecord& bu, FillPass pass);
    // Each listed row of a receiver in the base unit's slots.
    void forListedRowsOf(std::uint32_t baseUnitAddress, const std::function<void(const ReceiverRecord&, int)>& f);
    void alertCells(int row, ReceiverRecord& rx, FillPass pass);
    void channelCells(int row, ChannelRecord& ch, ReceiverRecord* rx, int type, FillPass pass);
    void channelBandCell(int row, ChannelRecord& ch, int type, FillPass pass);
    void gpChCells(int row, ChannelRecord& ch, const ReceiverRecord* rx, FillPass pass);
    void codecCell(int row, ChannelRecord& ch, ReceiverRecord* rx, int type, FillPass pass);
    void unbalOutCell(int row, ChannelRecord& ch, int model, FillPass pass);
    void groundLiftCell(int row, ChannelRecord& ch, int model, FillPass pass);
    // An open drop-down is left; a plain refresh then refreshes the row whole when it closes.
    bool deferIfDropped(int row, int column, bool full);

    RowFillView& m_view;
    TransmitterCells& m_transmitterCells;
    CellEnableRules& m_enableRules;
    PropertyListPages& m_pages;
    // The receiver's connection as the row's fill found it.
    RowLink m_link;
};
