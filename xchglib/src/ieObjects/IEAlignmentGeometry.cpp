#include "xchglib/ieObjects/IEAlignmentGeometry.h"

#include "IEIndex.h"
#include "IEOwned.h"
#include "baseutil/zul_trace.h"

namespace {

// Geometry checks are reported under the parts dictionary, as the device did.
const char kSource[] = "IEAlignmentPartsDictionary";

const wchar_t* const kSpiralTypeNames[] = {
    L"biquadratic", L"bloss", L"clothoid", L"cosine", L"cubic",
    L"sinusoid", L"revBiquadratic", L"revBloss", L"revCosine", L"revSinusoid",
};
constexpr int kClothoid = 2;

template <class List, class T>
bool Insert(List& list, int index, T* item)
{
    if (!item || index < 0 || index > static_cast<int>(list.size())) return false;
    list.emplace(list.begin() + index, item);
    return true;
}

} // namespace

template <int Points, int Values>
CIEPosition2D* TIEPlanElement<Points, Values>::GetPoint(int index)
{
    if (index < 0 || index >= Points) {
        zul_AssertFailed(kSource, __LINE__, L"point index outside the element");
        return &m_points[0];
    }
    return &m_points[index];
}

template <int Points, int Values>
void TIEPlanElement<Points, Values>::SetPoint(int index, const CIEPosition2D& point)
{
    if (index < 0 || index >= Points) return;
    m_points[index].x = point.x;
    m_points[index].y = point.y;
}

template <int Points, int Values>
void TIEPlanElement<Points, Values>::SetValue(int index, double value)
{
    StoreAt(m_values, index, value);
}

template <int Points, int Values>
double TIEPlanElement<Points, Values>::GetValue(int index) const
{
    return ValueAt(m_values, index);
}

template class TIEPlanElement<2, 4>;
template class TIEPlanElement<4, 7>;
template class TIEPlanElement<3, 8>;
template class TIEPlanElement<1, 3>;

void CIELine::SetValue(int index, double value)
{
    TIEPlanElement::SetValue(index, value);
    if (index == 0) m_directionSet = 1;
}

CZulString& CIESpiral::GetSpiralTypeName(CZulString& out) const
{
    const bool named = m_spiralType >= 0 && m_spiralType < static_cast<int>(std::size(kSpiralTypeNames));
    out = kSpiralTypeNames[named ? m_spiralType : kClothoid];
    return out;
}

void CIEIntersectionPoint::SetLine(CIELine* line) { ReplaceOwned(m_line, line); }
void CIEIntersectionPoint::SetEntrySpiral(CIESpiral* spiral) { ReplaceOwned(m_entry, spiral); }
void CIEIntersectionPoint::SetCurve(CIECurve* curve) { ReplaceOwned(m_curve, curve); }
void CIEIntersectionPoint::SetExitSpiral(CIESpiral* spiral) { ReplaceOwned(m_exit, spiral); }

bool CIEHorizontalAlignment::AddElement(IIEAlignmentObjInterface* element)
{
    return Insert(m_elements, GetElementCount(), element);
}

bool CIEHorizontalAlignment::InsertElement(int index, IIEAlignmentObjInterface* element)
{
    return Insert(m_elements, index, element);
}

bool CIEHorizontalAlignment::RemoveElement(int index)
{
    if (!ValidIndex(m_elements, index)) return false;
    m_elements[static_cast<size_t>(index)].release();
    m_elements.erase(m_elements.begin() + index);
    return true;
}

IIEAlignmentObjInterface* CIEHorizontalAlignment::GetElement(int index) const
{
    return ItemAt(m_elements, index);
}

void CIELongSection::SetValue(int index, double value) { StoreAt(m_values, index, value); }
double CIELongSection::GetValue(int index) const { return ValueAt(m_values, index); }

void CIEVerticalElement::SetValue(int index, double value) { StoreAt(m_values, index, value); }

double CIEVerticalElement::GetValue(int index) const
{
    if (index == kEndGrade && m_type == 0) zul_AssertFailed(kSource, __LINE__, L"end grade of a straight grade");
    return ValueAt(m_values, index);
}

bool CIEVerticalAlignment::AddElement(CIELongSection* section)
{
    return Insert(m_sections, GetElementCount(), section);
}

CIELongSection* CIEVerticalAlignment::GetElement(int index) const { return ItemAt(m_sections, index); }

CIELongSection* CIEVerticalAlignment::FindLongSection(double station) const
{
    for (const auto& section : m_sections)
        if (section->GetValue(0) == station) return section.get();
    return nullptr;
}

bool CIEVerticalAlignment::AddVerticalElement(CIEVerticalElement* element)
{
    return Insert(m_elements, GetVerticalElementCount(), element);
}

CIEVerticalElement* CIEVerticalAlignment::GetVerticalElement(int index) const { return ItemAt(m_elements, index); }
