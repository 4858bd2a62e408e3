// The codes of a point in memory: one entry per code with its code string, two control-code
// texts and a value per attribute, the checks of those values and the user messages.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/core/JobMsgs.h"

class VeltraJob;

// One attribute value: no value at all (never stored) or a text, which may be empty.
struct AttrValEntry {
    Jox::CCodeAttrDef* definition = nullptr;
    std::optional<zul_text::CZulString> value;
};

class IAttrVals {
public:
    virtual int getCount() const = 0;
    virtual zul_text::CZulString getAttrName(int index) const = 0;
    virtual int getAttrType(int index) const = 0;
    virtual zul_text::CZulString getAttrValue(int index) const = 0;
    virtual zul_text::CZulString getAttrLastValue(int index) const = 0;
    virtual ~IAttrVals() = default;
};

class CAttrValsForCode : public IAttrVals {
public:
    CAttrValsForCode() = default;
    CAttrValsForCode(const Jox::CCodeDef* code, int storedKey);
    CAttrValsForCode(const Jox::CCodeDefs& codeDefs, int codeId, int storedKey);
    CAttrValsForCode(const CAttrValsForCode& other);
    CAttrValsForCode& operator=(const CAttrValsForCode&) = delete;
    CAttrValsForCode* createCopy() const { return new CAttrValsForCode(*this); }

    int getCount() const override { return static_cast<int>(m_values.size()); }
    zul_text::CZulString getAttrName(int index) const override;
    int getAttrType(int index) const override;
    zul_text::CZulString getAttrValue(int index) const override;
    zul_text::CZulString getAttrLastValue(int index) const override;
    virtual zul_text::CZulString getCodeName() const;
    virtual zul_text::CZulString getCodeString() const { return m_codeString; }

    AttrValEntry& getAttrVal(int index);
    const AttrValEntry& getAttrVal(int index) const;
    const Jox::CCodeDef* getCode() const { return m_code; }
    bool hasCode() const { return m_code != nullptr; }
    int getStoredKey() const { return m_storedKey; }
    int indexOfAttrId(int attrId) const;
    int indexOfAttrName(const zul_text::CZulString& name) const;
    bool hasAttr(int attrId) const { return indexOfAttrId(attrId) >= 0; }
    AttrValEntry& valueByAttrId(int attrId) { return getAttrVal(indexOfAttrId(attrId)); }
    void setCodeString(const zul_text::CZulString& text) { m_codeString = text; }
    void clearCodeString() { m_codeString.Empty(); }
    zul_text::CZulString& ctrlCode1() { return m_ctrlCode1; }
    zul_text::CZulString& ctrlCode2() { return m_ctrlCode2; }
    const zul_text::CZulString& ctrlCode1() const { return m_ctrlCode1; }
    const zul_text::CZulString& ctrlCode2() const { return m_ctrlCode2; }
    void setCtrlCodes(const zul_text::CZulString& first, const zul_text::CZulString& second) {
        m_ctrlCode1 = first;
        m_ctrlCode2 = second;
    }

    // Stores the text when the attribute accepts it, and true. A double too long for its
    // attribute is stored shortened to the attribute's length when that is accepted: true,
    // with `adjusted` set, so the caller can show the value that was kept.
    bool setValueAt(int index, const zul_text::CZulString& text, bool* adjusted = nullptr);
    bool setValueByAttrId(int attrId, const zul_text::CZulString& text, bool* adjusted = nullptr);
    static bool validateValue(const Jox::CCodeAttrDef& attr, const zul_text::CZulString& text,
                              zul_text::CZulString& message);
    static bool checkRequired(const Jox::CCodeAttrDef& attr, const zul_text::CZulString& text,
                              zul_text::CZulString& message);
    bool setCodeWithDefaults(const Jox::CCodeDef* code);
    bool setCodeWithLastValues(const Jox::CCodeDef* code);
    bool resetToDefaults();
    bool rememberValuesAsDefaults();
    bool storeLastValues();

    void copyValuesByName(const CAttrValsForCode& source);
    void copyFrom(const CAttrValsForCode& source);
    bool equals(const CAttrValsForCode& other) const;
    void appendValuesText(zul_text::CZulString& out, const zul_text::CZulString& separator,
                          const zul_text::CZulString& nameSeparator) const;
    void clearCtrlCodes(bool onlyKnown);

private:
    friend class CCodesAttrValsWithDefs;
    std::vector<AttrValEntry> m_values;
    const Jox::CCodeDef* m_code = nullptr;
    zul_text::CZulString m_codeString;
    int m_storedKey = 0;
    zul_text::CZulString m_ctrlCode1;
    zul_text::CZulString m_ctrlCode2;
};

