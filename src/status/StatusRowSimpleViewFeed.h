#pragma once
// What a status row tells the simple status viewer: its values, with the
// binding and with every status. While the viewer is hidden only the
// statuses that step its level graphs go; the last one held back is sent
// when it is shown again.
#include "platform/MessageTarget.h"

#include <cstdint>

class CQKBForm;
struct StatusContext;

class StatusRowSimpleViewFeed {
public:
    StatusRowSimpleViewFeed(const CQKBForm& row, const StatusContext& context);

    // `meterWord` -1 leaves the viewer's meter as it is; `page0Row` is the
    // channel's row on the all-tuners page.
    void send(platform::MessageId id, std::int32_t meterWord, std::int32_t page0Row);
    // Sends the status held back while the viewer was hidden, if any.
    void resendHeld();

private:
    const CQKBForm& m_row;
    const StatusContext& m_context;
    // Sent again for every status: nothing is allocated per status.
    platform::Message m_message;
    bool m_held = false;
    std::int32_t m_heldRow = -1;
};
