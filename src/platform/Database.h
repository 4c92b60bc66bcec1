#pragma once
// The database facade: connection, record set and error (see each header).
#include "platform/DatabaseConnection.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseRecordSet.h"
