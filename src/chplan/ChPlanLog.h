#pragma once
// The channel-plan adviser's diagnostics (scans aborted, and why),
// off by default: QT_LOGGING_RULES="dez.chplan=true". No setting value is logged.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcChPlan)
