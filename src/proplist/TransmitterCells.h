#pragma once
// The transmitter's cells of a row (type to RF remote), walked once for the
// build of the row and for every refresh: each cell builds its editor or
// brings its text up to date as the pass asks.
#include "proplist/PropertyListPart.h"
#include "proplist/RowCells.h"

#include <QString>

class CellEnableRules;
struct ChannelRecord;

class TransmitterCells : public PropertyListPart {
public:
    TransmitterCells(PropertyListModel& model, CXListCtrl& grid, RowCells& cells, CellEnableRules& enableRules)
        : PropertyListPart(model, grid, cells), m_enableRules(enableRules)
    {
    }

    void Fill(int row, ChannelRecord& ch, FillPass pass, RowLink link);
    // Builds the cells again (the type changed) and refreshes the row whole later.
    void FillTransmitterCells(ChannelRecord& channel);
    void RefreshRfPowerCell(ChannelRecord& channel);

private:
    struct Pass;
    bool dropped(const Pass& p, int column);
    void typeCell(Pass& p);
    void offlineTypeCombo(Pass& p);
    void nameCell(Pass& p);
    void powerSaveCell(Pass& p);
    void rfPowerCell(Pass& p);
    void inputLevelCell(Pass& p);
    void attCell(Pass& p);
    void lcfCell(Pass& p);
    void phantomCell(Pass& p);
    void timeCell(Pass& p);
    void switchCells(Pass& p);
    void powerSwitchStateCell(Pass& p);
    void remoteCell(Pass& p);
    void fillAttCell(int row, ChannelRecord& ch);
    void fillLcfCell(int row, ChannelRecord& ch);
    QString transmitterNameText(ChannelRecord& ch) const;

    CellEnableRules& m_enableRules;
    RowLink m_link;
};
