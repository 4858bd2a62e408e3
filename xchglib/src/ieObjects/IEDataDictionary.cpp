#include "xchglib/ieObjects/IEDataDictionary.h"

#include "IEOwned.h"
#include "baseutil/zul_trace.h"

namespace {

const char kSource[] = "IEDataDictionary";
// The line the device reported an unknown attribute type at.
constexpr int kUnknownTypeLine = 77;

struct TypeInfo {
    const wchar_t* name;
    int defaultWidth;
};
const TypeInfo kTypes[] = {
    {L"String", 255}, {L"Bool", 10}, {L"Integer", 10}, {L"Float", 18}, {L"List", 255}, {L"Date-Time", 19},
};
constexpr int kTypeCount = static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0]));

bool KnownType(int type) { return type >= 0 && type < kTypeCount; }

} // namespace

void CIEAttributeDefinition::Reset() {
    m_width = GetDefaultWidth();
    m_fractionDigits = 18;
    m_optional = true;
    m_sortList = false;
    m_defaultValue.Empty();
    m_minimum.Empty();
    m_maximum.Empty();
}

void CIEAttributeDefinition::SetType(int type) {
    m_type = type;
    ResetWidth();
}

void CIEAttributeDefinition::SetTypeByName(const CZulString& name) {
    m_type = AT_STRING;
    for (int t = 0; t < kTypeCount; ++t) {
        if (name.CompareNoCase(kTypes[t].name) == 0) {
            m_type = t;
            break;
        }
    }
    ResetWidth();
}

CZulString CIEAttributeDefinition::GetTypeName() const {
    return KnownType(m_type) ? CZulString(kTypes[m_type].name) : CZulString(L"NotSupported");
}

int CIEAttributeDefinition::GetDefaultWidth() const {
    if (KnownType(m_type)) return kTypes[m_type].defaultWidth;
    zul_AssertFailed(kSource, kUnknownTypeLine, L"unknown attribute type");
    return 255;
}

int CIEAttributeDefinition::ResetWidth() {
    m_width = GetDefaultWidth();
    return m_width;
}

int CIEAttributeDefinition::GetFixedSize() const {
    switch (m_type) {
    case AT_BOOL:
    case AT_INTEGER: return 4;
    case AT_FLOAT: return 8;
    default: return -1;
    }
}

CIECode::~CIECode() {
    m_attributes.clear();
    for (auto& properties : m_drawProperties) properties.reset();
}

IIEDrawProperties* CIECode::GetDrawProperties(int drawType) const {
    return drawType >= 0 && drawType <= 2 ? m_drawProperties[drawType].get() : nullptr;
}

void CIECode::SetDrawProperties(int drawType, IIEDrawProperties* properties) {
    if (drawType < 0 || drawType > 2) return;
    ReplaceOwned(m_drawProperties[drawType], properties);
}

bool CIECode::HasDrawProperties() const {
    for (const auto& properties : m_drawProperties)
        if (properties) return true;
    return false;
}

void CIECode::AddAttributeDefinition(CIEAttributeDefinition* definition) {
    if (definition) m_attributes.emplace_back(definition);
}

CIEAttributeDefinition* CIECode::GetAttributeDefinition(int i) const {
    return i >= 0 && i < GetAttributeDefinitionCount() ? m_attributes[static_cast<size_t>(i)].get() : nullptr;
}

CIEAttributeDefinition* CIECode::FindAttributeDefinition(const CZulString& name) const {
    return GetAttributeDefinition(IndexOfAttributeDefinition(name));
}

int CIECode::IndexOfAttributeDefinition(const CZulString& name) const {
    for (size_t i = 0; i < m_attributes.size(); ++i)
        if (m_attributes[i]->GetName() == name) return static_cast<int>(i);
    return -1;
}

bool CIECode::HasOnlyName() const {
    return m_attributes.empty() && !HasDrawProperties() && m_layer == nullptr && m_description.IsEmpty() &&
           m_codeType == CT_UNDEFINED && m_attributePromptType == 3;
}

CIEDataDictionary::~CIEDataDictionary() {
    for (auto& entry : m_codes.map()) entry.second.reset();
    m_superseded.clear();
}

void CIEDataDictionary::AddCode(CIECode* code) {
    if (!code || m_codes.Find(code->GetName()) == code) return;
    const CZulString name = code->GetName();
    std::unique_ptr<CIECode> previous = m_codes.Put(name, std::unique_ptr<CIECode>(code));
    if (previous) m_superseded.push_back(std::move(previous));
}
