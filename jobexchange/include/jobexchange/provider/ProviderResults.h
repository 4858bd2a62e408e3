// Conversions between the job's codes and the exchange data's codes that the provider's
// kinds share.
#pragma once

#include "baseutil/zul_string.h"

using zul_text::CZulString;

// The converter's coordinate-system kind as the dataset numbers it (5 for an unknown kind).
int toIECoordinateKind(int kind);
// The job's distance unit as the dataset numbers it.
int toIEDistanceUnit(int unit);
// The job options' angle unit as the dataset numbers it.
int toIEAngleUnit(int unit);
// The job store's name of the default layer.
bool isDefaultLayerName(const CZulString& name);
