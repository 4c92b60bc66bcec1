#pragma once
// Single-device files: the frame's writers and openers over the file code,
// and the single-setting views that save or load one device.
#include <QString>
#include <cstdint>

class CMainFrame;
class QIODevice;
struct BaseUnitRecord;
struct ChannelRecord;
struct ReceiverRecord;
struct ZqFileRecord;

class FrameSingleSettings {
public:
    explicit FrameSingleSettings(CMainFrame& frame) : m_frame(frame) {}

    // The device at g_loadTargetAddress (the transmitter: CH2 when `selector`
    // is 1); false when it is not registered or the file took fewer bytes.
    bool WriteSingleSettingFileReceiver(QIODevice& file, std::uint32_t address);
    bool WriteSingleSettingFileZQ(QIODevice& file);
    bool WriteSingleSettingFileTransmitter(QIODevice& file, std::uint32_t address, int selector, bool defaults);
    // The file dialog and the read into scratch records; false when nothing was read.
    bool OpenSingleSettingFileReceiver(ChannelRecord& ch1, ChannelRecord& ch2, ReceiverRecord& receiver);
    bool OpenSingleSettingFileZQ(BaseUnitRecord& baseUnit, ZqFileRecord& scratch);
    bool OpenSingleSettingFileTransmitter(ChannelRecord& channel);
    // The name of the single-device file last opened, for the single loads' log lines.
    const QString& GetSingleSettingFileName() const { return m_singleSettingFileName; }
    // The single-setting views, with g_singleSettingMode and the load target
    // set (and in load mode the scratch records filled); QDialog::Accepted
    // when the view saved or loaded. `rack` is 0 for a receiver housed in a base unit.
    int RunSingleSettingView(int rack);
    int RunSingleSettingViewZQ(BaseUnitRecord* loaded);
    int RunSingleSettingViewTransmitter(int rack, ChannelRecord* scratch);

private:
    CMainFrame& m_frame;
    QString m_singleSettingFileName;
};
