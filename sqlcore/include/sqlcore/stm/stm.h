// The binary stream serialisation in one include.
#pragma once

#include "sqlcore/stm/stm_containers.h"
#include "sqlcore/stm/stm_fields.h"
#include "sqlcore/stm/stm_pack.h"
#include "sqlcore/stm/stm_serial.h"
#include "sqlcore/stm/stm_stream.h"
