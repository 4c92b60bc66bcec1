#pragma once
// What the property window passes on when one of its settings changed:
// offline, the panes are refilled and the device list, status viewer,
// simple status viewer, RF chart and property list are told; a new GP/CH
// or transmitter type reaches the transmitter views and the channel pages.
#include "devconfig/PropertyWindowContext.h"

#include <cstdint>

class CQKVProPertyDlg;
class PropertyWindowTarget;

class PropertyChangeRelay {
public:
    PropertyChangeRelay(const PropertyWindowContext& context, const PropertyWindowTarget& target,
                        CQKVProPertyDlg& window);

    // `w` the channel (1, 2) or 0 for the receiver; `k` the change code.
    void OnOfflineSettingChanged(int w, int k);
    void OnGpChChanged(std::uint32_t address, std::int32_t channelId);
    void OnTransmitterTypeChanged(int channel);

private:
    void sendChannelStatus(std::int32_t id);
    void sendGpChToStatus(std::int32_t id);

    const PropertyWindowContext& m_context;
    const PropertyWindowTarget& m_target;
    CQKVProPertyDlg& m_window;
};
