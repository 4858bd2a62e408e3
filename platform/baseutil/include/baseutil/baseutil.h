// All public headers of the base utilities.
#pragma once

#include "baseutil/zul_core.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_format.h"
#include "baseutil/zul_ini.h"
#include "baseutil/zul_library.h"
#include "baseutil/zul_memory.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_registry.h"
#include "baseutil/zul_string.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"
#include "baseutil/zul_xml.h"
