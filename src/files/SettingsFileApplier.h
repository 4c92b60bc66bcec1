#pragma once
// Builds the configuration of a settings file that SettingsFileReader has
// read into memory, into an emptied data manager: receivers with their
// channels, remote units, base units with their slots, the status pages,
// the labels, the load selection, the adviser's configuration; then the omit
// list and, where a receiver's region is unknown, the region error.
#include "files/SettingsFileReader.h"

class SettingsFileReadHost;
struct ReceiverRecord;
struct ChannelRecord;
class ChannelPlanTree;

// The progress of a read: phase 0 to 6 with `done` of `total` (weights 0, 5,
// 75, 5, 5, 5, 5), phase 7 is 100 %, phase 8 100 % and finished.
int SettingsFileProgressPercent(int phase, int done, int total);
void ReportSettingFileProgress(int phase, SettingsFileReadHost& host, int done, int total);

// A receiver whose destination code the plan does not know goes to the default region.
void ResetReceiverBandV20(ChannelRecord& ch2, ReceiverRecord& receiver, ChannelRecord& ch1, ChannelPlanTree& plan,
                          int location);

class SettingsFileApplier {
public:
    explicit SettingsFileApplier(SettingsFileReadHost& host) : m_host(host) {}

    // `customFlag` 0: bands, groups and channels are replaced (kinds 3 and 4).
    void Apply(SettingsFileContent& content, int customFlag);

private:
    void applyCurrent(SettingsFileContent& content, int customFlag);
    void applyOld(SettingsFileContent& content);
    void applyAdviser(const SettingsFileContent& content);
    // A new receiver with both channels from a file record; its region checked.
    ReceiverRecord* buildReceiver(const ReceiverFileRecord& record, bool current, bool old, bool linkUp,
                                  const std::uint8_t* selection);
    void buildRemoteUnits(const SettingsFileContent& content);
    void applyLabels(const SettingsFileContent& content);
    void buildBaseUnits(const SettingsFileContent& content);
    void bindPages(const SettingsFileContent& content);
    void applyOmitList(const SettingsFileContent& content);
    void bind(int page, int row, std::uint32_t address, ChannelRecord& channel);

    SettingsFileReadHost& m_host;
    bool m_regionError = false;
};
