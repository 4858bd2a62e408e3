#include "xchglib/ieObjects/IECodesDataInterface.h"

#include "xchglib/ieUtils/IECustomColumns.h"

#include <algorithm>

#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEDataDictionary.h"

namespace {

const char kSource[] = "IECodesDataInterface";
// Lines the device reported these checks at.
constexpr int kValueIndexLine = 50;
constexpr int kStringIndexLine = 109;
constexpr int kUnknownColumnLine = 349;

// The program's own control codes, in the order of the style's control-code texts.
const wchar_t* const kOwnControlCodes[TIECodeStyle::kControlCodeCount] = {
    L"AS", L"AE", L"R", L"C", L"BEG_LINE", L"END_LINE",
};

// Place of the first column of that id in the style's list, -1 when not listed.
int ColumnIndex(const TIECodeStyle& style, int id) { return IEUtils::FindColumnIndex(id, style.columns); }

bool HasColumn(const TIECodeStyle& style, int id) { return ColumnIndex(style, id) >= 0; }

// Attribute name/value pieces of every attribute definition, in their fixed order.
void AppendAttributes(CZulString& out, const TIECodeStyle& style, const CIECodeData& code) {
    const CIECode* definition = code.GetDictionaryCode();
    const bool nameSeparator = HasColumn(style, IECOL_ATTRIBUTE_NAME_SEPARATOR);
    const bool name = HasColumn(style, IECOL_ATTRIBUTE_NAME);
    const bool valueSeparator = HasColumn(style, IECOL_ATTRIBUTE_VALUE_SEPARATOR);
    const bool value = HasColumn(style, IECOL_ATTRIBUTE_VALUE);
    for (int j = 0; j < definition->GetAttributeDefinitionCount(); ++j) {
        if (nameSeparator) out += style.separators[TIECodeStyle::SEP_ATTRIBUTE_NAME];
        if (name) out += definition->GetAttributeDefinition(j)->GetName();
        if (valueSeparator) out += style.separators[TIECodeStyle::SEP_ATTRIBUTE_VALUE];
        if (value) out += code.GetAttributeValue(j);
    }
}

} // namespace

CIECodeData& CIECodeData::operator=(const CIECodeData& o) {
    if (this != &o) {
        m_definition = o.m_definition;
        m_values = o.m_values;
        m_stringIds = o.m_stringIds;
        for (int i = 0; i < kControlCodeCount; ++i) m_controlCodes[i] = o.m_controlCodes[i];
    }
    return *this;
}

CZulString CIECodeData::GetAttributeValue(int i) const {
    if (i < 0 || i >= GetAttributeValueCount()) {
        zul_AssertFailed(kSource, kValueIndexLine, L"attribute value index past the values");
        return CZulString();
    }
    return m_values[static_cast<size_t>(i)];
}

bool CIECodeData::GetAttributeValueByName(const CZulString& attributeName, CZulString& value) const {
    if (!m_definition) return false;
    const int i = m_definition->IndexOfAttributeDefinition(attributeName);
    if (i < 0) return false;
    value = i < GetAttributeValueCount() ? m_values[static_cast<size_t>(i)] : CZulString();
    return true;
}

CZulString CIECodeData::GetAttributeValueByName(const CZulString& attributeName) const {
    CZulString value;
    GetAttributeValueByName(attributeName, value);
    return value;
}

void CIECodeData::SetAttributeValue(const CZulString& attributeName, const CZulString& value) {
    if (!m_definition) {
        zul_AssertFailed(kSource, __LINE__, L"attribute value for a code without a definition");
        return;
    }
    int i = m_definition->IndexOfAttributeDefinition(attributeName);
    if (i < 0) {
        m_definition->AddAttributeDefinition(
            new CIEAttributeDefinition(attributeName, CIEAttributeDefinition::AT_STRING));
        i = m_definition->GetAttributeDefinitionCount() - 1;
    }
    if (i >= GetAttributeValueCount()) m_values.resize(static_cast<size_t>(i) + 1);
    m_values[static_cast<size_t>(i)] = value;
}

CZulString CIECodeData::GetStringId(int i) const {
    if (i < 0 || i >= GetStringCount()) {
        zul_AssertFailed(kSource, kStringIndexLine, L"string id index past the ids");
        return CZulString();
    }
    return m_stringIds[static_cast<size_t>(i)];
}

void CIECodeData::SetControlCode(int i, const CZulString& text) {
    if (i >= 0 && i < kControlCodeCount) m_controlCodes[i] = text;
}

const CZulString& CIECodeData::GetControlCode(int i) const {
    static const CZulString kNone;
    return i >= 0 && i < kControlCodeCount ? m_controlCodes[i] : kNone;
}

bool CIECodeData::HasControlCode(const CZulString& text) const {
    return std::any_of(std::begin(m_controlCodes), std::end(m_controlCodes),
                       [&text](const CZulString& c) { return c == text; });
}

void CIECodesDataInterface::AddCode(CIECodeData* code) {
    if (code) m_codes.emplace_back(code);
}

