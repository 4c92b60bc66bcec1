#pragma once
// The "GP/CH [frequency]" text of an adviser channel, as step 8 and both
// channel summaries show it.
#include <QString>

class CpaPresetDatabase;
struct CpaFormatRow;

// Group text: a custom group's own name, else the preset group's name at the
// row's GROUP_INDEX. Channel text: the name between the configured header
// and delimiter when the row asks for it.
QString CpaGroupText(const CpaPresetDatabase& presets, const CpaFormatRow& row);
QString CpaChannelText(const CpaFormatRow& row);
QString CpaGpChText(const CpaPresetDatabase& presets, const CpaFormatRow& row);
