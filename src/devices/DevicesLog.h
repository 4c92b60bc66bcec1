#pragma once
// The device procedures' diagnostics (failed devices, requests past the
// guard), off by default: QT_LOGGING_RULES="dez.devices.debug=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDevices)
