// What the style defaults ask of the controller and the running edition.
#pragma once

#include "corekit/zul_controller.h"
#include "corekit/zul_edition.h"

namespace zul_styles {
// Targets that reflect the beam back: a prism (0) or a reflective sheet (4).
inline bool IsReflectiveTarget(int targetKind) { return targetKind == 0 || targetKind == 4; }
} // namespace zul_styles
