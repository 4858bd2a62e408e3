// Small value types shared by every library: a result with an error state, an optional
// value and the base exception.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "baseutil/zul_string.h"

namespace mandatory_error {

// A value together with an error state (0 = no error). An error that nobody looked at
// before the result is dropped is traced: errors must not vanish silently.
template <class T>
class ZulErrorCode {
public:
    ZulErrorCode() : m_value(), m_error(0) {}
    ZulErrorCode(const T& value) : m_value(value), m_error(0) {}
    ZulErrorCode(const T& value, int error) : m_value(value), m_error(error) {}
    static ZulErrorCode Error(int error, const T& value = T()) { return ZulErrorCode(value, error); }

    ZulErrorCode(const ZulErrorCode& o) : m_value(o.m_value), m_error(o.m_error), m_checked(false) {
        o.m_checked = true;
    }
    ZulErrorCode& operator=(const ZulErrorCode& o) {
        if (this != &o) {
            Report();
            m_value = o.m_value;
            m_error = o.m_error;
            m_checked = false;
            o.m_checked = true;
        }
        return *this;
    }
    ~ZulErrorCode() { Report(); }

    bool IsOk() const {
        m_checked = true;
        return m_error == 0;
    }
    bool IsError() const {
        m_checked = true;
        return m_error != 0;
    }
    int GetError() const {
        m_checked = true;
        return m_error;
    }
    const T& GetValue() const {
        m_checked = true;
        return m_value;
    }
    T& GetValue() {
        m_checked = true;
        return m_value;
    }
    operator T() const { return GetValue(); }
    // Marks the result as seen without using it.
    void Ignore() const { m_checked = true; }

private:
    void Report() const {
        if (m_error != 0 && !m_checked) ReportUnchecked(m_error);
    }
    static void ReportUnchecked(int error);

    T m_value;
    int m_error;
    mutable bool m_checked = false;
};

// Out of line so this header needs no trace header.
void TraceUncheckedError(int error);
template <class T>
void ZulErrorCode<T>::ReportUnchecked(int error) {
    TraceUncheckedError(error);
}

} // namespace mandatory_error

namespace zul_core {

// An optional value.
template <class T>
class nullable {
public:
    nullable() = default;
    nullable(std::nullopt_t) {}
    nullable(const T& v) : m_v(v) {}
    nullable(T&& v) : m_v(std::move(v)) {}
    nullable& operator=(const T& v) {
        m_v = v;
        return *this;
    }
    nullable& operator=(T&& v) {
        m_v = std::move(v);
        return *this;
    }
    nullable& operator=(std::nullopt_t) {
        m_v.reset();
        return *this;
    }

    bool HasValue() const { return m_v.has_value(); }
    bool IsNull() const { return !m_v.has_value(); }
    bool has_value() const { return m_v.has_value(); }
    explicit operator bool() const { return m_v.has_value(); }
    // Throws std::bad_optional_access when empty.
    const T& Value() const { return m_v.value(); }
    T& Value() { return m_v.value(); }
    const T& value() const { return m_v.value(); }
    T& value() { return m_v.value(); }
    T ValueOr(const T& fallback) const { return m_v.value_or(fallback); }
    T value_or(const T& fallback) const { return m_v.value_or(fallback); }
    const T& operator*() const { return *m_v; }
    T& operator*() { return *m_v; }
    const T* operator->() const { return &*m_v; }
    T* operator->() { return &*m_v; }
    void SetValue(const T& v) { m_v = v; }
    void Reset() { m_v.reset(); }
    void reset() { m_v.reset(); }

    friend bool operator==(const nullable& a, const nullable& b) { return a.m_v == b.m_v; }
    friend bool operator!=(const nullable& a, const nullable& b) { return !(a == b); }

private:
    std::optional<T> m_v;
};

// The base exception: a std::runtime_error that also keeps its message as wide text.
class runtime_exception : public std::runtime_error {
public:
    runtime_exception() : std::runtime_error(std::string()) {}
    explicit runtime_exception(const wchar_t* message);
    explicit runtime_exception(const zul_text::CZulString& message);
    explicit runtime_exception(const std::string& utf8Message);
    const zul_text::CZulString& GetMessage() const { return m_message; }

private:
    zul_text::CZulString m_message;
};

} // namespace zul_core
