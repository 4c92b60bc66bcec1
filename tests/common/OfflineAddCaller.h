#pragma once
// The add dialog's part in a registration for fixtures that register devices
// offline, where no add check runs and no limit is reached.
#include "devices/DeviceRegistration.h"

struct OfflineAddCaller : OperatorAddCaller {
    void CloseAsCancelled() override {}
    void RunAddCheck(std::uint32_t, const BaseUnitRecord*) override {}
};
