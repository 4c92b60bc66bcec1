#pragma once
// The RF chart recorder's automatic saving, one record for the whole program.
#include <QString>
#include <array>
#include <cstdint>

struct AutoSaveSettings {
    std::uint8_t autoSave = 0;          // RCG_AutoSave: 1 on
    std::uint8_t saveTiming = 0;        // RCG_SaveTiming: 0 at an interval, 1 at absolute times
    QString interval = QStringLiteral("01:00"); // RCG_IntervalTime, hh:mm
    std::uint16_t absoluteTimeMask = 0; // RCG_AbsoluteTime_EnableDisable: bit n-1 enables time n
    std::array<QString, 5> absoluteTimes{QStringLiteral("00:00"), QStringLiteral("00:00"),
                                         QStringLiteral("00:00"), QStringLiteral("00:00"),
                                         QStringLiteral("00:00")}; // RCG_AbsoluteTime1..5
    std::uint8_t saveFolder = 0;        // RCG_SaveFolder: 0 default folder, 1 custom path
    QString defaultFolder;              // the message log's day folder; never in the file
    QString customPath;                 // RCG_CustomPath
    std::uint8_t afterSaving = 1;       // RCG_Other_AfterSavingFiles: 1 clears the graph
};
