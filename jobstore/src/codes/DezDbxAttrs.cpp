// The codes of a point in memory, the checks of their attribute values and their defaults.
#include "jobstore/codes/DezDbxAttrs.h"

#include <algorithm>
#include <utility>

#include "CodeStyle.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/DezDbxCtrlCode.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxAttrs";

bool SameValue(const std::optional<CZulString>& a, const std::optional<CZulString>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

bool IsExternalCode(const Jox::CCodeDef* code) {
    return code && JoxGdd::hasLoadedCodeDefs() && code->getOwner() == &JoxGdd::instance()->codeDefs();
}
} // namespace

// ---- CAttrValsForCode ----
CAttrValsForCode::CAttrValsForCode(const Jox::CCodeDef* code, int storedKey) : m_storedKey(storedKey) {
    setCodeWithDefaults(code);
}

CAttrValsForCode::CAttrValsForCode(const Jox::CCodeDefs& codeDefs, int codeId, int storedKey)
    : m_storedKey(storedKey) {
    if (codeId == 0) zul_AssertFailed(kSource, __LINE__);
    const Jox::CCodeDef* code = codeDefs.findById(codeId);
    if (!code) zul_AssertFailed(kSource, __LINE__);
    setCodeWithDefaults(code);
}

CAttrValsForCode::CAttrValsForCode(const CAttrValsForCode& other) : IAttrVals(other) { copyFrom(other); }

AttrValEntry& CAttrValsForCode::getAttrVal(int index) {
    if (index < 0 || index >= getCount()) zul_AssertFailed(kSource, __LINE__);
    return m_values.at(static_cast<size_t>(index));
}

const AttrValEntry& CAttrValsForCode::getAttrVal(int index) const {
    if (index < 0 || index >= getCount()) zul_AssertFailed(kSource, __LINE__);
    return m_values.at(static_cast<size_t>(index));
}

CZulString CAttrValsForCode::getAttrName(int index) const {
    const AttrValEntry& v = getAttrVal(index);
    if (!v.definition || v.definition->getName().IsEmpty()) {
        zul_AssertFailed(kSource, __LINE__);
        return CZulString();
    }
    return v.definition->getName();
}

int CAttrValsForCode::getAttrType(int index) const {
    const AttrValEntry& v = getAttrVal(index);
    return v.definition ? v.definition->getType() : EAttrTypeText;
}

CZulString CAttrValsForCode::getAttrValue(int index) const {
    const AttrValEntry& v = getAttrVal(index);
    return v.value ? *v.value : CZulString();
}

CZulString CAttrValsForCode::getAttrLastValue(int index) const {
    const AttrValEntry& v = getAttrVal(index);
    return v.definition ? v.definition->getLastValue() : CZulString();
}

CZulString CAttrValsForCode::getCodeName() const { return m_code ? m_code->getName() : CZulString(); }

int CAttrValsForCode::indexOfAttrId(int attrId) const {
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (!m_values[i].definition) zul_AssertFailed(kSource, __LINE__);
        else if (m_values[i].definition->getId() == attrId) return static_cast<int>(i);
    }
    return -1;
}

int CAttrValsForCode::indexOfAttrName(const CZulString& name) const {
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (!m_values[i].definition) zul_AssertFailed(kSource, __LINE__);
        else if (m_values[i].definition->getName() == name) return static_cast<int>(i);
    }
    return -1;
}

bool CAttrValsForCode::setValueAt(int index, const CZulString& text, bool* adjusted) {
    if (adjusted) *adjusted = false;
    AttrValEntry& v = getAttrVal(index);
    if (!v.definition) return false;
    const Jox::CCodeAttrDef& attr = *v.definition;
    const int result = attr.validateValue(text);
    if (result == AttrValueOk) {
        v.value = text;
        return true;
    }
    double number = 0;
    if (attr.getType() != EAttrTypeDouble || result != AttrValueTooLong ||
        !zul_util::StrToDouble(text.c_str(), number))
        return false;
    const int length = attr.getMaxLength();
    const CZulString shortened = zul_text::Truncate(zul_util::DoubleToStr(number, std::max(length - 3, 0)), length);
    // Only decimals may go: a cut into the whole part would keep another number.
    const int point = shortened.Find(L'.');
    if (point < 0 || point == shortened.GetLength() - 1 || attr.validateValue(shortened) != AttrValueOk) return false;
    v.value = shortened;
    if (adjusted) *adjusted = true;
    return true;
}

