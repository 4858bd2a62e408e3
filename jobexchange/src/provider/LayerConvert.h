// Layer and draw-style values between the job and the exchange data.
#pragma once

#include "baseutil/zul_string.h"

class CIELayer;
struct TLayerData;
struct TLayerRecord;

// Plot-style values of the job: by layer and unset (the width has its own two).
constexpr int kStyleByLayer = -2;
constexpr int kStyleUnset = -1;
constexpr int kWidthByLayer = 254;
constexpr int kWidthUnset = 255;

// Exchange colours arrive in the job with white stored as 0.
inline int StoredColor(unsigned color) { return color == 0xFFFFFF ? 0 : static_cast<int>(color); }
// Points, lines, roads or background images on the layer.
bool LayerHoldsObjects(const TLayerRecord& record);

// Avoidance zones are numbered differently on the two sides (above and below, outside
// swapped); the mapping is its own inverse. Other zones give 0.
int MapAvoidanceZone(int zone);
// Modes 0 to 2 are the same on both sides; others give 0.
int AvoidanceModeBothWays(int mode);
// Line widths of the job are 1 to 5.
int ClampLineWidth(int width);
// The job layer record of an exchange layer; false without a layer. With fileName the name
// is made usable as a file name (background images are stored under it).
bool ConvertExchangeLayer(const CIELayer* layer, TLayerData& out, bool fileName);

struct TPlotStyle;
class CIEDrawPropertiesPoint;
class CIEDrawPropertiesLine;
class CIEDrawPropertiesArea;
// Draw properties of a job plot-style group: -2 (254 for the width) marks a value by layer,
// -1 (255) leaves it unset, any other value is set. The caller owns the result.
CIEDrawPropertiesPoint* MakePointDrawProperties(const TPlotStyle& style);
CIEDrawPropertiesLine* MakeLineDrawProperties(const TPlotStyle& style);
CIEDrawPropertiesArea* MakeAreaDrawProperties(const TPlotStyle& style);
