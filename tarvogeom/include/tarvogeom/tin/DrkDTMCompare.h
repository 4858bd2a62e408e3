// Volumes between two TIN surfaces for other libraries, looked up by name in the loaded
// library. The percentage and the terminate request are shared with the caller's other
// thread while a call runs.
#pragma once

#include <atomic>

#include "baseutil/zul_string.h"

class OrvaneTIN;
class CGeoProgressCtrl;

extern "C" {

// The exact crossing of the two triangulations: the volume where the first lies below the
// second, where it lies above, the common plan area and the area of the difference
// surface. 1 on success; the outputs are written only then.
int Drk_DTMCompare(OrvaneTIN* first, OrvaneTIN* second, double* belowVolume, double* aboveVolume, double* planArea,
                   double* differenceArea, bool makeDifference, OrvaneTIN* difference,
                   zul_text::CZulStringT<wchar_t>* differenceName, std::atomic<int>* percentage,
                   std::atomic<bool>* terminate);

// The cut and fill volumes and the plan and surface areas of the cut/fill surface between
// the design and the existing surface. 1 on success; the outputs are written only then.
int Drk_DTMCutFillCompare(OrvaneTIN* design, OrvaneTIN* existing, double* cutVolume, double* fillVolume,
                          double* planArea, double* surfaceArea, CGeoProgressCtrl* progress);
}

using Drk_DTMCompareFn = decltype(&Drk_DTMCompare);
using Drk_DTMCutFillCompareFn = decltype(&Drk_DTMCutFillCompare);
