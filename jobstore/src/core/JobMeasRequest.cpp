#include "jobstore/core/JobMeasRequest.h"

#include "mathlib/zul_mathangles.h"

bool CJobMeasRequest::IsFace2() const { return math_is_face2(GetZenithAngle()); }
