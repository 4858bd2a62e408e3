// Horizontal elements between the math library and the exchange data, one at a time.
#pragma once

#include <memory>

class CIEFormat;
class CMathPlanAlignment;
class CMathAlignElement;
class CIEHorizontalAlignment;
class IIEAlignmentObjInterface;

// The elements of a job geometry appended to the exchange alignment, stations running on
// from the geometry's start station. 19; 1 when a fixed-azimuth arc or spiral goes to a
// format that forbids it; -4 for a spiral between two radii in a format without compound
// spirals (the later finding wins); -1 without geometry, alignment or any element.
int ExportHorizontalGeometry(const CIEFormat* format, const CMathPlanAlignment* geometry,
                             CIEHorizontalAlignment* alignment);
// One exchange element as a math-library element; `first` for the first element of an
// alignment, which always gets a start direction. False when no element can be made.
bool MakeMathElement(IIEAlignmentObjInterface& exchange, std::unique_ptr<CMathAlignElement>& out, bool first);
