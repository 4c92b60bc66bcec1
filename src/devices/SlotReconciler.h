#pragma once
// Brings the device list, status viewer and RF chart up to date with a base
// unit's slots as reported against those it had: a moved receiver takes
// its new address, an emptied slot's receiver goes, a newly used slot's
// receiver is registered. The variant says which windows hear of what.
#include "devices/CheckVariant.h"
#include "model/DeviceRecords.h"

#include <functional>

class DeviceFrame;

class SlotReconciler {
public:
    SlotReconciler(DeviceFrame& frame, const CheckVariant& variant, RegistrationCaller& caller);

    // `before` is updated as slots are taken over. False when a registration
    // ended the caller's run (`ended`) and the variant stops there.
    bool Reconcile(const BaseUnitRecord& unit, BaseUnitRecord& before, const std::function<bool()>& ended = {}) const;

private:
    DeviceFrame& m_frame;
    const CheckVariant& m_variant;
    RegistrationCaller& m_caller;
};
