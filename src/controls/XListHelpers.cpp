/*
 * Converts texts between stored and shown ampersands, maps low-cut frequencies to table entries,
 * and tests whether a painter allows exact picture copies. The functions keep no state;
 * LcfValueToIndex relies on RoundToStep to choose between two neighbouring entries.
 */
#include "controls/XListHelpers.h"
#include <QPainter>
#include <cmath>

QString DoubleAmpersands(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        out += c;
        if (c == u'&')
            out += c;
    }
    return out;
}

QString RemoveAmpersandPrefixes(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // Skipping ahead keeps the second '&' of a pair: "A&&B" gives "A&B". A lone '&' at the
            // end vanishes.
            if (i + 1 < text.size())
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

int RoundToStep(int value, int step)
{
    if (step == 0)
        return value;
    const int r = value % step;
    // With step 10, 23 leaves 3 and gives 20, while 25 leaves 5 and gives 30.
    if (static_cast<float>(r) / static_cast<float>(step) < 0.5f)
        return value - r;
    return value - r + step;
}

int LcfValueToIndex(int f, int last, std::span<const std::uint8_t> table)
{
    // The table may be shorter than the cell's range claims: never read past it.
    if (table.empty())
        return 0;
    if (last > static_cast<int>(table.size()) - 1)
        last = static_cast<int>(table.size()) - 1;
    if (last < 0)
        return 0;
    if (f <= table[0] * 5)
        return 0;
    int i = 1;
    for (; i <= last - 1; ++i)
        if (table[i] * 5 >= f)
            break;
    // Beyond the last but one entry, the last is taken without rounding.
    if (i > last - 1)
        return last;
    // With entries 16, 20, 24, 28 and f = 112, the gap is 20 Hz; 112 rounds to 120, entry 24,
    // index 2.
    const int s = (table[i] - table[i - 1]) * 5;
    const int t = RoundToStep(f, s) / 5;
    for (int j = 0; j <= last - 1; ++j)
        if (table[j] == t)
            return j;
    return 0;
}

int LcfEntry(std::span<const std::uint8_t> table, int index)
{
    return index >= 0 && index < int(table.size()) ? table[size_t(index)] : 0;
}

QString LcfText(int entry, const QString& unit)
{
    return entry == 0 ? QStringLiteral("OFF") : QString::number(entry * 5) + unit;
}

bool picturesCopyExactly(const QPainter& p)
{
    const QTransform& device = p.deviceTransform();
    return device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx())
        && device.dy() == std::floor(device.dy()) && p.opacity() == 1.0
        && p.compositionMode() == QPainter::CompositionMode_SourceOver && p.device()->devicePixelRatio() == 1.0;
}
