#include "xchglib/ieObjects/IEDrawProperties.h"

#include "baseutil/zul_trace.h"

namespace {

const char kSource[] = "IEDrawProperties";

const wchar_t* const kSymbolNames[] = {
    L"Dot",
    L"Filled Rect",
    L"Filled Diamond",
    L"Filled Circle",
    L"Filled Triangle",
    L"Rect",
    L"Diamond",
    L"Circle",
    L"Triangle",
    L"Cross",
    L"Tree",
    L"SmallCross",
    L"Upside Triangle",
    L"Filled Upside Triangle",
    L"XCross",
    L"None",
};
const wchar_t* const kLineTypeNames[] = {L"Solid", L"Dash", L"Dot", L"Dash Dot", L"Dash Dot Dot"};
const wchar_t* const kFillNames[] = {L"None", L"Solid", L"Grid", L"Checkered", L"Horz. Lines", L"Vert. Lines"};

template <size_t N>
void ValueToName(const wchar_t* const (&table)[N], int value, CZulString& name) {
    if (value >= 0 && static_cast<size_t>(value) < N) {
        name = table[value];
        return;
    }
    zul_AssertFailed(kSource, __LINE__, L"value outside the name table");
}

// First table entry equal without regard to case; a miss clears the set flag only.
template <size_t N>
bool SetByName(const wchar_t* const (&table)[N], const CZulString& name, TIEDrawValue<int>& property) {
    for (size_t i = 0; i < N; ++i) {
        if (name.CompareNoCase(table[i]) == 0) {
            property.Set(static_cast<int>(i));
            return true;
        }
    }
    property.set = false;
    return false;
}

template <size_t N>
bool GetName(const wchar_t* const (&table)[N], const TIEDrawValue<int>& property, CZulString& name) {
    if (property.set) ValueToName(table, property.value, name);
    return property.set;
}

} // namespace

IIEDrawProperties* IIEDrawProperties::Create(const CZulString& typeName) {
    if (typeName == L"Point") return new CIEDrawPropertiesPoint();
    if (typeName == L"Line") return new CIEDrawPropertiesLine();
    if (typeName == L"Area") return new CIEDrawPropertiesArea();
    return nullptr;
}

void CIEDrawPropertiesBase::CopyColorTo(IIEDrawProperties& target) const {
    IEColor color = 0;
    if (GetColor(color)) target.SetColor(color);
    if (IsColorByLayer()) target.SetColorByLayer();
}

IIEDrawProperties* CIEDrawPropertiesPoint::Clone() const {
    auto* copy = new CIEDrawPropertiesPoint();
    CopyColorTo(*copy);
    m_symbol.CloneInto(copy->m_symbol);
    return copy;
}

bool CIEDrawPropertiesPoint::SetSymbolByName(const CZulString& name) { return SetByName(kSymbolNames, name, m_symbol); }
bool CIEDrawPropertiesPoint::GetSymbolName(CZulString& name) const { return GetName(kSymbolNames, m_symbol, name); }
void CIEDrawPropertiesPoint::SymbolToName(int symbol, CZulString& name) { ValueToName(kSymbolNames, symbol, name); }

IIEDrawProperties* CIEDrawPropertiesLine::Clone() const {
    auto* copy = new CIEDrawPropertiesLine();
    CopyColorTo(*copy);
    m_lineType.CloneInto(copy->m_lineType);
    m_width.CloneInto(copy->m_width);
    return copy;
}

bool CIEDrawPropertiesLine::SetLineTypeByName(const CZulString& name) {
    return SetByName(kLineTypeNames, name, m_lineType);
}
bool CIEDrawPropertiesLine::GetLineTypeName(CZulString& name) const {
    return GetName(kLineTypeNames, m_lineType, name);
}
void CIEDrawPropertiesLine::LineTypeToName(int type, CZulString& name) { ValueToName(kLineTypeNames, type, name); }

IIEDrawProperties* CIEDrawPropertiesArea::Clone() const {
    auto* copy = new CIEDrawPropertiesArea();
    CopyColorTo(*copy);
    m_fill.CloneInto(copy->m_fill);
    m_transparency.CloneInto(copy->m_transparency);
    return copy;
}

bool CIEDrawPropertiesArea::SetFillByName(const CZulString& name) { return SetByName(kFillNames, name, m_fill); }
bool CIEDrawPropertiesArea::GetFillName(CZulString& name) const { return GetName(kFillNames, m_fill, name); }
void CIEDrawPropertiesArea::FillToName(int fill, CZulString& name) { ValueToName(kFillNames, fill, name); }
