// Point types of the job as the export sees them.
#pragma once

#include <cstdint>

// Bit n for job point type n: the measured types (4 to 15, 17, 19 to 24, 26, 27) and the
// entered ones (1, 2, 3, 16, 18).
constexpr std::uint32_t kMeasuredTypesMask = 0x0DFAFFF0;
constexpr std::uint32_t kEnteredTypesMask = 0x0005000E;

// The exchange station status of a point with that type mask: 0x08 measured or 0x04
// entered, 0x10 GNSS auto topo in their place, with 0x40 stake, 0x80 check, 0x20 control.
unsigned StationStatusFromPointTypes(std::uint32_t typeMask);
