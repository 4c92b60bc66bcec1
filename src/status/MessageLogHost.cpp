/*
 * Sends the selection-clear notice as coming from the frame, if a feed exists.
 */
#include "status/MessageLogHost.h"

#include "controls/SelectionFeed.h"
#include "controls/XListMessages.h"

void MessageLogHost::AnnounceSelectionClear() const
{
    if (SelectionFeed* feed = Selection())
        feed->Announce({SelectionNotice::From::Frame, kSelClear});
}
