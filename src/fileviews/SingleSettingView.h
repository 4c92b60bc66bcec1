#pragma once
// The single-setting view of a receiver with its two channels (".vaza"):
// a receiver of its own (rack, 30 rows) or a portable receiver housed in a
// base unit (13 rows). Save mode lists the live records and saves them;
// load mode lists the file's scratch records and loads them into the device.
#include "fileviews/SingleSettingViewBase.h"

struct ChannelRecord;
struct ReceiverRecord;

class CSingleSettingView : public SingleSettingViewBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 239;
    static constexpr int kRackRows = 30;
    static constexpr int kPortableRows = 13;

    // `rack`: 1 for a receiver of its own, 0 for one housed in a base unit.
    CSingleSettingView(SingleSettingViewHost& host, int rack, QWidget* parent = nullptr);

protected:
    bool initView() override;
    void onButton() override;

private:
    void fillRack();
    void fillPortable();
    void fillChannelRow(int row, int kind);
    void loadSettings();

    int m_rack;
    ReceiverRecord* m_receiver = nullptr;
    ChannelRecord* m_channels[2] = {};
};
