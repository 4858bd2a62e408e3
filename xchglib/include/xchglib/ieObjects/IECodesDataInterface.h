// Codes applied to an object or a raw record: each points to its shared definition in
// the data dictionary and carries attribute values, line-string ids and control codes.
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

class CIECode;
struct TIECodeStyle;

// The code columns of the custom text formats.
enum EIECodeColumn : int {
    IECOL_GENERAL_PREFIX = 60,
    IECOL_CODE = 61,
    IECOL_CODE_SEPARATOR = 62,
    IECOL_CONTROL_CODE = 63,
    IECOL_CONTROL_CODE_SEPARATOR = 64,
    IECOL_CODE_STRING = 65,
    IECOL_STRING_SEPARATOR = 66,
    IECOL_NOTE = 67,
    IECOL_NOTE_SEPARATOR = 68,
    IECOL_ATTRIBUTE_NAME = 69,
    IECOL_ATTRIBUTE_NAME_SEPARATOR = 70,
    IECOL_ATTRIBUTE_VALUE = 71,
    IECOL_ATTRIBUTE_VALUE_SEPARATOR = 72,
};

class CIECodeData {
public:
    static constexpr int kControlCodeCount = 3;

    explicit CIECodeData(CIECode* definition) : m_definition(definition) {}
    CIECodeData(const CIECodeData&) = delete;
    // Definition, values, string ids and control codes.
    CIECodeData& operator=(const CIECodeData& o);
    virtual ~CIECodeData() = default;

    CIECode* GetDictionaryCode() const { return m_definition; }

    void AddAttributeValue(const CZulString& value) { m_values.push_back(value); }
    int GetAttributeValueCount() const { return static_cast<int>(m_values.size()); }
    CZulString GetAttributeValue(int i) const;
    // The value of the definition's attribute of exactly that name; false (value
    // untouched) when the code has no definition or the definition no such attribute.
    bool GetAttributeValueByName(const CZulString& attributeName, CZulString& value) const;
    CZulString GetAttributeValueByName(const CZulString& attributeName) const;
    // A name the definition lacks becomes a new String attribute of the definition
    // itself, so every object with this code has it from then on.
    void SetAttributeValue(const CZulString& attributeName, const CZulString& value);

    void AddStringId(const CZulString& id) { m_stringIds.push_back(id); }
    int GetStringCount() const { return static_cast<int>(m_stringIds.size()); }
    CZulString GetStringId(int i) const;

    void SetControlCode(int i, const CZulString& text);
    const CZulString& GetControlCode(int i) const;
    bool HasControlCode(const CZulString& text) const;

private:
    std::vector<CZulString> m_values;
    CIECode* m_definition;
    std::vector<CZulString> m_stringIds;
    CZulString m_controlCodes[kControlCodeCount];
};

// The ordered applied codes of an object or raw record; the list owns them.
class CIECodesDataInterface {
public:
    CIECodesDataInterface() = default;
    CIECodesDataInterface(const CIECodesDataInterface&) = delete;
    CIECodesDataInterface& operator=(const CIECodesDataInterface&) = delete;
    virtual ~CIECodesDataInterface() = default;

    void AddCode(CIECodeData* code);
    int GetCodeCount() const { return static_cast<int>(m_codes.size()); }
    CIECodeData* GetCode(int i) const;
    // The first code named exactly text; with strings, also a name followed directly by
    // one of the code's string ids ("CL1" finds CL with string id 1).
    CIECodeData* FindCode(const CZulString& text, bool withStrings) const;
    int IndexOfCode(const CZulString& codeName) const;
    CZulString GetAttributeValueByCodeName(const CZulString& codeName, const CZulString& attributeName) const;
    bool RemoveCode(const CZulString& codeName);
    void RemoveAllCodes() { m_codes.clear(); }
    // Appends a copy of every code, in order, to the target's list.
    void CopyTo(CIECodesDataInterface* target) const;

    // The code columns of a custom text format, by the style's column list.
    CZulString GetCodesText(const TIECodeStyle* style, const CZulString& note) const;
    // The style's text for one of the program's own control codes; other texts unchanged.
    static CZulString ControlCodeToText(const TIECodeStyle* style, const CZulString& controlCode);

private:
    std::vector<std::unique_ptr<CIECodeData>> m_codes;
};
