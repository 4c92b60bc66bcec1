#include "loadsettings/LoadDialogLauncher.h"

#include "loadsettings/LoadSettings.h"

bool LoadDialogLauncher::RunLoad(QWidget* parent, const Prepare& prepare)
{
    // Each run gets fresh sequences: their state lasts one run.
    CLoadSettings load(m_frame, DefaultLoadSequences(), parent);
    if (prepare)
        prepare(load.run());
    load.Run();
    return load.run().GoesOnline();
}
