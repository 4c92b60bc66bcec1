#pragma once
// Records the status rows hand to the panes around them. They travel as
// message payloads that stay the sender's (sent, never posted), so a row
// fills one record it keeps and sends it again for every status.
#include "platform/MessageTarget.h"

#include <QString>
#include <cstdint>

// What a status row shows of its channel, besides the label.
struct SimpleStatusValues {
    std::int32_t address = 0;     // network order
    std::int32_t channelId = -1;
    std::int32_t meterWord = 0;   // -1: the row did not refresh its meter with this status
    std::uint8_t indicator = 0;
    std::int32_t rfA = 0;
    std::int32_t rfB = 0;
    std::int32_t af = 0;
    std::int32_t battery = 0;     // -1 none
    std::int32_t afPeak = 0;
    std::int32_t disconnected = 1;
    std::int32_t active = 0;
    std::int32_t nameFlag = 0;
};

// A row's values for the simple status viewer, field by field as it reads them.
struct SimpleStatusUpdate : platform::MessagePayload, SimpleStatusValues {
    QString label;

    SimpleStatusUpdate() = default;
    SimpleStatusUpdate(const SimpleStatusUpdate&) = default;
    SimpleStatusUpdate(SimpleStatusUpdate&&) = default;
    SimpleStatusUpdate& operator=(SimpleStatusUpdate&&) = default;
    // Copied for every status: the label it brings is nearly always the one
    // the copy holds, whose shared text is then not touched.
    SimpleStatusUpdate& operator=(const SimpleStatusUpdate& other)
    {
        static_cast<SimpleStatusValues&>(*this) = other;
        if (!label.isSharedWith(other.label))
            label = other.label;
        return *this;
    }
};

// What changed since the row's last comparison; to the property list.
struct StatusChangeMask : platform::MessagePayload {
    std::uint32_t words[2] = {0, 0};
    void clear() { words[0] = words[1] = 0; }
};
inline constexpr std::uint32_t kMaskReceiverStatus = 0x001;
inline constexpr std::uint32_t kMaskRowSettings = 0x400;
inline constexpr std::uint32_t kMaskChannelBlocks = 0x80000;
inline constexpr std::uint32_t kMaskWord1Channel = 0x1;

#pragma pack(push, 1)
// One moved row, kept by the page while selected rows move.
struct RowMoveRecord {
    platform::Handle target = platform::kNoHandle; // the free row that takes it
    std::int32_t address = 0;                      // network order
    std::int32_t channelId = -1;
    std::int32_t pageIndex = 0;
    std::int32_t selected = 0;
    std::uint8_t afPeak = 1;
};
#pragma pack(pop)
static_assert(sizeof(RowMoveRecord) == 8 + 4 * 4 + 1);

// Asks the RF chart grapher's view for a sub chart of a channel.
struct SubMonitorRequest : platform::MessagePayload {
    std::int32_t channelId = -1;
    std::int32_t row = -1;        // the channel's row on the "All tuners" page
    std::int32_t slot = -1;
    std::int32_t address = 0;
    QString fileName;
};
