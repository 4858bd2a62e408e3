// The window system stand-in: one header for everything it offers.
#pragma once

#include "win32ce/wce_types.h"
#include "win32ce/wce_consts.h"
#include "win32ce/wce_api.h"
#include "win32ce/wce_host.h"
#include "win32ce/wce_gdi.h"