bool CAttrValsForCode::setValueByAttrId(int attrId, const CZulString& text, bool* adjusted) {
    return setValueAt(indexOfAttrId(attrId), text, adjusted);
}

bool CAttrValsForCode::validateValue(const Jox::CCodeAttrDef& attr, const CZulString& text, CZulString& message) {
    message.Empty();
    const int result = attr.validateValue(text);
    const CZulString& name = attr.getName();
    switch (result) {
    case AttrValueOk: return true;
    case AttrValueEmpty: zul_text::TranslateFormat3(message, L"Attribute {1} cannot be NULL", name, L"", L""); break;
    case AttrValueTooLong:
        zul_text::TranslateFormat3(message, L"Length of {1} is more than max length", text, L"", L"");
        break;
    case AttrValueWrongType:
        zul_text::TranslateFormat3(message, L"{1} is not of the same type as Attributes \" {2} \" ", text, name, L"");
        break;
    case AttrValueBelowMin:
    case AttrValueAboveMax:
        zul_text::TranslateFormat3(message, L"{1} is out of range. Please enter a value between {2} and {3}", text,
                                   attr.getMinValue(), attr.getMaxValue());
        break;
    case AttrValueNotInMenu: zul_text::TranslateFormat3(message, L"{1} is not in the list.", text, L"", L""); break;
    default: zul_AssertFailed(kSource, __LINE__); break;
    }
    return false;
}

bool CAttrValsForCode::checkRequired(const Jox::CCodeAttrDef& attr, const CZulString& text, CZulString& message) {
    message.Empty();
    if (!text.IsEmpty() || attr.canBeEmpty()) return true;
    zul_text::TranslateFormat3(message, L"Attribute \"{1}\" is a required attribute and cannot be empty",
                               attr.getName(), L"", L"");
    return false;
}

bool CAttrValsForCode::setCodeWithDefaults(const Jox::CCodeDef* code) {
    m_values.clear();
    m_code = code;
    for (int i = 0; code && i < code->getAttrCount(); ++i) {
        Jox::CCodeAttrDef* attr = code->getAttrAt(i);
        CZulString text = attr->getDefaultValue();
        if (attr->getType() == EAttrTypeDateWithTime && text.CompareNoCase(L"CurrDateAndTime") == 0) {
            const zul_util::CZulTime now = zul_util::CZulTime::GetCurrentTime();
            text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(),
                        now.GetMinute(), now.GetSecond());
        }
        m_values.push_back({attr, text});
    }
    m_codeString.Empty();
    m_ctrlCode1.Empty();
    m_ctrlCode2.Empty();
    return true;
}

bool CAttrValsForCode::setCodeWithLastValues(const Jox::CCodeDef* code) {
    m_values.clear();
    m_code = code;
    for (int i = 0; code && i < code->getAttrCount(); ++i)
        m_values.push_back({code->getAttrAt(i), code->getAttrAt(i)->getLastValue()});
    return true;
}

bool CAttrValsForCode::resetToDefaults() {
    if (!m_code) zul_AssertFailed(kSource, __LINE__);
    return setCodeWithDefaults(m_code);
}

bool CAttrValsForCode::rememberValuesAsDefaults() {
    for (int i = 0; m_code && i < m_code->getAttrCount(); ++i) {
        Jox::CCodeAttrDef* attr = m_code->getAttrAt(i);
        const int index = indexOfAttrId(attr->getId());
        if (index < 0 || attr->setDefaultValue(getAttrValue(index)) != AttrValueOk) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
    }
    return true;
}

bool CAttrValsForCode::storeLastValues() {
    for (int i = 0; m_code && i < m_code->getAttrCount(); ++i) {
        Jox::CCodeAttrDef* attr = m_code->getAttrAt(i);
        const int index = indexOfAttrId(attr->getId());
        if (index < 0) zul_AssertFailed(kSource, __LINE__);
        else attr->setLastValue(getAttrValue(index));
    }
    return true;
}

void CAttrValsForCode::copyValuesByName(const CAttrValsForCode& source) {
    for (const AttrValEntry& v : source.m_values) {
        const int index = v.definition ? indexOfAttrName(v.definition->getName()) : -1;
        if (index < 0) {
            zul_AssertFailed(kSource, __LINE__);
            continue;
        }
        m_values[static_cast<size_t>(index)].value = v.value;
    }
}

