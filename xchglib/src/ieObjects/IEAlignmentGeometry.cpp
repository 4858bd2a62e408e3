#include "xchglib/ieObjects/IEAlignmentGeometry.h"

#include "IEIndex.h"
#include "IEOwned.h"
#include "baseutil/zul_trace.h"
#include "mathlib/zul_mathalign.h"

#include <cmath>
#include <new>

namespace {

// Geometry checks are reported under the parts dictionary, as the device did.
const char kSource[] = "IEAlignmentPartsDictionary";

const wchar_t* const kSpiralTypeNames[] = {
    L"biquadratic", L"bloss",          L"clothoid", L"cosine",    L"cubic",
    L"sinusoid",    L"revBiquadratic", L"revBloss", L"revCosine", L"revSinusoid",
};
constexpr int kClothoid = 2;

// Value indexes of the start and end stations.
constexpr int kLineStations = 2;
constexpr int kTurningStations = 4;

// The caller's element back in its construction state, or a new one; null when
// the geometry has no end point or nothing could be made, the caller's element
// then untouched. Point 0 and the stations are filled.
template <class Element>
Element* StartFrom(const CMathAlignElement& geometry, double startStation, double endStation, int stationIndex,
                   Element*& element, double& endNorth, double& endEast) {
    if (!geometry.Solve(endNorth, endEast)) {
        zul_AssertFailed(kSource, __LINE__, L"plan element without geometry");
        return nullptr;
    }
    if (element) {
        *element = Element();
    } else {
        element = new (std::nothrow) Element();
        if (!element) return nullptr;
    }
    element->SetPoint(0, geometry.GetStartEast(), geometry.GetStartNorth());
    element->SetValue(stationIndex, startStation);
    element->SetValue(stationIndex + 1, endStation);
    return element;
}

template <class Element>
void SetPI(const CMathAlignElement& geometry, int index, Element& element) {
    double north, east;
    if (geometry.GetPI(north, east)) element.SetPoint(index, east, north);
}

// Radius without its sense, which the clockwise flag carries; 0 for a straight end.
double RadiusValue(double signedRadius) { return std::isnan(signedRadius) ? 0.0 : std::fabs(signedRadius); }

template <class List, class T>
bool Insert(List& list, int index, T* item) {
    if (!item || index < 0 || index > static_cast<int>(list.size())) return false;
    list.emplace(list.begin() + index, item);
    return true;
}

} // namespace

template <int Points, int Values>
CIEPosition2D* TIEPlanElement<Points, Values>::GetPoint(int index) {
    if (index < 0 || index >= Points) {
        zul_AssertFailed(kSource, __LINE__, L"point index outside the element");
        return &m_points[0];
    }
    return &m_points[index];
}

template <int Points, int Values>
void TIEPlanElement<Points, Values>::SetPoint(int index, const CIEPosition2D& point) {
    if (index < 0 || index >= Points) return;
    m_points[index].x = point.x;
    m_points[index].y = point.y;
}

template <int Points, int Values>
void TIEPlanElement<Points, Values>::SetValue(int index, double value) {
    StoreAt(m_values, index, value);
}

template <int Points, int Values>
double TIEPlanElement<Points, Values>::GetValue(int index) const {
    return ValueAt(m_values, index);
}

template class TIEPlanElement<2, 4>;
template class TIEPlanElement<4, 7>;
template class TIEPlanElement<3, 8>;
template class TIEPlanElement<1, 3>;

void CIELine::SetValue(int index, double value) {
    TIEPlanElement::SetValue(index, value);
    if (index == 0) m_directionSet = 1;
}

bool CIELine::FromGeometry(const CMathAlntHeSegment& geometry, double startStation, double endStation, CIELine*& line) {
    double endNorth, endEast;
    CIELine* out = StartFrom(geometry, startStation, endStation, kLineStations, line, endNorth, endEast);
    if (!out) return false;
    out->SetPoint(1, endEast, endNorth);
    out->SetValue(0, geometry.GetStartDirection().Degrees());
    out->SetValue(1, geometry.GetLength());
    return true;
}

