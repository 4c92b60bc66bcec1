// libFuzzer target over the ".chplan" reader of the adviser's step 7. The
// input is the file. Reading it must give what its lines give one by one
// (distinct positive values, stopping at the first negative one), and the
// matched channels must be frequencies of the list, in ascending order per band.
#include "FuzzSupport.h"

#include "chplan/UserChannelList.h"
#include "model/CpaPresetDatabase.h"

#include <QBuffer>
#include <algorithm>
#include <set>

namespace {

CpaPresetDatabase* presets = nullptr;

// Channels every 25 kHz from 470 to 480 MHz in two bands and two groups,
// some frequencies in both groups.
void fillPresets(CpaPresetDatabase& db)
{
    for (qint32 kHz = 470000; kHz <= 480000; kHz += 25) {
        CpaFormatRow row;
        row.bandCode = kHz < 475000 ? 11 : 12;
        row.cpaGroupIndex = static_cast<quint8>(kHz % 100 == 0 ? 3 : 1);
        row.frequencyKHz = kHz;
        db.rowsByFrequency.emplace(kHz, row);
        if (kHz % 200 == 0) {
            row.cpaGroupIndex = 2;
            db.rowsByFrequency.emplace(kHz, row);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initQt();
    presets = new CpaPresetDatabase;
    fillPresets(*presets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    std::vector<quint32> list;
    const int result = UserChannelList::ReadList(file, list);

    // The same, line by line.
    std::vector<quint32> expected;
    int expectedResult = 0;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qint32 kHz = UserChannelList::ParseLine(line);
        if (kHz < 0) {
            // -1 to -3 are the file's own codes; any other negative value is a format error.
            expectedResult = kHz >= -3 ? kHz : -2;
            break;
        }
        if (kHz > 0 && std::find(expected.begin(), expected.end(), quint32(kHz)) == expected.end())
            expected.push_back(quint32(kHz));
    }
    if (result != expectedResult || list != expected)
        std::abort();

    UserChannelList::SortDescending(list);
    if (!std::is_sorted(list.rbegin(), list.rend()))
        std::abort();
    UserChannelList::Index index;
    UserChannelList::Match(list, presets, index);
    if (index.size() > list.size())
        std::abort();
    const std::set<quint32> values(list.begin(), list.end());
    qint32 previousBand = -1;
    qint32 previousKHz = 0;
    for (const auto& [band, row] : index) {
        if (!row || row->bandCode != band || !values.count(quint32(row->frequencyKHz)))
            std::abort();
        // The lowest group of a frequency held twice.
        if (row->frequencyKHz % 200 == 0 && row->cpaGroupIndex != 2)
            std::abort();
        if (band == previousBand && row->frequencyKHz <= previousKHz)
            std::abort();
        previousBand = band;
        previousKHz = row->frequencyKHz;
    }
    return 0;
}
