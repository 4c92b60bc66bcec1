/*
 * Keeps the ids of four registered messages in one place; each getter registers them first if that
 * has not happened, so callers need not mind the order.
 */
#include "rfchart/RecorderMessages.h"

namespace {
platform::MessageId g_dispSetChanged = 0;
platform::MessageId g_dispSetClose = 0;
platform::MessageId g_autoSaveSetChanged = 0;
platform::MessageId g_autoSaveSetClose = 0;
} // namespace

void RegisterRecorderMessages()
{
    // The first id stands for all four, since they are registered together; 0 means not yet done,
    // which is why the ids start at 0.
    if (g_dispSetChanged != 0)
        return;
    g_dispSetChanged = platform::registerMessage("WM_SR_DISPSET_CHANGED");
    g_dispSetClose = platform::registerMessage("WM_SR_DISPSET_CLOSE");
    g_autoSaveSetChanged = platform::registerMessage("WM_SR_AUTOSAVESET_CHANGED");
    g_autoSaveSetClose = platform::registerMessage("WM_SR_AUTOSAVESET_CLOSE");
}

platform::MessageId WM_SR_DISPSET_CHANGED()
{
    RegisterRecorderMessages();
    return g_dispSetChanged;
}

platform::MessageId WM_SR_DISPSET_CLOSE()
{
    RegisterRecorderMessages();
    return g_dispSetClose;
}

platform::MessageId WM_SR_AUTOSAVESET_CHANGED()
{
    RegisterRecorderMessages();
    return g_autoSaveSetChanged;
}

platform::MessageId WM_SR_AUTOSAVESET_CLOSE()
{
    RegisterRecorderMessages();
    return g_autoSaveSetClose;
}
