// Attribute definitions: typed limits, menu items, the value check and write-through.
#include <algorithm>
#include <memory>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "baseutil/zul_valuetext.h"
#include "jobstore/codes/DezDbIDbCodes.h"
#include "jobstore/codes/JoxCodeDefs.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "JoxCodeDefs";
} // namespace

namespace Jox {

CCodeAttrDef::CCodeAttrDef(const CZulString& name, int type, int id)
    : m_id(id), m_name(name), m_type(type), m_maxLength(maxLengthOfType(type)), m_decimals(maxDecimalsOfType(type)) {
    // A name that breaks the rule is kept as it came (a stored row), but reported.
    if (!isValidName(name)) zul_AssertFailed(kSource, __LINE__, L"attribute name does not follow the rule");
}

CCodeAttrDef::CCodeAttrDef(const CCodeAttrDef& source) : m_type(source.m_type) { assignFrom(source); }

CCodeAttrDef* CCodeAttrDef::clone() const { return new CCodeAttrDef(*this); }

void CCodeAttrDef::assignFrom(const CCodeAttrDef& source) {
    m_name = source.m_name;
    m_type = source.m_type;
    m_maxLength = source.m_maxLength;
    m_decimals = source.m_decimals;
    m_canBeEmpty = source.m_canBeEmpty;
    m_defaultValue = source.m_defaultValue;
    m_minValue = source.m_minValue;
    m_maxValue = source.m_maxValue;
    m_menuOrderType = source.m_menuOrderType;
    m_menuItems.clear();
    if (m_type == EAttrTypeMenu) m_menuItems = source.m_menuItems;
}

bool CCodeAttrDef::copyFrom(const CCodeAttrDef& source) {
    std::unique_ptr<CCodeAttrDef> backup;
    if (m_owner && m_owner->store()) backup.reset(clone());
    assignFrom(source);
    const bool ok = notifyChanged();
    // A change the store refused is taken back, so memory keeps matching the job.
    if (!ok && backup) assignFrom(*backup);
    return ok;
}

void CCodeAttrDef::setOwner(CCodeDef* owner) {
    if (m_owner) zul_AssertFailed(kSource, __LINE__);
    m_owner = owner;
}

bool CCodeAttrDef::hasMenuItem(const CZulString& text) const {
    for (const CZulString& item : m_menuItems)
        if (item == text) return true;
    return false;
}

bool CCodeAttrDef::canAddMenuItem(const CZulString& text) const {
    return m_type == EAttrTypeMenu && !text.IsEmpty() && !hasMenuItem(text);
}

bool CCodeAttrDef::isValueOfType(const CZulString& text) const {
    if (text.IsEmpty()) return true;
    if (m_type == EAttrTypeMenu) return false;
    return isKindAllowed(m_type, zul_ClassifyValueText(text.c_str()));
}

bool CCodeAttrDef::isMinValueOk(const CZulString& text) const {
    return isValueOfType(text) && (m_maxValue.IsEmpty() || compareValues(m_type, text, m_maxValue) <= 0);
}

bool CCodeAttrDef::isMaxValueOk(const CZulString& text) const {
    return isValueOfType(text) && (m_minValue.IsEmpty() || compareValues(m_type, text, m_minValue) >= 0);
}

bool CCodeAttrDef::isEquivalent(const CCodeAttrDef& other) const {
    if (m_name != other.m_name || m_type != other.m_type || m_menuItems.size() != other.m_menuItems.size())
        return false;
    for (const CZulString& item : m_menuItems)
        if (!other.hasMenuItem(item)) return false;
    return true;
}

int CCodeAttrDef::validateValue(const CZulString& text) const {
    if (text.IsEmpty()) return m_canBeEmpty ? AttrValueOk : AttrValueEmpty;
    if (m_type == EAttrTypeMenu) return hasMenuItem(text) ? AttrValueOk : AttrValueNotInMenu;
    if (m_type == EAttrTypeBool && (text.CompareNoCase(L"true") == 0 || text.CompareNoCase(L"false") == 0))
        return AttrValueOk;
    const int kind = zul_ClassifyValueText(text.c_str());
    if (kind == 3) return m_canBeEmpty ? AttrValueOk : AttrValueEmpty;
    if (!isKindAllowed(m_type, kind)) return AttrValueWrongType;
    if (static_cast<int>(zul_text::Utf16Length(text)) > m_maxLength) return AttrValueTooLong;
    if (!m_minValue.IsEmpty() && compareValues(m_type, text, m_minValue) < 0) return AttrValueBelowMin;
    if (!m_maxValue.IsEmpty() && compareValues(m_type, text, m_maxValue) > 0) return AttrValueAboveMax;
    return AttrValueOk;
}

bool CCodeAttrDef::isMaxLengthValid(int length) const { return length >= 1 && length <= maxLengthOfType(m_type); }

bool CCodeAttrDef::isDecimalsValid(int decimals) const {
    return decimals >= 0 && decimals <= maxDecimalsOfType(m_type);
}

bool CCodeAttrDef::isNameAcceptable(const CZulString& name) const {
    return m_owner ? m_owner->canAddAttrName(name) : isValidName(name);
}

void CCodeAttrDef::reportIfUsedByPoints() const {
    if (m_owner && m_owner->isUsedByPoints()) zul_AssertFailed(kSource, __LINE__);
}

// Every setter: the change stands only when the store took it.
template <class F>
bool CCodeAttrDef::change(F&& apply) {
    std::unique_ptr<CCodeAttrDef> backup;
    if (m_owner && m_owner->store()) backup.reset(clone());
    apply();
    if (notifyChanged()) return true;
    if (backup) assignFrom(*backup);
    return false;
}

bool CCodeAttrDef::setName(const CZulString& name) {
    reportIfUsedByPoints();
    if (name == m_name) return true;
    // A name the store would refuse never reaches memory.
    if (!isNameAcceptable(name)) return false;
    return change([&] { m_name = name; });
}

bool CCodeAttrDef::setType(int type) {
    reportIfUsedByPoints();
    return change([&] {
        m_type = type;
        m_maxLength = maxLengthOfType(type);
        m_decimals = maxDecimalsOfType(type);
        m_canBeEmpty = true;
        m_defaultValue.Empty();
        m_minValue.Empty();
        m_maxValue.Empty();
        m_menuItems.clear();
    });
}

bool CCodeAttrDef::setMaxLength(int length) {
    reportIfUsedByPoints();
    if (!isMaxLengthValid(length)) return false;
    return change([&] { m_maxLength = length; });
}

bool CCodeAttrDef::setDecimals(int decimals) {
    reportIfUsedByPoints();
    if (!isDecimalsValid(decimals)) return false;
    return change([&] { m_decimals = decimals; });
}

bool CCodeAttrDef::setCanBeEmpty(bool canBeEmpty) {
    reportIfUsedByPoints();
    return change([&] { m_canBeEmpty = canBeEmpty; });
}

bool CCodeAttrDef::setMinValue(const CZulString& value) {
    reportIfUsedByPoints();
    if (!isMinValueOk(value)) return false;
    return change([&] { m_minValue = value; });
}

bool CCodeAttrDef::setMaxValue(const CZulString& value) {
    reportIfUsedByPoints();
    if (!isMaxValueOk(value)) return false;
    return change([&] { m_maxValue = value; });
}

bool CCodeAttrDef::setMenuOrderType(int orderType) {
    reportIfUsedByPoints();
    if (orderType != 0 && orderType != 1) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return change([&] { m_menuOrderType = orderType; });
}

int CCodeAttrDef::setDefaultValue(const CZulString& value) {
    // An empty text is no default at all, also for an attribute that must not stay empty;
    // a date attribute may default to the time its value is made.
    const bool now = m_type == EAttrTypeDateWithTime && value.CompareNoCase(L"CurrDateAndTime") == 0;
    const int result = value.IsEmpty() || now ? AttrValueOk : validateValue(value);
    if (result != AttrValueOk) return result;
    return change([&] { m_defaultValue = value; }) ? AttrValueOk : -1;
}

bool CCodeAttrDef::setMenuItems(const std::vector<CZulString>& items) {
    reportIfUsedByPoints();
    if (m_type != EAttrTypeMenu) return false;
    std::vector<CZulString> unique;
    for (const CZulString& item : items)
        if (std::find(unique.begin(), unique.end(), item) == unique.end()) unique.push_back(item);
    return change([&] { m_menuItems = std::move(unique); });
}

bool CCodeAttrDef::addMenuItem(const CZulString& item) {
    reportIfUsedByPoints();
    if (!canAddMenuItem(item)) return false;
    return change([&] { m_menuItems.push_back(item); });
}

bool CCodeAttrDef::notifyChanged() {
    CDbCodes* store = m_owner ? m_owner->store() : nullptr;
    return store ? store->updateAttrDef(*this) : true;
}

bool CCodeAttrDef::isValidName(const CZulString& name) {
    const size_t length = zul_text::Utf16Length(name);
    return length >= 1 && length <= 49 && !HasForbiddenNameChar(name);
}

int CCodeAttrDef::maxLengthOfType(int type) {
    switch (type) {
    case 0:
    case 1:
    case 8:
    case 9: return 255;
    case 2: return 10;
    case 3:
    case 6:
    case 7: return 32;
    case 4: return 19;
    case 5: return 1;
    default: zul_AssertFailed(kSource, __LINE__); return 255;
    }
}

int CCodeAttrDef::maxDecimalsOfType(int type) { return type == EAttrTypeDouble ? 18 : 0; }

bool CCodeAttrDef::isKindAllowed(int type, int kind) {
    switch (type) {
    case EAttrTypeMenu:
    case EAttrTypeText: return true;
    case EAttrTypeInt: return kind == 1 || kind == 3;
    case EAttrTypeDouble: return kind == 1 || kind == 2 || kind == 3;
    case EAttrTypeDateWithTime: return kind == 4 || kind == 5;
    case EAttrTypeBool: return kind == 6;
    default: zul_AssertFailed(kSource, __LINE__); return false;
    }
}

int CCodeAttrDef::compareValues(int type, const CZulString& a, const CZulString& b) {
    if (a.IsEmpty() || b.IsEmpty()) return 0;
    if (type == 2 || type == 3 || type == 6 || type == 7) {
        double x = 0, y = 0;
        if (!zul_util::StrToDouble(a.c_str(), x) || !zul_util::StrToDouble(b.c_str(), y)) return 0;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (type == EAttrTypeBool || type < 0 || type > 9) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    // By UTF-16 code units, as the device ordered them.
    const int c = zul_text::ToUtf16(a).compare(zul_text::ToUtf16(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace Jox
