// The run's code library: code definitions with their attribute definitions.
#pragma once

#include <memory>
#include <vector>

#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IEName.h"

class CIELayer;

class CIEAttributeDefinition {
public:
    enum EType : int { AT_STRING, AT_BOOL, AT_INTEGER, AT_FLOAT, AT_LIST, AT_DATETIME };

    CIEAttributeDefinition() { Reset(); }
    CIEAttributeDefinition(const CZulString& name, int type) : m_type(type), m_name(name) { Reset(); }
    CIEAttributeDefinition(const CIEAttributeDefinition&) = delete;
    CIEAttributeDefinition& operator=(const CIEAttributeDefinition&) = delete;
    virtual ~CIEAttributeDefinition() = default;

    // Width, digits, flags and value texts back to the type's defaults; name, type and
    // list values stay.
    void Reset();
    int GetType() const { return m_type; }
    void SetType(int type);
    // Type names compared without case; any other text gives String.
    void SetTypeByName(const CZulString& name);
    CZulString GetTypeName() const;
    int GetDefaultWidth() const;
    int ResetWidth();
    // Fraction digits of a Float attribute, 0 for every other type.
    int GetFractionDigits() const { return m_type == AT_FLOAT ? m_fractionDigits : 0; }
    void SetFractionDigits(int digits) { m_fractionDigits = digits; }
    // Size of a value of the type whatever the width: -1 for texts.
    int GetFixedSize() const;

    const CZulString& GetName() const { return m_name; }
    void SetName(const CZulString& name) { m_name = name; }
    const std::vector<CZulString>& GetListValues() const { return m_listValues; }
    std::vector<CZulString>& GetListValues() { return m_listValues; }
    void AddListValue(const CZulString& value) { m_listValues.push_back(value); }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    bool IsOptional() const { return m_optional; }
    void SetOptional(bool optional) { m_optional = optional; }
    bool IsSortList() const { return m_sortList; }
    void SetSortList(bool sort) { m_sortList = sort; }
    const CZulString& GetDefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const CZulString& v) { m_defaultValue = v; }
    const CZulString& GetMinimum() const { return m_minimum; }
    void SetMinimum(const CZulString& v) { m_minimum = v; }
    const CZulString& GetMaximum() const { return m_maximum; }
    void SetMaximum(const CZulString& v) { m_maximum = v; }

private:
    int m_type = AT_STRING;
    CZulString m_name;
    std::vector<CZulString> m_listValues;
    int m_width = 255;
    int m_fractionDigits = 18;
    bool m_optional = true;
    bool m_sortList = false;
    CZulString m_defaultValue;
    CZulString m_minimum;
    CZulString m_maximum;
};

class CIECode : public IIEName {
public:
    enum ECodeType : int { CT_POINT, CT_LINE, CT_AREA, CT_UNDEFINED };

    explicit CIECode(const CZulString& name) : m_name(name) {}
    CIECode(const CIECode&) = delete;
    CIECode& operator=(const CIECode&) = delete;
    ~CIECode() override;

    // Must not change while the code is in a dictionary: the dictionary's key stays.
    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

    const CZulString& GetDescription() const { return m_description; }
    void SetDescription(const CZulString& d) { m_description = d; }
    int GetCodeType() const { return m_codeType; }
    void SetCodeType(int t) { m_codeType = t; }
    int GetAttributePromptType() const { return m_attributePromptType; }
    void SetAttributePromptType(int t) { m_attributePromptType = t; }
    int GetSurfaceRole() const { return m_surfaceRole; }
    void SetSurfaceRole(int r) { m_surfaceRole = r; }
    CIELayer* GetLayer() const { return m_layer; }
    void SetLayer(CIELayer* layer) { m_layer = layer; }

    IIEDrawProperties* GetDrawProperties(int drawType) const;
    // Types 0..2 take the properties over and delete the ones held before; handing in
    // the properties already held changes nothing. Other types are ignored.
    void SetDrawProperties(int drawType, IIEDrawProperties* properties);
    bool HasDrawProperties() const;

    void AddAttributeDefinition(CIEAttributeDefinition* definition);
    int GetAttributeDefinitionCount() const { return static_cast<int>(m_attributes.size()); }
    CIEAttributeDefinition* GetAttributeDefinition(int i) const;
    CIEAttributeDefinition* FindAttributeDefinition(const CZulString& name) const;
    int IndexOfAttributeDefinition(const CZulString& name) const;

    // Nothing but the name: such a code does not replace a richer one on import.
    bool HasOnlyName() const;

private:
    std::vector<std::unique_ptr<CIEAttributeDefinition>> m_attributes;
    std::unique_ptr<IIEDrawProperties> m_drawProperties[3];
    CIELayer* m_layer = nullptr;
    CZulString m_description;
    int m_codeType = CT_UNDEFINED;
    int m_attributePromptType = 3;
    int m_surfaceRole = 2;
    CZulString m_name;
};

class CIEDataDictionary {
public:
    CIEDataDictionary() = default;
    CIEDataDictionary(const CIEDataDictionary&) = delete;
    CIEDataDictionary& operator=(const CIEDataDictionary&) = delete;
    virtual ~CIEDataDictionary();

    // Takes the code over under its current name; null is ignored. A second code of a
    // name already held takes the name over, and the first one is kept alive until the
    // dictionary goes, since applied codes may still point at it.
    void AddCode(CIECode* code);
    CIECode* FindCode(const CZulString& name) const { return m_codes.Find(name); }
    int GetSize() const { return m_codes.GetCount(); }
    // Walk in name order (UTF-16 code units, case-sensitive).
    void ResetIterator() { m_codes.ResetIterator(); }
    CIECode* GetNext() { return m_codes.GetNext(); }

private:
    TIENameMap<std::unique_ptr<CIECode>> m_codes;
    std::vector<std::unique_ptr<CIECode>> m_superseded;
};
