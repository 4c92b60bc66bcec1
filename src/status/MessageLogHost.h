#pragma once
// What the message log and the alert viewer need of the main frame. The
// frame supplies it; tests hand a small one.
#include "platform/MessageTarget.h"

class CDataManager;
class CMSocketManager;
class SelectionFeed;

class MessageLogHost {
public:
    virtual ~MessageLogHost() = default;
    virtual CDataManager* GetDataManager() const = 0;
    virtual CMSocketManager* GetSocketManager() const = 0;
    virtual bool IsOnline() const = 0;
    // A restart is under way: the alert viewer's timers stop.
    virtual bool IsRestartPending() const = 0;
    // The live RF chart's form, which marks channel alerts.
    virtual platform::Handle GetRecorderFormWnd() const = 0;
    // Where the panes that list channels hear that their selection goes; null: nobody.
    virtual SelectionFeed* Selection() const = 0;

    // Tells those panes to clear their selection: a list of the message frame took the focus.
    void AnnounceSelectionClear() const;
};
