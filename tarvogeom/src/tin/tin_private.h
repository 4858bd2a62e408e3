// Names shared by the TIN sources only.
#pragma once

inline constexpr const char* kTinSignature = "Orvane TN3";
// Source name of the TIN's failed-check reports.
inline constexpr const char* kGeoTIN = "GeoTIN";
inline constexpr const char* kCutFillSignature = "Orvane CF3";

// The internal name (33 wide characters with the terminator) of a surface file with the
// TN3 layout under the given signature; 0 when it cannot be read or is signed otherwise.
int geotin_GetSignedInternalName(const wchar_t* path, const char* signature, wchar_t* name);
