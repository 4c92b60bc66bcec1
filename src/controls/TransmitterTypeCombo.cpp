/*
 * The drop-down gets exactly one entry, and its name is looked up once, so keptText and the
 * selected item agree.
 */
#include "controls/TransmitterTypeCombo.h"

#include "model/TransmitterTypes.h"

#include <QComboBox>

void FillTransmitterTypeCombo(const ChannelRecord& channel, const CDataManager& manager, QComboBox& combo,
                              QString& keptText)
{
    combo.clear();
    keptText = TransmitterTypeName(channel, manager);
    combo.addItem(keptText);
    combo.setCurrentIndex(0);
}
