#pragma once
// The property list's waiting sequences (band block, codec mode) as steps of
// the step engine: no nested message loop runs, the rest of the program goes
// on, and further edits of the row are refused until the sequence ends.
#include "proplist/PropertyListPart.h"
#include "controls/XListCellData.h"

#include <cstdint>
#include <memory>

class CDataManager;
class DeviceStepEngine;
struct ChannelRecord;
struct ReceiverRecord;

class RowSequences : public PropertyListPart {
public:
    RowSequences(PropertyListModel& model, CXListCtrl& grid, RowCells& cells);
    ~RowSequences();

    void startBandBlockSequence(const CellChangeRequest& change, ReceiverRecord& rx);
    void startCodecChange(const CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch, int mode);
    bool RowSequenceRunning(int row) const;

private:
    void onSequenceStep(int step);
    void bandBlockStep(int step, CDataManager& d, ReceiverRecord& rx);
    void codecStep(int step, ReceiverRecord* rx, ChannelRecord* ch);
    // Sends a request of the sequence and waits for its reply at `wait`.
    void send(std::uint8_t command, std::uint8_t channel, bool isSet, int wait);
    // True once the reply is in; `ok` then tells whether it succeeded.
    bool replied(int wait, bool& ok);
    void codecDone(bool ok);
    void endSequence();
    bool codecLinkUp(const ChannelRecord& ch) const;

    // A waiting sequence (band block, codec change) of one row.
    struct RowSequence {
        int kind = 0; // 0 none, 1 band block, 2 codec
        CellChangeRequest change;
        std::uint32_t address = 0;
        std::int32_t channelId = -1;
        int value = 0;
        int polls = 0;
        bool linkUp = false;
    } m_sequence;
    std::unique_ptr<DeviceStepEngine> m_engine;
};
