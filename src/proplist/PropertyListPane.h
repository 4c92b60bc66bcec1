#pragma once
// What the main frame needs of the property list of pane 1530.
#include <QString>

struct ChannelRecord;

class PropertyListPane {
public:
    virtual ~PropertyListPane() = default;
    // The channel record the grid shows in a row; null past the grid's rows.
    virtual ChannelRecord* GetRowRecord(int row) const = 0;
    // The text of the grid's edit box, which lost the focus.
    virtual void SetEditedText(const QString& text) = 0;
};
