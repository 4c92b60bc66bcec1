#include "loadsettings/LoadDialogLauncher.h"

#include "loadsettings/LoadSettings.h"
#include "platform/ModalSeam.h"

bool LoadDialogLauncher::RunLoad(QWidget* parent, const Prepare& prepare)
{
    // Each run gets fresh sequences: their state lasts one run.
    CLoadSettings load(m_frame, DefaultLoadSequences(), parent);
    if (prepare)
        prepare(load.run());
    platform::ModalSeam::exec(load);
    return load.run().GoesOnline();
}