void CAttrValsForCode::copyFrom(const CAttrValsForCode& source) {
    if (m_code && source.m_code && m_code != source.m_code && !m_code->hasEquivalentAttrs(*source.m_code)) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_code = source.m_code;
    m_values = source.m_values;
    m_codeString = source.m_codeString;
    m_ctrlCode1 = source.m_ctrlCode1;
    m_ctrlCode2 = source.m_ctrlCode2;
    m_storedKey = 0;
}

bool CAttrValsForCode::equals(const CAttrValsForCode& other) const {
    if (m_code != other.m_code || m_values.size() != other.m_values.size()) return false;
    for (const AttrValEntry& v : m_values) {
        const int index = v.definition ? other.indexOfAttrId(v.definition->getId()) : -1;
        if (index < 0) return false;
        const AttrValEntry& o = other.m_values[static_cast<size_t>(index)];
        if (o.definition != v.definition || !SameValue(v.value, o.value)) return false;
    }
    return m_codeString == other.m_codeString && m_ctrlCode1 == other.m_ctrlCode1 && m_ctrlCode2 == other.m_ctrlCode2;
}

void CAttrValsForCode::appendValuesText(CZulString& out, const CZulString& separator,
                                        const CZulString& nameSeparator) const {
    for (int i = 0; i < getCount(); ++i) {
        if (i > 0) out += separator;
        out += getAttrName(i);
        out += nameSeparator;
        out += getAttrValue(i);
    }
}

void CAttrValsForCode::clearCtrlCodes(bool onlyKnown) {
    for (CZulString* text : {&m_ctrlCode1, &m_ctrlCode2})
        if (!onlyKnown || CDezDbxCtrlCode::isCtrlCodeOrBegEnd(*text)) text->Empty();
}

// ---- CCodesAttrValsWithDefs ----
CCodesAttrValsWithDefs::CCodesAttrValsWithDefs(VeltraJob* job) : CJobMsgListener(job), m_jobPtr(job) {}

CCodesAttrValsWithDefs::CCodesAttrValsWithDefs(const CCodesAttrValsWithDefs& other)
    : CJobMsgListener(other.m_jobPtr), IAttrValsList(other), m_jobPtr(other.m_jobPtr) {
    copyFromSameJob(other);
}

CCodesAttrValsWithDefs::~CCodesAttrValsWithDefs() { clear(); }

bool CCodesAttrValsWithDefs::isVisible(const CAttrValsForCode& entry) {
    return !(entry.getCode() && entry.getCode()->isHiddenCode());
}

int CCodesAttrValsWithDefs::indexOfCode(const Jox::CCodeDef* code) const {
    for (int i = 0; i < count(); ++i)
        if (at(i)->getCode() == code) return i;
    return -1;
}

int CCodesAttrValsWithDefs::indexOfCodeAndString(const Jox::CCodeDef* code, const CZulString& text) const {
    for (int i = 0; i < count(); ++i)
        if (at(i)->getCode() == code && at(i)->m_codeString == text) return i;
    return -1;
}

int CCodesAttrValsWithDefs::indexOfCodeId(int codeId) const {
    for (int i = 0; i < count(); ++i)
        if (at(i)->getCode() && at(i)->getCode()->getId() == codeId) return i;
    return -1;
}

int CCodesAttrValsWithDefs::indexOfCodeIdAndString(int codeId, const CZulString& text) const {
    for (int i = 0; i < count(); ++i)
        if (at(i)->getCode() && at(i)->getCode()->getId() == codeId && at(i)->m_codeString == text) return i;
    return -1;
}

int CCodesAttrValsWithDefs::indexOfKey(int storedKey) const {
    for (int i = 0; i < count(); ++i)
        if (at(i)->getStoredKey() == storedKey) return i;
    return -1;
}

int CCodesAttrValsWithDefs::indexOfEntry(const CAttrValsForCode* entry) const {
    for (int i = 0; i < count(); ++i)
        if (at(i) == entry) return i;
    return -1;
}

int CCodesAttrValsWithDefs::countVisibleCodes() const {
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return isVisible(*e); }));
}

int CCodesAttrValsWithDefs::findNextVisibleCode(int index) const {
    for (int i = std::max(index + 1, 0); i < count(); ++i)
        if (isVisible(*at(i))) return i;
    return -1;
}

