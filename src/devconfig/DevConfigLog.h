#pragma once
// The device windows' diagnostics (how a pairing ended),
// off by default: QT_LOGGING_RULES="dez.devconfig=true". No setting value is logged.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDevConfig)
