/*
 * Defines the controls' log category; by default only warnings and worse pass.
 */
#include "controls/ControlsLog.h"

Q_LOGGING_CATEGORY(lcControls, "dez.controls", QtWarningMsg)
