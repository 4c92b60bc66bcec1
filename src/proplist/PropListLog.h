#pragma once
// The property list's diagnostics (cell changes the devices did not apply),
// off by default: QT_LOGGING_RULES="dez.proplist=true". No setting value is logged.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPropList)
