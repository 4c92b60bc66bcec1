/*
 * Tests how a receiver's raw spectrum reply becomes points of frequency and level. Bytes are built
 * by hand, decoded into header fields and levels, cut to a last usable index, and then placed on
 * frequencies taken either from the channel plan or from a start frequency plus a fixed step. No
 * device or wizard is involved; the frequency sources are plain lambdas.
 */
#include "chplan/SpectrumReply.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> reply(quint8 band, quint16 start, quint16 last, std::vector<std::uint8_t> levels)
{
    // The header takes 13 bytes, and the levels follow from byte 13 on.
    std::vector<std::uint8_t> r(13, 0);
    r[7] = band;
    r[8] = 2;
    r[9] = static_cast<std::uint8_t>(start >> 8);
    r[10] = static_cast<std::uint8_t>(start);
    r[11] = static_cast<std::uint8_t>(last >> 8);
    r[12] = static_cast<std::uint8_t>(last);
    r.insert(r.end(), levels.begin(), levels.end());
    return r;
}

SpectrumPointSource startAt(quint32 kHz)
{
    // Only the group start is given; the empty second function leaves every point to the raster.
    return {[kHz](quint8, quint8) { return kHz; }, {}};
}

} // namespace

TEST(SpectrumReply, HeaderFieldsAreBigEndian)
{
    const auto bytes = reply(0x21, 0x0102, 0x0304, {9, 8});
    const auto r = DecodeSpectrumReply(bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->bandCode, 0x21);
    EXPECT_EQ(r->group, 2);
    EXPECT_EQ(r->startChannel, 0x0102);
    EXPECT_EQ(r->lastIndex, 0x0304);
    EXPECT_EQ(r->levels.size(), 2u);
    // Twelve bytes are one short of the header, so nothing is decoded.
    EXPECT_FALSE(DecodeSpectrumReply(std::span(bytes).first(12)));
}

TEST(SpectrumReply, LastIndexLimits)
{
    struct Case {
        quint8 band;
        int interval;
        quint16 last;
        size_t levels;
        int requested;
        int expected;
    };
    // A request of -1 sets no limit. A request of 10 is a count, so the last index is 9. Band 0x6D
    // stops at 29 with 125 kHz and at 153 with 25 kHz, while band 0x03 stops at 29 even when 25 is
    // passed.
    const Case cases[] = {
        {0x6D, 125, 200, 300, -1, 29},  {0x6D, 25, 200, 300, -1, 153}, {0x03, 25, 200, 300, -1, 29},
        {0x21, 25, 200, 300, -1, 200},  {0x21, 25, 500, 4, -1, 3},     // clamped to what arrived
        {0x21, 25, 500, 300, 10, 9},    {0x21, 25, 5, 0, -1, -1},      // nothing arrived
    };
    for (const Case& c : cases) {
        const auto bytes = reply(c.band, 0, c.last, std::vector<std::uint8_t>(c.levels, 1));
        EXPECT_EQ(SpectrumLastIndex(*DecodeSpectrumReply(bytes), c.band, c.interval, c.requested), c.expected)
            << int(c.band) << " " << c.last;
    }
    // These band codes turn a 25 kHz interval into 125; 0x21 keeps what it was given.
    for (quint8 wide : {0x41, 0x42, 0x44, 0x48, 0x03})
        EXPECT_EQ(SpectrumInterval(wide, 25), 125);
    EXPECT_EQ(SpectrumInterval(0x21, 25), 25);
}

TEST(SpectrumReply, PointsFromTheWindowPlanAndRaster)
{
    // The reply's own band 0x99 differs from the window's 0x21 on purpose, so askedBand tells
    // which one was used. Its last index 600 is far beyond the five levels, which leaves five
    // points.
    const auto bytes = reply(0x99, 0, 600, {0, 30, 0, 40, 50});
    const SpectrumReply r = *DecodeSpectrumReply(bytes);
    const SpectrumScanWindow window{0x21, 2, -1};
    // Raster: base + i x interval; the window's band and group are asked.
    quint8 askedBand = 0;
    SpectrumPointSource raster{[&](quint8 band, quint8) {
                                   askedBand = band;
                                   return 470000u;
                               },
                               {}};
    auto points = SpectrumReplyPoints(r, window, 25, raster);
    EXPECT_EQ(askedBand, 0x21);
    // Level 0 is a point too: whether it counts is the reader's rule.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0].kHz, 470000u);
    EXPECT_EQ(points[0].level, 0);
    EXPECT_EQ(points[1].kHz, 470025u);
    EXPECT_EQ(points[4].kHz, 470100u);
    EXPECT_EQ(points[4].level, 50);

    // The plan's channel frequency wins, rounded to the kHz.
    SpectrumPointSource plan = startAt(470000);
    plan.channelMHz = [](quint8, quint8, int i) { return i == 3 ? 512.05 : 0.0; };
    points = SpectrumReplyPoints(r, window, 25, plan);
    EXPECT_EQ(points[3].kHz, 512050u);

    // No start frequency, or start channel 255: nothing.
    EXPECT_TRUE(SpectrumReplyPoints(r, window, 25, startAt(0)).empty());
    // The start frequency is valid here, so only start channel 255 can empty the result.
    const auto ignored = reply(0x21, 255, 3, {1, 1, 1, 1});
    EXPECT_TRUE(SpectrumReplyPoints(*DecodeSpectrumReply(ignored), window, 25, startAt(470000)).empty());
}
