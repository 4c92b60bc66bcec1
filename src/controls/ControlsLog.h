#pragma once
// The controls' diagnostics (settings that could not be saved, and why),
// off by default: QT_LOGGING_RULES="dez.controls=true". No setting value is logged.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcControls)
