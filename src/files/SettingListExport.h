#pragma once
// "SettingList.csv": every receiver channel's settings as the property list
// shows them, then the remote units, as one snapshot added to the day's
// file each time the main window closes. Plain text in the ANSI code page,
// lines ending in CR LF; a field holding a comma or a double quote is quoted.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CDataManager;
struct ChannelRecord;

struct SettingListSources {
    struct Row {
        const ChannelRecord* channel = nullptr;
        // The property list's cell texts, by column (1 to 47).
        std::function<QString(int column)> cellText;
    };
    const CDataManager* data = nullptr;
    int location = 1;
    // The property list's rows in order; rows without a channel are skipped.
    std::vector<Row> rows;
    // When the "All tuners" page is not the one shown, the GP/CH and
    // frequency columns come from the channel's row on that page.
    bool allTunersVisible = true;
    std::function<QString(std::int32_t channelId)> allTunersGpCh;
    std::function<QString(std::int32_t channelId)> allTunersFrequency;
};

// The title and header line (42 titles, or 61 in region 1).
QByteArray SettingListTitleAndHeader(int location);
// One snapshot: the channel rows, then the "Others" block with the remote units.
QByteArray SettingListSnapshot(const SettingListSources& sources);
// Adds a snapshot to `path`, with the title and header only when the file is
// new. The day's file is rewritten through a temporary file; false when it
// could not be read or written, with `error` naming the file and the reason.
bool ExportSettingListFile(const QString& path, const SettingListSources& sources, QString* error = nullptr);
