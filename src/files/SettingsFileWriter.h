#pragma once
// Writes the whole offline configuration as a ".rid2" settings file: the
// device records of the data manager in the order of the address tables,
// the status pages, the omit list, the channel labels, the region's custom
// channel-plan blocks, the load selection, the adviser's configuration with
// the analyzer's traces, and the base units.
#include <QString>

#include <cstdint>
#include <functional>

class CDataManager;
class QByteArray;
class QIODevice;

// The region's custom channel-plan blocks as a file carries them, and their
// count; none and 0 when no custom plan is active or writing them fails.
int CustomPlanBlocksForFile(const CDataManager& data, QByteArray& blocks);

struct SettingsFileSources {
    // The name of status page n (n below g_statusPageCount).
    std::function<QString(int)> pageName;
    int loadMode = 0;
    std::uint8_t programVersion[4] = {};
};

class SettingsFileWriter {
public:
    SettingsFileWriter(CDataManager& data, SettingsFileSources sources);

    // False when the device took fewer bytes than were written (nothing is
    // said about what it holds then). Refreshes the channels' label blocks
    // and, in region 1, the base-unit snapshot, as a save always has.
    bool Write(QIODevice& file);

private:
    CDataManager& m_data;
    SettingsFileSources m_sources;
};
