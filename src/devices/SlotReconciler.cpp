/*
 * Compares a base unit's three slots as they were with those now reported and passes each
 * difference on to the device list, status viewer and RF chart. Each slot is handled as moved,
 * emptied or newly used, while the variant's switches choose the notices. The slots go in
 * ascending order, and `before` is altered on the way so that a receiver found in a later slot is
 * not handled twice.
 */
#include "devices/SlotReconciler.h"

#include "config/Config.h"
#include "controls/PaneMessages.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/SocketMessages.h"

SlotReconciler::SlotReconciler(DeviceFrame& frame, const CheckVariant& variant, RegistrationCaller& caller)
    : m_frame(frame), m_variant(variant), m_caller(caller)
{
}

bool SlotReconciler::Reconcile(const BaseUnitRecord& unit, BaseUnitRecord& before,
                               const std::function<bool()>& ended) const
{
    const SlotReconcile& tell = m_variant.reconcile;
    const platform::Handle deviceList = m_frame.GetDeviceListWnd();
    const platform::Handle recorder = m_frame.GetRecorderFormWnd();
    const auto removed = [&](std::uint32_t a) {
        platform::sendMessage(deviceList, linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove, a);
    };
    const auto preview = [&] {
        platform::sendMessage(recorder, WM_DISPLAY_SETTING_PREVIEW, 0, g_displaySettings.zuRadavOrevize);
    };
    const auto listChanged = [&] { platform::sendMessage(deviceList, WM_ZQ_LIST_CHANGED, 0, unit.address); };
    for (int i = 0; i < 3; ++i) {
        const bool usedBefore = before.slotUsed[i] != 0;
        const bool usedAfter = unit.slotUsed[i] != 0;
        const std::uint32_t was = before.slotAddresses[i];
        const std::uint32_t now = unit.slotAddresses[i];
        if (usedBefore && usedAfter) {
            if (was != now) {
                ChangeReceiverAddress(m_frame, was, now, m_variant.notifyRecorderOnMove);
                if (tell.listChangedOnMove)
                    listChanged();
            }
        } else if (usedBefore) {
            removed(was);
            if (tell.rebuildTunersOnRemove)
                platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
            if (tell.previewOnRemove)
                preview();
            else
                platform::sendMessage(recorder, WM_RECORDER_DEVICES_CONNECTED);
        } else if (usedAfter) {
            // The receiver came from a later slot: that slot lets it go first.
            for (int j = i + 1; tell.releaseLaterSlot && j < 3; ++j) {
                // With receiver A moving from slot 2 to slot 0, turn 0 removes A, clears slot 2 in
                // `before` and registers A again. Turn 2 then finds the slot unused on both sides;
                // without the clearing it would remove the A just registered.
                if (before.slotUsed[j] && before.slotAddresses[j] == now) {
                    removed(now);
                    before.slotAddresses[j] = 0;
                    before.slotUsed[j] = 0;
                    preview();
                }
            }
            DeviceRegistration(m_frame, m_caller, m_variant.path).RegisterReceiver(now);
            // `ended` is empty by default and must be tested before the call. Returning here
            // leaves out the remaining slots and the closing notices.
            if (tell.stopWhenCancelled && ended && ended())
                return false;
            if (tell.listChangedOnRegister)
                listChanged();
        }
    }
    if (tell.listChangedAtEnd)
        listChanged();
    if (tell.restartMonitoring)
        platform::sendMessage(recorder, WM_RESTART_MONITORING);
    return true;
}
