/*
 * Holds the one shared environment, built on first use with offline defaults.
 */
#include "link/LinkEnvironment.h"

LinkEnvironment::LinkEnvironment()
    : online([] { return false; }),
      loadingSettings([] { return false; })
{
}

LinkEnvironment& linkEnvironment()
{
    static LinkEnvironment environment;
    return environment;
}
