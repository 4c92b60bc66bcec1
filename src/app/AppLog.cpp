/*
 * Defines lcApp with warnings and above enabled unless logging rules override.
 */
#include "app/AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "dez.app", QtWarningMsg)
