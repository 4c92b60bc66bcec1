#pragma once
// A chart file as the live chart saves it: thirty seconds of one channel,
// written through the program's own writer.
#include "model/DataManager.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/SRData.h"
#include "rfchart/XListBox.h"

#include <QString>

inline bool WriteRecordedChartFile(const CDataManager& manager, const QString& path)
{
    CXListBox writer(manager);
    writer.AddFileRow(QStringLiteral("live"), 1, QStringLiteral("live"), 0);
    SrSampleRing& samples = writer.SlotData(0).Samples();
    SystemTime start{};
    start.year = 2026, start.month = 5, start.day = 1, start.hour = 12;
    samples.setStart(start);
    for (int i = 0; i < 30; ++i)
        samples.push(SrSample{SrData, std::uint8_t(40 + i), 50, 30, 40, 40, 40, 40, 50, 30, 4000});
    return WriteChartFile(writer, path, 0);
}
