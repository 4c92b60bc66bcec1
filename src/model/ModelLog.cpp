/*
 * Defines the model's logging category, with warnings as its default threshold.
 */
#include "model/ModelLog.h"

Q_LOGGING_CATEGORY(lcModel, "dez.model", QtWarningMsg)
