#pragma once
// User channel lists (".chplan" text files): one frequency in MHz per line,
// "#" starting a comment, read in the "C" locale and matched against the
// preset channels of the adviser.
#include <QByteArrayView>
#include <QtGlobal>

#include <map>
#include <vector>

class CpaPresetDatabase;
class QIODevice;
struct CpaFormatRow;

class UserChannelList {
public:
    using Index = std::multimap<quint8, const CpaFormatRow*>; // by band code

    // A larger file is refused unread: 1 MiB holds tens of thousands of
    // lines, comments included, far more channels than any band has.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // kHz of one line; 0 for blank, comment and non-numeric lines.
    static qint32 ParseLine(QByteArrayView line);
    // Reads every line into `list` (positive values, without duplicates);
    // 0 at the end of the file, else the first negative value: -1 to -3 as
    // they are, any other as -2 (a format error).
    static int ReadList(QIODevice& file, std::vector<quint32>& list);
    // Files each frequency's preset channel (lowest CPA_GROUP_INDEX) under its
    // band code; frequencies without one are dropped.
    static void Match(const std::vector<quint32>& list, const CpaPresetDatabase* presets, Index& index);
    static void SortDescending(std::vector<quint32>& list);
};