CIECodeData* CIECodesDataInterface::GetCode(int i) const {
    return i >= 0 && i < GetCodeCount() ? m_codes[static_cast<size_t>(i)].get() : nullptr;
}

CIECodeData* CIECodesDataInterface::FindCode(const CZulString& text, bool withStrings) const {
    for (const auto& code : m_codes) {
        const CIECode* definition = code->GetDictionaryCode();
        if (!definition) continue;
        if (withStrings) {
            for (int s = 0; s < code->GetStringCount(); ++s)
                if (text == definition->GetName() + code->GetStringId(s)) return code.get();
        }
        if (text == definition->GetName()) return code.get();
    }
    return nullptr;
}

int CIECodesDataInterface::IndexOfCode(const CZulString& codeName) const {
    for (size_t i = 0; i < m_codes.size(); ++i) {
        const CIECode* definition = m_codes[i]->GetDictionaryCode();
        if (definition && definition->GetName() == codeName) return static_cast<int>(i);
    }
    return -1;
}

CZulString CIECodesDataInterface::GetAttributeValueByCodeName(const CZulString& codeName,
                                                              const CZulString& attributeName) const {
    const CIECodeData* code = FindCode(codeName, false);
    return code ? code->GetAttributeValueByName(attributeName) : CZulString();
}

bool CIECodesDataInterface::RemoveCode(const CZulString& codeName) {
    const int i = IndexOfCode(codeName);
    if (i < 0) return false;
    m_codes.erase(m_codes.begin() + i);
    return true;
}

void CIECodesDataInterface::CopyTo(CIECodesDataInterface* target) const {
    if (!target) return;
    for (const auto& code : m_codes) {
        auto copy = std::make_unique<CIECodeData>(code->GetDictionaryCode());
        *copy = *code;
        target->m_codes.push_back(std::move(copy));
    }
}

CZulString CIECodesDataInterface::ControlCodeToText(const TIECodeStyle* style, const CZulString& controlCode) {
    if (!style) return controlCode;
    for (int i = 0; i < TIECodeStyle::kControlCodeCount; ++i)
        if (controlCode == kOwnControlCodes[i]) return style->controlCodes[i];
    return controlCode;
}

CZulString CIECodesDataInterface::GetCodesText(const TIECodeStyle* style, const CZulString& note) const {
    CZulString out;
    if (!style) return out;
    const auto& sep = style->separators;
    const int n = GetCodeCount();
    for (int i = 0; i < n; ++i) {
        const CIECodeData& code = *m_codes[static_cast<size_t>(i)];
        if (!code.GetDictionaryCode()) continue;
        const bool last = i == n - 1;
        bool attributesDone = false;
        for (const TIECustomColumn& column : style->columns) {
            switch (column.id) {
            case IECOL_GENERAL_PREFIX: out += sep[TIECodeStyle::SEP_GENERAL_PREFIX]; break;
            case IECOL_CODE: out += code.GetDictionaryCode()->GetName(); break;
            case IECOL_CODE_SEPARATOR:
                if (n > 1 && !last) out += sep[TIECodeStyle::SEP_CODE];
                break;
            case IECOL_CONTROL_CODE:
                out += ControlCodeToText(style, code.GetControlCode(0));
                if (!code.GetControlCode(1).IsEmpty()) {
                    out += sep[TIECodeStyle::SEP_CONTROL_CODE];
                    out += ControlCodeToText(style, code.GetControlCode(1));
                }
                break;
            case IECOL_CONTROL_CODE_SEPARATOR:
                if (!code.GetControlCode(0).IsEmpty()) out += sep[TIECodeStyle::SEP_CONTROL_CODE];
                break;
            case IECOL_CODE_STRING:
                if (code.GetStringCount() > 0) out += code.GetStringId(0);
                break;
            case IECOL_STRING_SEPARATOR:
                if (code.GetStringCount() > 0) out += sep[TIECodeStyle::SEP_STRING];
                break;
            case IECOL_NOTE:
                if (last) out += note;
                break;
            case IECOL_NOTE_SEPARATOR:
                if (last && !note.IsEmpty()) out += sep[TIECodeStyle::SEP_NOTE];
                break;
            case IECOL_ATTRIBUTE_NAME:
            case IECOL_ATTRIBUTE_NAME_SEPARATOR:
            case IECOL_ATTRIBUTE_VALUE:
            case IECOL_ATTRIBUTE_VALUE_SEPARATOR:
                if (!attributesDone) AppendAttributes(out, *style, code);
                attributesDone = true;
                break;
            default: zul_AssertFailed(kSource, kUnknownColumnLine, L"no code column"); break;
            }
        }
    }
    if (n == 0) {
        const int noteAt = ColumnIndex(*style, IECOL_NOTE);
        const int separatorAt = ColumnIndex(*style, IECOL_NOTE_SEPARATOR);
        if (separatorAt < 0) {
            out += note;
        } else if (noteAt >= 0 && !note.IsEmpty()) {
            const CZulString& separator = sep[TIECodeStyle::SEP_NOTE];
            out += separatorAt < noteAt ? separator + note : note + separator;
        }
    }
    return out;
}
