#pragma once
// The simple status viewer's subscription to the channel feed: the values of
// each bound channel and each status. While the viewer is hidden only the
// statuses that step its level graphs go; the last one held back of each
// row is sent when it is shown again.
#include "platform/MessageTarget.h"
#include "status/SimpleStatusRows.h"
#include "status/StatusRecords.h"

#include <array>
#include <cstdint>
#include <functional>

class StatusShell;
struct ChannelStatusNotice;

class SimpleViewChannelFeed {
public:
    // `viewer` names the viewer's form when a notice comes (none while it is not made).
    SimpleViewChannelFeed(StatusShell& shell, std::function<platform::Handle()> viewer);

    void bound(const ChannelStatusNotice& notice);
    void status(const ChannelStatusNotice& notice);
    // A receiver's connection as a row's socket told it.
    void connection(int state, std::uint32_t address);
    // Rows of `page` were deleted: the viewer maps its panels again.
    void relayout(int page, int row);
    // Sends the statuses held back while the viewer was hidden.
    void resendHeld();

private:
    void send(platform::MessageId id, const SimpleStatusUpdate& values, std::int32_t page0Row);

    StatusShell& m_shell;
    std::function<platform::Handle()> m_viewer;
    // Sent again for every status: nothing is allocated per status.
    platform::Message m_message;
    // The statuses held back, by the row of "All tuners" they go to: the
    // viewer keeps one status a row, so the last one of each row is all it
    // needs when shown.
    struct Held {
        SimpleStatusUpdate values;
        bool pending = false;
    };
    std::array<Held, SimpleStatusRows::kRows> m_held{};
    int m_pending = 0; // rows with a status held back
    void drop(Held& held);
};
