#pragma once
// Acquires the secure key of a list of receiver channels, one after the
// other, with a progress bar. It tells nothing per channel: the caller reads
// each channel's outcome with GetResult. Abort lets the current channel end,
// then stops the acquisition on it and ends the run.
#include "proplist/ReceiverStepDialog.h"
#include "proplist/SecureKeyChannel.h"

#include <memory>
#include <vector>

struct ChannelRecord;
struct ReceiverRecord;
class QProgressBar;

class CSecureKeyWaitMulti : public ReceiverStepDialog {
public:
    static constexpr int kTemplate = 194;

    explicit CSecureKeyWaitMulti(DeviceFrame& frame, QWidget* parent = nullptr);
    ~CSecureKeyWaitMulti() override;

    void AddChannel(std::int32_t channelId, int key, const QString& receiverName);
    // The result of the first entry with `key`; 0 when none has it.
    std::uint8_t GetResult(int key) const;
    void ClearChannels();

    const std::vector<std::unique_ptr<SecureKeyChannel>>& Channels() const { return m_channels; }
    // The progress bar's values, in the order they were set during the run.
    const std::vector<int>& ProgressHistory() const { return m_progressHistory; }

protected:
    void showEvent(QShowEvent* event) override;
    void OnStep(int step) override;
    void OnButton2() override;

private:
    void entryStep(int step);
    void begin();
    // The entry is done: on to step 200 shortly.
    void next();
    void setProgress(int percent);
    void showCurrent();
    ReceiverRecord* receiver() const;
    ChannelRecord* channel() const;

    std::vector<std::unique_ptr<SecureKeyChannel>> m_channels;
    int m_processed = 0;
    std::size_t m_current = 0;
    bool m_abort = false;
    bool m_success = false;
    int m_polls = 0;
    // The device of the entry the steps work on (it stays the finished
    // entry's during the stop sequence after an abort).
    std::int32_t m_channelId = 0;
    std::uint8_t m_channel = 1;
    std::uint32_t m_address = 0;
    QLabel* m_text = nullptr;
    QProgressBar* m_progress = nullptr;
    std::vector<int> m_progressHistory;
};
