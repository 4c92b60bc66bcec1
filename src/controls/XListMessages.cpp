/*
 * Maps a Msg index to its platform message number; message registers the names on first use, so
 * callers need no set-up call.
 */
#include "controls/XListMessages.h"

namespace xlist {
namespace {
std::array<platform::MessageId, kRegisteredMessageNames.size()> g_ids{};
} // namespace

void RegisterMessages()
{
    if (g_ids[0] != 0)
        return;
    for (size_t i = 0; i < kRegisteredMessageNames.size(); ++i)
        g_ids[i] = platform::registerMessage(kRegisteredMessageNames[i]);
}

platform::MessageId message(Msg which)
{
    RegisterMessages();
    return g_ids[size_t(which)];
}

} // namespace xlist
