// Every descriptor of the record database's tables.
#pragma once

#include "recdb/schema/entity_tables.h"
#include "recdb/schema/tables.h"