CAttrValsForCode* CCodesAttrValsWithDefs::addCode(const Jox::CCodeDef* code, const CZulString& text) {
    CZulString trimmed = text;
    trimmed.Trim();
    int found;
    if (trimmed.IsEmpty()) found = indexOfCode(code);
    else if (code && (code->isLineOrArea() || code->isHiddenCode())) found = indexOfCodeAndString(code, trimmed);
    else found = indexOfCode(code);
    if (found >= 0) return at(found);
    m_entries.push_back(std::make_unique<CAttrValsForCode>(code, 0));
    m_entries.back()->setCodeString(trimmed);
    return m_entries.back().get();
}

CAttrValsForCode* CCodesAttrValsWithDefs::addCodeById(int codeId, const CZulString& text) {
    Jox::CCodeDefs* codeDefs = m_jobPtr ? m_jobPtr->getCodeDefs() : nullptr;
    const Jox::CCodeDef* code = codeDefs ? codeDefs->findById(codeId) : nullptr;
    if (!code) {
        zul_AssertFailed(kSource, __LINE__);
        return nullptr;
    }
    return addCode(code, text);
}

void CCodesAttrValsWithDefs::removeAt(int index) {
    if (index < 0 || index >= count()) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_entries.erase(m_entries.begin() + index);
}

void CCodesAttrValsWithDefs::clear() { m_entries.clear(); }

void CCodesAttrValsWithDefs::removeVisibleCodes() {
    for (int i = count() - 1; i >= 0; --i)
        if (isVisible(*at(i))) m_entries.erase(m_entries.begin() + i);
}

void CCodesAttrValsWithDefs::replaceVisibleCodes(const CCodesAttrValsWithDefs& other) {
    removeVisibleCodes();
    for (int i = 0; i < other.count(); ++i) {
        const CAttrValsForCode& source = *other.at(i);
        if (!isVisible(source)) continue;
        addCode(source.getCode(), source.getCodeString())->copyFrom(source);
    }
}

bool CCodesAttrValsWithDefs::copyFrom(const CCodesAttrValsWithDefs& source, const std::map<int, int>* codeIds) {
    Jox::CCodeDefs* codeDefs = m_jobPtr ? m_jobPtr->getCodeDefs() : nullptr;
    for (int i = 0; i < source.count(); ++i) {
        const CAttrValsForCode& entry = *source.at(i);
        const Jox::CCodeDef* code = entry.getCode();
        int id = 0;
        if (IsExternalCode(code)) {
            const Jox::CCodeDef* own = codeDefs ? codeDefs->findByName(code->getName()) : nullptr;
            if (own && own->hasEquivalentAttrs(*code)) id = own->getId();
        } else if (code) {
            id = code->getId();
            if (codeIds) {
                auto it = codeIds->find(id);
                id = it == codeIds->end() ? 0 : it->second;
            }
        }
        CAttrValsForCode* added = id != 0 ? addCodeById(id, entry.getCodeString()) : nullptr;
        if (!added) {
            zul_AssertFailed(kSource, __LINE__);
            clear();
            return true;
        }
        added->copyValuesByName(entry);
        added->setCtrlCodes(entry.ctrlCode1(), entry.ctrlCode2());
    }
    return true;
}

void CCodesAttrValsWithDefs::copyFromSameJob(const CCodesAttrValsWithDefs& other) {
    if (other.m_jobPtr != m_jobPtr) zul_AssertFailed(kSource, __LINE__);
    clear();
    copyFrom(other, nullptr);
}

bool CCodesAttrValsWithDefs::equals(const CCodesAttrValsWithDefs& other) const {
    if (m_jobPtr != other.m_jobPtr || count() != other.count()) return false;
    for (int i = 0; i < count(); ++i) {
        const CAttrValsForCode& entry = *at(i);
        const int id = entry.getCode() ? entry.getCode()->getId() : 0;
        const int match = entry.getCodeString().IsEmpty() ? other.indexOfCodeId(id)
                                                          : other.indexOfCodeIdAndString(id, entry.getCodeString());
        if (match < 0 || !entry.equals(*other.at(match))) return false;
    }
    return true;
}

