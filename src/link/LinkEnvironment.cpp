#include "link/LinkEnvironment.h"

#include "model/ModelEnvironment.h"

LinkEnvironment::LinkEnvironment()
    : online([] { return modelEnvironment().online(); }),
      loadingSettings([] { return modelEnvironment().loadingSettings(); })
{
}

LinkEnvironment& linkEnvironment()
{
    static LinkEnvironment environment;
    return environment;
}
