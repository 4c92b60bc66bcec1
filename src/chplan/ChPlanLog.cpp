/*
 * Defines the logging category; messages below warning level start disabled.
 */
#include "chplan/ChPlanLog.h"

Q_LOGGING_CATEGORY(lcChPlan, "dez.chplan", QtWarningMsg)
