#pragma once
// The file readers' diagnostics (settings files refused, and why), off by
// default: QT_LOGGING_RULES="dez.files=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFiles)
