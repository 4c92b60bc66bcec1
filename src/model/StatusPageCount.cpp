/*
 * Defines the program-wide count of status pages, which starts at seven.
 */
#include "model/StatusPageCount.h"

int g_statusPageCount = kDefaultStatusPageCount;
