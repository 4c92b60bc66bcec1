#pragma once
// What a base unit's slot reconciliation tells the other windows.
struct SlotReconcile {
    bool listChangedOnMove = true;     // the device list, when a slot's receiver moved
    bool listChangedOnRegister = false; // ... and when a slot's receiver was registered
    bool listChangedAtEnd = true;
    bool rebuildTunersOnRemove = true; // the status viewer, when a slot was emptied
    bool previewOnRemove = true;       // the RF chart's preview; false: its devices-connected notice
    bool releaseLaterSlot = true;      // a receiver moved from a later slot is removed there first
    bool restartMonitoring = false;    // the RF chart at the end
    bool stopWhenCancelled = false;    // nothing more once a registration cancelled the run
};
