/*
 * Checks the text that CpaGpChText builds from one format row and the adviser's presets: group
 * text, slash, channel name, then the frequency in MHz with three decimals. A small builder makes
 * the rows, and one table of cases pairs them with the expected texts. The marks placed around a
 * channel name are program-wide globals, so the test borrows them and puts them back.
 */
#include "AdviserFixture.h"
#include "chplan/CpaGpChText.h"
#include "model/CpaRecords.h"

#include <gtest/gtest.h>

namespace {

CpaFormatRow channel(int presetType, int groupIndex, const char* groupName, int dispType, const char* name, float mhz)
{
    CpaFormatRow r;
    r.simukeCode = 1;
    r.bandCode = 11;
    r.bandIndex = 0;
    r.groupIndex = static_cast<quint8>(groupIndex);
    r.presetType = static_cast<quint8>(presetType);
    r.groupName = QString::fromLatin1(groupName);
    r.chNameDispType = static_cast<quint8>(dispType);
    r.channelName = QString::fromLatin1(name);
    r.frequency = mhz;
    return r;
}

} // namespace

TEST(GpChText, GroupFromPresetsOrOwnNameAndChannelNameDecoration)
{
    adviserfixture::Adviser a;
    // Visible marks make the decoration show: "7" with display type 1 becomes "<7>", with type 0
    // it stays "7".
    const QString header = g_channelNameHeader, delimiter = g_channelNameDelimiter;
    g_channelNameHeader = QStringLiteral("<");
    g_channelNameDelimiter = QStringLiteral(">");
    struct Case {
        CpaFormatRow row;
        const char* text;
    } cases[] = {
        // A preset channel takes the preset group's name at its GROUP_INDEX, not its own.
        {channel(0, 2, "ignored", 0, "1", 512.05f), "G2/1 [512.050MHz]"},
        {channel(1, 4, "Custom", 0, "7", 600.0f), "Custom/7 [600.000MHz]"},
        {channel(1, 4, "Custom", 1, "7", 470.025f), "Custom/<7> [470.025MHz]"},
        // A group the presets don't know gives an empty group text.
        {channel(0, 9, "ignored", 0, "3", 480.0f), "/3 [480.000MHz]"},
    };
    // EXPECT, not ASSERT: a failing case must still reach the lines that restore the globals.
    for (const Case& c : cases)
        EXPECT_EQ(CpaGpChText(a.presets, c.row), QString::fromLatin1(c.text)) << c.text;
    g_channelNameHeader = header;
    g_channelNameDelimiter = delimiter;
}
