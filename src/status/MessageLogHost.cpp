#include "status/MessageLogHost.h"

#include "controls/XListMessages.h"

void MessageLogHost::AnnounceSelectionClear() const
{
    for (platform::Handle h : {GetDeviceListWnd(), GetStatusViewerWnd(), GetPropertyListWnd()})
        if (h)
            platform::sendMessage(h, xlist::WM_SELECTION_SYNC, 1, 0);
}
