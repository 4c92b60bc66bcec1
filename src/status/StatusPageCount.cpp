/*
 * Holds the shared status page count, starting at its default.
 */
#include "status/StatusPageCount.h"

int g_statusPageCount = kDefaultStatusPageCount;
