#pragma once
// The single-setting view of the transmitter of one receiver channel
// (".rove"). A transmitter whose settings are not all known is saved, after
// a question, as the defaults variant of the file.
#include "fileviews/SingleSettingViewBase.h"

struct ChannelRecord;

class CSingleSettingViewTransmitter : public SingleSettingViewBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 240;
    static constexpr int kRows = 10;

    // `rack`: 1 when the receiver is not housed in a base unit; `scratch`:
    // in load mode the channel record the file was read into.
    CSingleSettingViewTransmitter(SingleSettingViewHost& host, int rack, ChannelRecord* scratch,
                                  QWidget* parent = nullptr);

protected:
    bool initView() override;
    void onButton() override;

private:
    void loadSettings();
    bool indefinite() const;

    int m_rack;
    ChannelRecord* m_scratch;
    ChannelRecord* m_shown = nullptr;
};
