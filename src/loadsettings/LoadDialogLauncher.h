#pragma once
// The program's launcher: the one place that builds the load dialog, over
// the frame services it is given and the program's own sequences.
#include "loadsettings/LoadLauncher.h"

class LoadSettingsFrame;

class LoadDialogLauncher final : public LoadLauncher {
public:
    explicit LoadDialogLauncher(LoadSettingsFrame& frame) : m_frame(frame) {}
    bool RunLoad(QWidget* parent, const Prepare& prepare) override;

private:
    LoadSettingsFrame& m_frame;
};
