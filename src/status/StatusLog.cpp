/*
 * Defines the lcStatus logging category, which passes warnings and above by default.
 */
#include "status/StatusLog.h"

Q_LOGGING_CATEGORY(lcStatus, "dez.status", QtWarningMsg)
