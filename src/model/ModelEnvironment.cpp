/*
 * Keeps the one set of readers that all callers share by reference.
 */
#include "model/ModelEnvironment.h"

ModelEnvironment& modelEnvironment()
{
    static ModelEnvironment environment;
    return environment;
}