bool CIECurve::FromGeometry(const CMathAlntHeArc& geometry, double startStation, double endStation, CIECurve*& curve) {
    double endNorth, endEast, centreNorth, centreEast;
    CIECurve* out = StartFrom(geometry, startStation, endStation, kTurningStations, curve, endNorth, endEast);
    if (!out) return false;
    out->SetCurveType(0);
    SetPI(geometry, 3, *out);
    out->SetPoint(2, endEast, endNorth);
    out->SetValue(0, geometry.GetLength());
    out->SetValue(1, RadiusValue(geometry.GetRadius()));
    out->SetRotationClockwise(geometry.GetRadius() > 0.0 ? 1 : 0);
    out->SetValue(2, geometry.GetEndDirection().Degrees());
    out->SetValue(3, geometry.GetStartDirection().Degrees());
    // The arc's own turn: the plain difference of the two directions is a turn
    // off when the arc crosses north.
    out->SetValue(6, geometry.GetDeflection());
    if (geometry.GetCentre(centreNorth, centreEast)) out->SetPoint(1, centreEast, centreNorth);
    return true;
}

bool CIESpiral::FromGeometry(const CMathAlntHeSpiral& geometry, double startStation, double endStation,
                             CIESpiral*& spiral) {
    double endNorth, endEast;
    CIESpiral* out = StartFrom(geometry, startStation, endStation, kTurningStations, spiral, endNorth, endEast);
    if (!out) return false;
    out->SetSpiralType(kClothoid);
    SetPI(geometry, 2, *out);
    out->SetPoint(1, endEast, endNorth);
    out->SetValue(0, geometry.GetLength());
    out->SetRotationClockwise(geometry.IsClockwise() ? 1 : 0);
    out->SetValue(1, RadiusValue(geometry.GetStartRadius()));
    out->SetValue(6, RadiusValue(geometry.GetEndRadius()));
    out->SetValue(2, geometry.GetEndDirection().Degrees());
    out->SetValue(3, geometry.GetStartDirection().Degrees());
    out->SetValue(7, geometry.GetParameter());
    return true;
}

CZulString& CIESpiral::GetSpiralTypeName(CZulString& out) const {
    const bool named = m_spiralType >= 0 && m_spiralType < static_cast<int>(std::size(kSpiralTypeNames));
    out = kSpiralTypeNames[named ? m_spiralType : kClothoid];
    return out;
}

void CIEIntersectionPoint::SetLine(CIELine* line) { ReplaceOwned(m_line, line); }
void CIEIntersectionPoint::SetEntrySpiral(CIESpiral* spiral) { ReplaceOwned(m_entry, spiral); }
void CIEIntersectionPoint::SetCurve(CIECurve* curve) { ReplaceOwned(m_curve, curve); }
void CIEIntersectionPoint::SetExitSpiral(CIESpiral* spiral) { ReplaceOwned(m_exit, spiral); }

bool CIEHorizontalAlignment::AddElement(IIEAlignmentObjInterface* element) {
    return Insert(m_elements, GetElementCount(), element);
}

bool CIEHorizontalAlignment::InsertElement(int index, IIEAlignmentObjInterface* element) {
    return Insert(m_elements, index, element);
}

bool CIEHorizontalAlignment::RemoveElement(int index) {
    if (!ValidIndex(m_elements, index)) return false;
    m_elements[static_cast<size_t>(index)].release();
    m_elements.erase(m_elements.begin() + index);
    return true;
}

IIEAlignmentObjInterface* CIEHorizontalAlignment::GetElement(int index) const { return ItemAt(m_elements, index); }

void CIELongSection::SetValue(int index, double value) { StoreAt(m_values, index, value); }
double CIELongSection::GetValue(int index) const { return ValueAt(m_values, index); }

void CIEVerticalElement::SetValue(int index, double value) { StoreAt(m_values, index, value); }

double CIEVerticalElement::GetValue(int index) const {
    if (index == kEndGrade && m_type == 0) zul_AssertFailed(kSource, __LINE__, L"end grade of a straight grade");
    return ValueAt(m_values, index);
}

bool CIEVerticalAlignment::AddElement(CIELongSection* section) {
    return Insert(m_sections, GetElementCount(), section);
}

CIELongSection* CIEVerticalAlignment::GetElement(int index) const { return ItemAt(m_sections, index); }

CIELongSection* CIEVerticalAlignment::FindLongSection(double station) const {
    for (const auto& section : m_sections)
        if (section->GetValue(0) == station) return section.get();
    return nullptr;
}

bool CIEVerticalAlignment::AddVerticalElement(CIEVerticalElement* element) {
    return Insert(m_elements, GetVerticalElementCount(), element);
}

CIEVerticalElement* CIEVerticalAlignment::GetVerticalElement(int index) const { return ItemAt(m_elements, index); }
