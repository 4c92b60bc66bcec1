#pragma once
// The platform layer's diagnostics (files not saved, the program's debug
// strings), off by default: QT_LOGGING_RULES="dez.platform=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
