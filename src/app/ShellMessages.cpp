/*
 * Registers the shell's named window messages on first use and returns the same ids from then on.
 */
#include "app/ShellMessages.h"

platform::MessageId wmXListCtrlCloseControl()
{
    static const platform::MessageId id = platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL");
    return id;
}

platform::MessageId wmMultiChangeProgress()
{
    static const platform::MessageId id = platform::registerMessage("WM_MULTI_CHANGE_PROGRESS");
    return id;
}
