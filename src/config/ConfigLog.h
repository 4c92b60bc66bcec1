#pragma once
// Configuration values refused, and why; the info lines are off unless
// enabled (QT_LOGGING_RULES="dez.config=true").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcConfig)
