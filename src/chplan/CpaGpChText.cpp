/*
 * Builds the display text of a channel row from its group, its channel name and its frequency.
 */
#include "chplan/CpaGpChText.h"

#include "config/Config.h"
#include "model/CpaPresetDatabase.h"
#include "model/CpaRecords.h"

QString CpaGroupText(const CpaPresetDatabase& presets, const CpaFormatRow& row)
{
    if (row.presetType != 0)
        return row.groupName;
    return presets.GetGroupName(row.simukeCode, row.bandCode, row.bandIndex, row.groupIndex);
}

QString CpaChannelText(const CpaFormatRow& row)
{
    if (row.chNameDispType == 0)
        return row.channelName;
    return g_channelNameHeader + row.channelName + g_channelNameDelimiter;
}

// Group A, channel 1 at 606.5 gives A/1 [606.500MHz]. The texts are filled in by one arg call, so
// a percent sign in a name is not taken for a placeholder.
QString CpaGpChText(const CpaPresetDatabase& presets, const CpaFormatRow& row)
{
    return QStringLiteral("%1/%2 [%3MHz]")
        .arg(CpaGroupText(presets, row), CpaChannelText(row), QString::number(double(row.frequency), 'f', 3));
}
