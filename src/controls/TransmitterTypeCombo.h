#pragma once
// The transmitter-type drop-down of the property windows.
#include <QString>

class CDataManager;
class QComboBox;
struct ChannelRecord;

// Empties the combo box, adds the channel's type name, selects it and keeps its text.
void FillTransmitterTypeCombo(const ChannelRecord& channel, const CDataManager& manager, QComboBox& combo,
                              QString& keptText);
