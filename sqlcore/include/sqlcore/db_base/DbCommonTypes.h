// Typed column values, rows and byte buffers of the SQL layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"

// A non-owning view of bytes.
class BlobDataAdapter {
public:
    BlobDataAdapter() = default;
    BlobDataAdapter(const void* data, int size) : m_data(data), m_size(size) {}
    virtual int size() const { return m_size; }
    virtual const void* data() const { return m_data; }
protected:
    const void* m_data = nullptr;
    int m_size = 0;
};

namespace DbCommonTypes {

enum EDataType { eInteger = 1, eDouble = 2, eString = 3, eBlob = 4, eNull = 5 };

// Owns its bytes.
class CBuf : public BlobDataAdapter {
public:
    CBuf() = default;
    explicit CBuf(const BlobDataAdapter& source) { copy(source); }
    CBuf(const CBuf&) = delete;
    CBuf& operator=(const CBuf&) = delete;
    ~CBuf() { reset(); }
    void reset();
    void copy(const BlobDataAdapter& source);
};
using CBufSharedPtr = std::shared_ptr<CBuf>;

class CFieldValue {
public:
    class CValue {
    public:
        virtual ~CValue() = default;
        virtual CValue* clone() const { return new CValue(); }
        virtual int getType() const { return eNull; }
        virtual bool isEmpty() const { return true; }
        virtual bool isEqual(const CValue& other) const { return other.getType() == getType(); }
        virtual bool assign(const CValue& other);
        virtual bool getBytes(const void** data, int* size) const {
            (void)data;
            (void)size;
            return false;
        }
        virtual bool getAsString(zul_text::CZulStringT<wchar_t>& out) const {
            (void)out;
            return false;
        }
        virtual bool getAsDouble(double& out) const {
            (void)out;
            return false;
        }
        virtual bool getAsInt(int& out) const {
            (void)out;
            return false;
        }
        // 64-bit integers are kept whole; getAsInt checks that they fit.
        virtual bool getAsInt64(int64_t& out) const {
            (void)out;
            return false;
        }
    };
    template <class T, int id>
    class CValueT;

    CFieldValue() = default;
    explicit CFieldValue(int v) { setInt(v); }
    explicit CFieldValue(int64_t v) { setInt64(v); }
    explicit CFieldValue(double v) { setDouble(v); }
    explicit CFieldValue(const zul_text::CZulStringT<wchar_t>& v) { setString(v); }

    bool hasValue() const { return static_cast<bool>(m_value); }
    int getType() const { return m_value ? m_value->getType() : eNull; }
    bool isNull() const { return !m_value || m_value->isEmpty(); }
    void setNull();
    void setInt(int v) { setInt64(v); }
    void setInt64(int64_t v);
    void setDouble(double v);
    void setString(const zul_text::CZulStringT<wchar_t>& v);
    void setBool(bool v) { setInt(v ? 1 : 0); }
    void setBlob(const BlobDataAdapter& v);
    int getInt() const;
    int64_t getInt64() const;
    double getDouble() const;
    zul_text::CZulStringT<wchar_t> getString() const;
    BlobDataAdapter getBlob() const;
    bool isEqual(const CFieldValue& other) const;
    void assign(const CFieldValue& other);
    const CValue* value() const { return m_value.get(); }

    static CValue* static_create_value_class();
    static CValue* static_create_value_class(int v);
    static CValue* static_create_value_class(int64_t v);
    static CValue* static_create_value_class(double v);
    static CValue* static_create_value_class(const zul_text::CZulStringT<wchar_t>& v);
    static CValue* static_create_value_class(const CBufSharedPtr& v);

private:
    std::shared_ptr<CValue> m_value;
};

// A row of field values.
class CFieldValues {
public:
    CFieldValues() = default;
    explicit CFieldValues(int count) { resize(count); }
    virtual ~CFieldValues() = default;
    int count() const { return static_cast<int>(m_values.size()); }
    CFieldValue& operator[](int index);
    const CFieldValue& operator[](int index) const;
    void resize(int count);
    void setString(int index, const zul_text::CZulStringT<wchar_t>& text);
    void setKey(int key);
    // Reads a field through its conversion; `isNull` tells whether it was null.
    bool getNullableValue(int index, int& out, bool& isNull) const;
    bool getNullableValue(int index, double& out, bool& isNull) const;
    bool getNullableValue(int index, zul_text::CZulStringT<wchar_t>& out, bool& isNull) const;
    bool getNullableBool(int index, bool& out, bool& isNull) const;
private:
    std::vector<CFieldValue> m_values;
};

} // namespace DbCommonTypes
