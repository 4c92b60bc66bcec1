#pragma once
// What the main frame needs of the property list of pane 1530.
#include "platform/MessageTarget.h"

#include <QString>

class CXListCtrl;
struct ChannelRecord;

class PropertyListPane {
public:
    virtual ~PropertyListPane() = default;
    // The channel record the grid shows in a row; null past the grid's rows.
    virtual ChannelRecord* GetRowRecord(int row) const = 0;
    // The grid of the rows; the group control and the setting list work on its cells.
    virtual CXListCtrl* grid() const = 0;
    // Where the group control's changes are sent.
    virtual platform::Handle Handle() const = 0;
    // The text of the grid's edit box, which lost the focus.
    virtual void SetEditedText(const QString& text) = 0;
};
