// Field values, rows and owned byte buffers.
#include "sqlcore/db_base/DbCommonTypes.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>

#include "baseutil/zul_trace.h"

namespace DbCommonTypes {

namespace {
const char* const kSource = "db_common_types";

bool parse_int64(const std::wstring& s, int64_t& out) {
    if (s.empty()) return false;
    wchar_t* end = nullptr;
    errno = 0;
    long long v = std::wcstoll(s.c_str(), &end, 10);
    if (errno || !end || end == s.c_str()) return false;
    while (*end == L' ' || *end == L'\t') ++end;
    if (*end) return false;
    out = v;
    return true;
}

bool parse_double(const std::wstring& s, double& out) {
    if (s.empty()) return false;
    wchar_t* end = nullptr;
    double v = std::wcstod(s.c_str(), &end);
    if (!end || end == s.c_str()) return false;
    while (*end == L' ' || *end == L'\t') ++end;
    if (*end) return false;
    out = v;
    return true;
}

std::wstring fmt(const wchar_t* f, double v) {
    wchar_t buf[512];
    std::swprintf(buf, 512, f, v);
    return buf;
}
} // namespace

// ---- CBuf ----

void CBuf::reset() {
    std::free(const_cast<void*>(m_data));
    m_data = nullptr;
    m_size = 0;
}

void CBuf::copy(const BlobDataAdapter& source) {
    if (source.data() && source.data() == m_data) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return;
    }
    if (source.size() <= 0 || !source.data()) {
        reset();
        return;
    }
    void* block = std::realloc(const_cast<void*>(m_data), static_cast<size_t>(source.size()));
    if (!block) {
        zul_AssertFailed(kSource, __LINE__, L"");
        reset();
        return;
    }
    std::memcpy(block, source.data(), static_cast<size_t>(source.size()));
    m_data = block;
    m_size = source.size();
}

// ---- value classes ----

bool CFieldValue::CValue::assign(const CValue& other) {
    if (other.getType() != getType()) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    return true;
}

// Integers are kept in 64 bits so wide columns are never cut.
template <>
class CFieldValue::CValueT<int64_t, eInteger> : public CFieldValue::CValue {
public:
    explicit CValueT(int64_t v) : value(v) {}
    CValue* clone() const override { return new CValueT(value); }
    int getType() const override { return eInteger; }
    bool isEmpty() const override { return false; }
    bool isEqual(const CValue& o) const override {
        return o.getType() == eInteger && static_cast<const CValueT&>(o).value == value;
    }
    bool assign(const CValue& o) override {
        if (!CValue::assign(o)) return false;
        value = static_cast<const CValueT&>(o).value;
        return true;
    }
    bool getAsString(zul_text::CZulString& out) const override {
        out = std::to_wstring(value);
        return true;
    }
    bool getAsDouble(double& out) const override {
        out = static_cast<double>(value);
        return true;
    }
    bool getAsInt(int& out) const override {
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            zul_AssertFailed(kSource, __LINE__, ("integer " + std::to_string(value) + " is outside int").c_str());
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }
    bool getAsInt64(int64_t& out) const override {
        out = value;
        return true;
    }
    int64_t value;
};

