#include "model/ModelLog.h"

Q_LOGGING_CATEGORY(lcModel, "dez.model", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFiles, "dez.files", QtInfoMsg)
