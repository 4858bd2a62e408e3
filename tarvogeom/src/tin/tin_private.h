// Names shared by the TIN sources only.
#pragma once

inline constexpr const char* kTinSignature = "Orvane TN3";
// Source name of the TIN's failed-check reports.
inline constexpr const char* kGeoTIN = "GeoTIN";
