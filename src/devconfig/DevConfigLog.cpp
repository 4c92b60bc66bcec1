/*
 * Defines the logging category; by default it lets only warnings and worse through.
 */
#include "devconfig/DevConfigLog.h"

Q_LOGGING_CATEGORY(lcDevConfig, "dez.devconfig", QtWarningMsg)
