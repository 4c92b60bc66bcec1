/*
 * Defines the configuration log category; messages below warning level stay off by default.
 */
#include "config/ConfigLog.h"

Q_LOGGING_CATEGORY(lcConfig, "dez.config", QtWarningMsg)
