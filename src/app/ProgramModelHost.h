#pragma once
// The program as the device model sees it: the configured region, the
// frame's modes and custom-plan flag, and the program's message box, which
// also shows the databases' errors.
// A receiver's link state keeps the model's answer (disconnected, no custom
// setting): the frame hands the model no view of the socket windows.
#include "model/ModelHost.h"

class ProgramModelHost final : public ModelHost {
public:
    int location() const override;
    bool online() const override;
    bool loadingSettings() const override;
    bool customPlanActive() const override;
    int messageBox(const QString& text, const QString& caption, int iconStyle, int buttonSet) const override;
    void databaseError(const platform::DatabaseError& error) const override;
};