class IAttrValsList {
public:
    virtual int count() const = 0;
    virtual CAttrValsForCode* at(int index) const = 0;

protected:
    ~IAttrValsList() = default;
};

// The codes of one point, in the order stored or added. Bound to one job for its life.
class CCodesAttrValsWithDefs : public CJobMsgListener, public IAttrValsList {
public:
    explicit CCodesAttrValsWithDefs(VeltraJob* job);
    CCodesAttrValsWithDefs(const CCodesAttrValsWithDefs& other);
    CCodesAttrValsWithDefs& operator=(const CCodesAttrValsWithDefs&) = delete;
    ~CCodesAttrValsWithDefs() override;

    VeltraJob* job() const { return m_jobPtr; }
    int count() const override { return static_cast<int>(m_entries.size()); }
    CAttrValsForCode* at(int index) const override { return m_entries[static_cast<size_t>(index)].get(); }
    int indexOfCode(const Jox::CCodeDef* code) const;
    int indexOfCodeAndString(const Jox::CCodeDef* code, const zul_text::CZulString& text) const;
    int indexOfCodeId(int codeId) const;
    int indexOfCodeIdAndString(int codeId, const zul_text::CZulString& text) const;
    bool hasCodeId(int codeId) const { return indexOfCodeId(codeId) >= 0; }
    int indexOfKey(int storedKey) const;
    int indexOfEntry(const CAttrValsForCode* entry) const;
    int countVisibleCodes() const;
    int findNextVisibleCode(int index) const;

    CAttrValsForCode* addCode(const Jox::CCodeDef* code, const zul_text::CZulString& text);
    CAttrValsForCode* addCodeById(int codeId, const zul_text::CZulString& text);
    void removeAt(int index);
    void clear();
    void removeVisibleCodes();
    void replaceVisibleCodes(const CCodesAttrValsWithDefs& other);
    // Copies the entries of a list of this or another job, or of the external code library;
    // `codeIds` maps the source job's code ids to this job's. On failure the list is empty.
    bool copyFrom(const CCodesAttrValsWithDefs& source, const std::map<int, int>* codeIds);
    void copyFromSameJob(const CCodesAttrValsWithDefs& other);
    bool equals(const CCodesAttrValsWithDefs& other) const;
    void codesText(zul_text::CZulString& out, bool withCodeStrings, const zul_text::CZulString& separator) const;
    zul_text::CZulString getCodesText(bool withCodeStrings, const zul_text::CZulString& separator) const;
    void ctrlCodesText(zul_text::CZulString& out, const wchar_t* separator) const;
    bool setValueByKey(int attrId, const zul_text::CZulString& text, int storedKey);
    void clearAllCtrlCodes(bool onlyKnown);
    bool rememberAllValuesAsDefaults();
    void keepFirstVisibleCode();
    void applyEndCodes();
    void reduceToFirstCode();

    // Stored codes of the point: read, written in one transaction, and asked for.
    bool loadForPoint(int pointId);
    bool saveForPoint(int pointId, bool replace, bool rememberDefaults);
    bool saveCodes(int pointId, bool replace, bool rememberDefaults);
    // Lines of the point follow its stored codes again.
    bool refreshLayersAndLines(int pointId);
    // Deletes the stored codes and values of the point, in the caller's transaction.
    static bool deleteCodesOfPoint(VeltraJob* job, int pointId);
    bool getStoredCtrlCodes(int pointId, int codeId, const zul_text::CZulString& codeString,
                            zul_text::CZulString& text1, zul_text::CZulString& text2) const;
    static bool pointsWithCode(VeltraJob* job, int codeId, std::vector<int>& out,
                               const zul_text::CZulString& codeString);
    // Code strings in use, without empty ones, sorted.
    static bool distinctCodeStrings(std::set<zul_text::CZulString>& out, VeltraJob* job);
    static bool hasAnyCodeString(VeltraJob* job);
    // The entry's values from the newest stored use of the code, defaults for the rest.
    static bool loadValuesOfLatestPoint(CAttrValsForCode& entry, VeltraJob* job, int codeId,
                                        const zul_text::CZulString& codeString);

private:
    static bool isVisible(const CAttrValsForCode& entry);

    VeltraJob* m_jobPtr;
    std::vector<std::unique_ptr<CAttrValsForCode>> m_entries;
};
