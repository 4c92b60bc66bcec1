#pragma once
// The status panes' diagnostics (page names refused, and why),
// off by default: QT_LOGGING_RULES="dez.status=true". No setting value is logged.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStatus)