void CCodesAttrValsWithDefs::codesText(CZulString& out, bool withCodeStrings, const CZulString& separator) const {
    std::vector<std::pair<CZulString, CZulString>> pairs;
    for (int i = 0; i < count(); ++i)
        if (isVisible(*at(i)))
            pairs.emplace_back(at(i)->getCodeName(), withCodeStrings ? at(i)->getCodeString() : CZulString());
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        const int byName = ComparePointNames(a.first, b.first);
        return byName != 0 ? byName < 0 : ComparePointNames(a.second, b.second) < 0;
    });
    out.Empty();
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0) out += separator;
        out += pairs[i].first;
        if (withCodeStrings && !pairs[i].second.IsEmpty()) out += L"(" + pairs[i].second + L")";
    }
}

CZulString CCodesAttrValsWithDefs::getCodesText(bool withCodeStrings, const CZulString& separator) const {
    CZulString out;
    codesText(out, withCodeStrings, separator);
    return out;
}

void CCodesAttrValsWithDefs::ctrlCodesText(CZulString& out, const wchar_t* separator) const {
    if (!separator) {
        zul_AssertFailed(kSource, __LINE__);
        separator = L"; ";
    }
    out.Empty();
    for (int i = 0; i < count(); ++i) {
        const CAttrValsForCode& entry = *at(i);
        if (!isVisible(entry)) continue;
        const CZulString& c1 = entry.ctrlCode1();
        const CZulString& c2 = entry.ctrlCode2();
        if (!out.IsEmpty()) out += separator;
        else if (!c1.IsEmpty() || !c2.IsEmpty())
            for (int k = 0; k < i; ++k) out += separator;
        if (!c1.IsEmpty()) out += c1;
        if (!c2.IsEmpty()) out += L"," + c2;
    }
}

bool CCodesAttrValsWithDefs::setValueByKey(int attrId, const CZulString& text, int storedKey) {
    const int index = indexOfKey(storedKey);
    if (index < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return at(index)->setValueByAttrId(attrId, text);
}

void CCodesAttrValsWithDefs::clearAllCtrlCodes(bool onlyKnown) {
    for (auto& entry : m_entries) entry->clearCtrlCodes(onlyKnown);
}

bool CCodesAttrValsWithDefs::rememberAllValuesAsDefaults() {
    for (auto& entry : m_entries)
        if (!entry->rememberValuesAsDefaults()) return false;
    return true;
}

void CCodesAttrValsWithDefs::keepFirstVisibleCode() {
    const int first = findNextVisibleCode(-1);
    std::unique_ptr<CAttrValsForCode> kept(first >= 0 ? at(first)->createCopy() : nullptr);
    removeVisibleCodes();
    if (!kept) return;
    CAttrValsForCode* entry = addCode(kept->getCode(), kept->getCodeString());
    entry->copyValuesByName(*kept);
    if (entry->getCodeString().IsEmpty()) return;
    CZulString c1 = kept->ctrlCode1(), c2 = kept->ctrlCode2();
    if (c1.IsEmpty() && !c2.IsEmpty()) std::swap(c1, c2);
    entry->setCtrlCodes(c1, c2);
}

void CCodesAttrValsWithDefs::applyEndCodes() {
    for (int i = 0; i < count(); ++i) {
        CAttrValsForCode& entry = *at(i);
        if (entry.ctrlCode1().CompareNoCase(L"end") != 0 && entry.ctrlCode2().CompareNoCase(L"end") != 0) continue;
        if (indexOfCodeAndString(entry.getCode(), CZulString()) >= 0) zul_AssertFailed(kSource, __LINE__);
        entry.clearCtrlCodes(true);
        entry.clearCodeString();
    }
}

void CCodesAttrValsWithDefs::reduceToFirstCode() {
    const bool bothFlags = zul_codes::CurrentStyleHasBothCodeFlags();
    keepFirstVisibleCode();
    applyEndCodes();
    const int first = findNextVisibleCode(-1);
    if (first < 0) return;
    CAttrValsForCode& entry = *at(first);
    if (entry.getCodeString().IsEmpty() || !bothFlags) {
        entry.setCtrlCodes(CZulString(), CZulString());
        return;
    }
    for (CZulString* text : {&entry.ctrlCode1(), &entry.ctrlCode2()}) {
        int kind = 0;
        if (!text->IsEmpty() && CDezDbxCtrlCode::textToKind(*text, kind) && kind >= 1 && kind <= 6) text->Empty();
    }
    if (entry.ctrlCode1().IsEmpty() && !entry.ctrlCode2().IsEmpty()) {
        entry.ctrlCode1() = entry.ctrlCode2();
        entry.ctrlCode2().Empty();
    }
}
