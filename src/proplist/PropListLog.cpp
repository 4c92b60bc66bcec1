/*
 * Defines the log category that the property list's diagnostics are written to.
 */
#include "proplist/PropListLog.h"

Q_LOGGING_CATEGORY(lcPropList, "dez.proplist", QtWarningMsg)
