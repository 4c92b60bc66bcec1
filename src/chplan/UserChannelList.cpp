#include "chplan/UserChannelList.h"

#include "model/CpaPresetDatabase.h"

#include <QIODevice>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <locale.h>
#include <string>
#include <unordered_set>

namespace {

QByteArrayView trimBlanks(QByteArrayView text)
{
    // Only the blank counts; a tab stays part of the text.
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    return text;
}

// The longest numeric prefix as the C library reads it, in the "C" locale
// whatever the user's locale says about the decimal separator.
double leadingNumber(QByteArrayView text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string copy(text.data(), static_cast<size_t>(text.size()));
    return cLocale ? strtod_l(copy.c_str(), nullptr, cLocale) : std::strtod(copy.c_str(), nullptr);
}

qint32 toKHz(double mhz)
{
    if (std::isnan(mhz))
        return 0;
    // Rounded, not truncated: 512.050 MHz is 512049.99... kHz in a double.
    const double kHz = std::round(mhz * 1000.0);
    if (kHz >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (kHz <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(kHz);
}

} // namespace

qint32 UserChannelList::ParseLine(QByteArrayView line)
{
    line = trimBlanks(line);
    if (line.isEmpty() || line.front() == '#')
        return 0;
    const qsizetype hash = line.indexOf('#');
    if (hash > 0)
        line = trimBlanks(line.first(hash));
    return toKHz(leadingNumber(line));
}

int UserChannelList::ReadList(QIODevice& file, std::vector<quint32>& list)
{
    list.clear();
    std::unordered_set<quint32> seen;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        const qint32 kHz = ParseLine(line);
        // -1 to -3 are the file's own error codes; any other negative value
        // is no channel: a format error, told as such.
        if (kHz < 0)
            return kHz >= -3 ? kHz : -2;
        if (kHz > 0 && seen.insert(static_cast<quint32>(kHz)).second)
            list.push_back(static_cast<quint32>(kHz));
    }
    return 0;
}

void UserChannelList::Match(const std::vector<quint32>& list, const CpaPresetDatabase* presets, Index& index)
{
    index.clear();
    if (!presets)
        return;
    for (quint32 kHz : list) {
        if (kHz > quint32(std::numeric_limits<qint32>::max()))
            continue;
        const auto [first, last] = presets->rowsByFrequency.equal_range(static_cast<qint32>(kHz));
        const CpaFormatRow* best = nullptr;
        for (auto it = first; it != last; ++it)
            if (!best || it->second.cpaGroupIndex < best->cpaGroupIndex)
                best = &it->second;
        // Filed in front of its band's earlier channels: the descending list
        // is then met in ascending order.
        if (best)
            index.insert(index.lower_bound(best->bandCode), {best->bandCode, best});
    }
}

void UserChannelList::SortDescending(std::vector<quint32>& list)
{
    std::sort(list.begin(), list.end(), std::greater<>());
}
