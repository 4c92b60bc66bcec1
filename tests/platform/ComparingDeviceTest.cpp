/*
 * Checks a write-only device that compares what is written to it with an original device instead
 * of storing it. The verdict from matches is asked for after the last write, and is true only if
 * the bytes and the total length agree.
 */
#include "platform/ComparingDevice.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Written in pieces larger and smaller than the device's own chunk.
bool compare(QByteArray original, const QList<QByteArray>& pieces)
{
    QBuffer file(&original);
    file.open(QIODevice::ReadOnly);
    ComparingDevice device(&file);
    device.open(QIODevice::WriteOnly);
    // A mismatch must not show up as a short write, but a short write would also return false
    // here.
    for (const QByteArray& piece : pieces)
        if (device.write(piece) != piece.size())
            return false;
    return device.matches();
}

} // namespace

TEST(ComparingDevice, MatchesOnlyTheSameBytesWholly)
{
    QByteArray big(200000, 'x');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    QByteArray changed = big;
    changed[150000] = char(changed[150000] + 1);
    const struct {
        const char* name;
        QByteArray original;
        QList<QByteArray> pieces;
        bool matches;
    } cases[] = {
        {"same, one piece", big, {big}, true},
        {"same, in pieces", big, {big.left(10), big.mid(10, 100000), big.mid(100010)}, true},
        {"one byte differs far in", big, {changed}, false},
        {"written shorter", big, {big.left(big.size() - 1)}, false},
        {"written longer", big, {big, QByteArray("!")}, false},
        {"both empty", QByteArray(), {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare(c.original, c.pieces), c.matches) << c.name;
}

TEST(ComparingDevice, WithoutAnOriginalNothingMatches)
{
    ComparingDevice device(nullptr);
    device.open(QIODevice::WriteOnly);
    // The write is still accepted in full; only the verdict tells that there was nothing to
    // compare with.
    EXPECT_EQ(device.write("abc", 3), 3);
    EXPECT_FALSE(device.matches());
}
