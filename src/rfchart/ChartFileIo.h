#pragma once
// Writing a record slot to an RF chart file, and reading a file into a file
// row of a list. Both report whether they succeeded.
#include <QByteArray>
#include <QString>

class CXListBox;
class ChartFileTarget;

// Writes the newest `sampleCount` samples of the slot (all when negative), its
// alerts and its marks. A path ending in "srd" is written as "srd2" beside it.
// The file is replaced only once it is complete; false when it could not be
// written or the slot holds no sample (a file needs a start time).
bool WriteChartFile(const CXListBox& list, const QString& path, int slot, int sampleCount = -1,
                    QString* writtenPath = nullptr);
// The same file as bytes and the path they belong at, for a write elsewhere
// (platform::saveFile); false when the slot holds no sample.
bool ChartFileImage(const CXListBox& list, const QString& path, int slot, int sampleCount, QString* target,
                    QByteArray* bytes);

// Loads a file into a new row (addRow, at the current row count) or into the
// row at listIndex. A file that cannot be opened or is damaged is refused
// with the error box and changes nothing; so does a list index of 82 or more,
// without a message.
bool ReadChartFile(ChartFileTarget& chart, CXListBox& list, const QString& path, const QString& displayName,
                   bool addRow, int listIndex);

// The value a file row's item holds.
constexpr unsigned kChartFileRowValue = 1;