template <>
class CFieldValue::CValueT<double, eDouble> : public CFieldValue::CValue {
public:
    explicit CValueT(double v) : value(v) {}
    CValue* clone() const override { return new CValueT(value); }
    int getType() const override { return eDouble; }
    bool isEmpty() const override { return false; }
    bool isEqual(const CValue& o) const override {
        return o.getType() == eDouble && static_cast<const CValueT&>(o).value == value;
    }
    bool assign(const CValue& o) override {
        if (!CValue::assign(o)) return false;
        value = static_cast<const CValueT&>(o).value;
        return true;
    }
    bool getAsString(zul_text::CZulString& out) const override {
        out = fmt(L"%f", value);
        return true;
    }
    bool getAsDouble(double& out) const override {
        out = value;
        return true;
    }
    bool getAsInt(int& out) const override {
        if (!(std::fabs(value) < 2147483648.0) || static_cast<double>(static_cast<int>(value)) != value) {
            zul_AssertFailed(kSource, __LINE__, ("double " + std::to_string(value) + " is no int").c_str());
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }
    bool getAsInt64(int64_t& out) const override {
        int v = 0;
        if (!getAsInt(v)) return false;
        out = v;
        return true;
    }
    double value;
};

template <>
class CFieldValue::CValueT<zul_text::CZulString, eString> : public CFieldValue::CValue {
public:
    explicit CValueT(const zul_text::CZulString& v) : value(v) {}
    CValue* clone() const override { return new CValueT(value); }
    int getType() const override { return eString; }
    bool isEmpty() const override { return value.IsEmpty(); }
    bool isEqual(const CValue& o) const override {
        return o.getType() == eString && static_cast<const CValueT&>(o).value.str() == value.str();
    }
    bool assign(const CValue& o) override {
        if (!CValue::assign(o)) return false;
        value = static_cast<const CValueT&>(o).value;
        return true;
    }
    bool getBytes(const void** data, int* size) const override {
        if (data) *data = value.c_str();
        if (size) *size = value.GetLength() * 2;
        return true;
    }
    bool getAsString(zul_text::CZulString& out) const override {
        out = value;
        return true;
    }
    bool getAsDouble(double& out) const override {
        if (!parse_double(value.str(), out)) {
            zul_AssertFailed(kSource, __LINE__, (L"text \"" + value.str() + L"\" is no number").c_str());
            return false;
        }
        return true;
    }
    bool getAsInt(int& out) const override {
        int64_t v = 0;
        if (!parse_int64(value.str(), v) || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max()) {
            zul_AssertFailed(kSource, __LINE__, (L"text \"" + value.str() + L"\" is no int").c_str());
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    bool getAsInt64(int64_t& out) const override {
        if (!parse_int64(value.str(), out)) {
            zul_AssertFailed(kSource, __LINE__, (L"text \"" + value.str() + L"\" is no integer").c_str());
            return false;
        }
        return true;
    }
    zul_text::CZulString value;
};

template <>
class CFieldValue::CValueT<CBufSharedPtr, eBlob> : public CFieldValue::CValue {
public:
    explicit CValueT(const CBufSharedPtr& v) : value(v) {}
    CValue* clone() const override { return new CValueT(value); }
    int getType() const override { return eBlob; }
    bool isEmpty() const override { return false; }
    bool isEqual(const CValue& o) const override {
        if (o.getType() != eBlob) return false;
        const CBufSharedPtr& b = static_cast<const CValueT&>(o).value;
        if (b == value) return true;
        int sa = value ? value->size() : 0, sb = b ? b->size() : 0;
        if (sa != sb) return false;
        return sa == 0 || std::memcmp(value->data(), b->data(), static_cast<size_t>(sa)) == 0;
    }
    bool assign(const CValue& o) override {
        if (!CValue::assign(o)) return false;
        const CBufSharedPtr& b = static_cast<const CValueT&>(o).value;
        if (!b && !value) return true;
        value = b;
        return true;
    }
    bool getBytes(const void** data, int* size) const override {
        if (data) *data = value ? value->data() : nullptr;
        if (size) *size = value ? value->size() : 0;
        return true;
    }
    CBufSharedPtr value;
};

using CIntValue = CFieldValue::CValueT<int64_t, eInteger>;
using CDoubleValue = CFieldValue::CValueT<double, eDouble>;
using CStringValue = CFieldValue::CValueT<zul_text::CZulString, eString>;
using CBlobValue = CFieldValue::CValueT<CBufSharedPtr, eBlob>;

CFieldValue::CValue* CFieldValue::static_create_value_class() { return new (std::nothrow) CValue(); }
CFieldValue::CValue* CFieldValue::static_create_value_class(int v) { return new (std::nothrow) CIntValue(v); }
CFieldValue::CValue* CFieldValue::static_create_value_class(int64_t v) { return new (std::nothrow) CIntValue(v); }
CFieldValue::CValue* CFieldValue::static_create_value_class(double v) { return new (std::nothrow) CDoubleValue(v); }
CFieldValue::CValue* CFieldValue::static_create_value_class(const zul_text::CZulString& v) {
    return new (std::nothrow) CStringValue(v);
}
CFieldValue::CValue* CFieldValue::static_create_value_class(const CBufSharedPtr& v) {
    return new (std::nothrow) CBlobValue(v);
}

// ---- CFieldValue ----

void CFieldValue::setNull() {
    if (m_value && m_value->getType() == eNull) return;
    m_value.reset(static_create_value_class());
}

void CFieldValue::setInt64(int64_t v) {
    if (m_value && m_value->getType() == eInteger) static_cast<CIntValue&>(*m_value).value = v;
    else m_value.reset(static_create_value_class(v));
}

void CFieldValue::setDouble(double v) {
    if (m_value && m_value->getType() == eDouble) static_cast<CDoubleValue&>(*m_value).value = v;
    else m_value.reset(static_create_value_class(v));
}

void CFieldValue::setString(const zul_text::CZulString& v) {
    if (m_value && m_value->getType() == eString) static_cast<CStringValue&>(*m_value).value = v;
    else m_value.reset(static_create_value_class(v));
}

void CFieldValue::setBlob(const BlobDataAdapter& v) {
    auto buf = std::make_shared<CBuf>(v);
    if (m_value && m_value->getType() == eBlob) {
        auto& cur = static_cast<CBlobValue&>(*m_value).value;
        if ((cur ? cur->size() : 0) == 0 && buf->size() == 0) return;
        cur = buf;
    } else {
        m_value.reset(static_create_value_class(buf));
    }
}

int CFieldValue::getInt() const {
    if (m_value && m_value->getType() == eInteger) {
        int64_t v = static_cast<const CIntValue&>(*m_value).value;
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    }
    zul_AssertFailed(kSource, __LINE__, ("an int asked of a value of type " + std::to_string(getType())).c_str());
    return 65536;
}

int64_t CFieldValue::getInt64() const {
    if (m_value && m_value->getType() == eInteger) return static_cast<const CIntValue&>(*m_value).value;
    zul_AssertFailed(kSource, __LINE__, ("an integer asked of a value of type " + std::to_string(getType())).c_str());
    return 65536;
}

double CFieldValue::getDouble() const {
    if (m_value && m_value->getType() == eDouble) return static_cast<const CDoubleValue&>(*m_value).value;
    zul_AssertFailed(kSource, __LINE__, ("a double asked of a value of type " + std::to_string(getType())).c_str());
    return 65536.0;
}

zul_text::CZulString CFieldValue::getString() const {
    if (m_value && m_value->getType() == eString) return static_cast<const CStringValue&>(*m_value).value;
    if (getType() != eNull) zul_AssertFailed(kSource, __LINE__, L"");
    return zul_text::CZulString();
}

BlobDataAdapter CFieldValue::getBlob() const {
    if (m_value && m_value->getType() == eBlob) {
        const auto& b = static_cast<const CBlobValue&>(*m_value).value;
        return b ? BlobDataAdapter(b->data(), b->size()) : BlobDataAdapter();
    }
    if (getType() != eNull) zul_AssertFailed(kSource, __LINE__, L"");
    return BlobDataAdapter();
}

bool CFieldValue::isEqual(const CFieldValue& other) const {
    if (!m_value && !other.m_value) return true;
    if (!m_value || !other.m_value) return false;
    if (isNull() && other.isNull()) return true;
    return m_value->isEqual(*other.m_value);
}

void CFieldValue::assign(const CFieldValue& other) {
    if (isEqual(other)) return;
    if (m_value && other.m_value && m_value->getType() == other.m_value->getType()) {
        m_value->assign(*other.m_value);
        return;
    }
    m_value.reset(other.m_value ? other.m_value->clone() : nullptr);
}

// ---- CFieldValues ----

CFieldValue& CFieldValues::operator[](int index) {
    if (index < 0 || index >= count()) {
        zul_AssertFailed(kSource, __LINE__,
                         ("field " + std::to_string(index) + " of " + std::to_string(count())).c_str());
        static thread_local CFieldValue spare;
        spare = CFieldValue();
        return spare;
    }
    return m_values[static_cast<size_t>(index)];
}

const CFieldValue& CFieldValues::operator[](int index) const { return const_cast<CFieldValues&>(*this)[index]; }

void CFieldValues::resize(int count) {
    if (count < 0) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return;
    }
    size_t old = m_values.size();
    m_values.resize(static_cast<size_t>(count));
    for (size_t i = old; i < m_values.size(); ++i) m_values[i].setNull();
}

void CFieldValues::setString(int index, const zul_text::CZulString& text) { (*this)[index].setString(text); }

void CFieldValues::setKey(int key) {
    if (m_values.empty()) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return;
    }
    m_values[0].setInt(key);
}

bool CFieldValues::getNullableValue(int index, int& out, bool& isNull) const {
    const CFieldValue& f = (*this)[index];
    isNull = f.isNull();
    return isNull || (f.value() && f.value()->getAsInt(out));
}

bool CFieldValues::getNullableValue(int index, double& out, bool& isNull) const {
    const CFieldValue& f = (*this)[index];
    isNull = f.isNull();
    return isNull || (f.value() && f.value()->getAsDouble(out));
}

bool CFieldValues::getNullableValue(int index, zul_text::CZulString& out, bool& isNull) const {
    const CFieldValue& f = (*this)[index];
    isNull = f.isNull();
    return isNull || (f.value() && f.value()->getAsString(out));
}

bool CFieldValues::getNullableBool(int index, bool& out, bool& isNull) const {
    int v = 0;
    if (!getNullableValue(index, v, isNull)) return false;
    if (!isNull) out = v != 0;
    return true;
}

} // namespace DbCommonTypes
