#pragma once
// What the device tree needs of the status viewer to drop channels on the
// rows of its visible page. The status viewer implements it; the rows take
// WM_BIND_CHANNEL (wParam receiver address, lParam channel-record id).
#include "platform/MessageTarget.h"

#include <QPoint>
#include <QStringList>

class StatusPageTarget {
public:
    virtual ~StatusPageTarget() = default;
    // Number of pages (page 0 is "All tuners") and the index of the one shown.
    virtual int GetPageCount() const = 0;
    virtual int GetVisiblePageIndex() const = 0;
    // The first unbound row of the visible page at or after `row`, wrapping
    // to the first unbound row; -1 when every row is bound.
    virtual int FindFreeRowAfter(int row) const = 0;
    // The visible page measures its name column again for these names.
    virtual void ApplyDisplaySetting(const QStringList& names) = 0;
    // The row of the visible page under a screen point, -1 when none.
    virtual int RowAtGlobal(const QPoint& globalPos) const = 0;
    // The row window that binds a dropped channel.
    virtual platform::Handle RowHandle(int row) const = 0;
};
