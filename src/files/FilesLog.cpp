/*
 * Defines the logging category once, with messages below warning level switched off.
 */
#include "files/FilesLog.h"

Q_LOGGING_CATEGORY(lcFiles, "dez.files", QtWarningMsg)
