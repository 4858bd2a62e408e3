// Failures of the record database: one class tree, each message composed once, when the
// exception is made, and kept as wide text and as UTF-8 for what().
#pragma once

#include <exception>

#include "baseutil/zul_string.h"

namespace zul::dbsdk {

using zul_text::CZulString;
using zul_text::CZulStringA;

class Exception : public std::exception {
public:
    explicit Exception(const CZulString& message);
    const char* what() const noexcept override;
    const CZulString& getMessage() const { return m_message; }

private:
    CZulString m_message;
    CZulStringA m_what;
};

class DbTable;
class DbField;

class DbException : public Exception {
public:
    explicit DbException(const CZulString& message) : Exception(message) {}
    // The message, then "Table: " and, with a field, "Field: " lines.
    DbException(const CZulString& message, const DbTable& table);
    DbException(const CZulString& message, const DbTable& table, const DbField& field);
};

class SqliteException : public DbException {
public:
    // From a message of our own: result code -1.
    explicit SqliteException(const CZulString& text);
    explicit SqliteException(int resultCode);
    SqliteException(int resultCode, const CZulString& sql);
    SqliteException(int resultCode, const CZulStringA& sqlUtf8);
    int getResultCode() const { return m_resultCode; }

private:
    int m_resultCode;
};

class TransactionException : public DbException {
public:
    explicit TransactionException(const CZulString& message) : DbException(message) {}
};

class SettingsBaseException : public Exception {
public:
    explicit SettingsBaseException(const CZulString& message) : Exception(message) {}
};

class PointerException : public Exception {
public:
    explicit PointerException(const CZulString& message) : Exception(message) {}
};

// Location and argument name are kept as passed: callers hand in string literals.
class InvalidArgumentException : public Exception {
public:
    InvalidArgumentException(const char* location, const char* argumentName);
    // A text composed at the throw (a name in it); getArgumentName is then empty.
    InvalidArgumentException(const char* location, const CZulString& text);
    const char* getLocation() const { return m_location; }
    const char* getArgumentName() const { return m_argumentName; }

private:
    const char* m_location;
    const char* m_argumentName;
};

class InternalErrorException : public Exception {
public:
    InternalErrorException(const char* location, const char* text);
    const char* getLocation() const { return m_location; }
    const char* getText() const { return m_text; }

private:
    const char* m_location;
    const char* m_text;
};

class IllegalAccessException : public Exception {
public:
    IllegalAccessException(const char* location, const char* text);
    // A text composed at the throw; getText is then empty.
    IllegalAccessException(const char* location, const CZulString& text);
    const char* getLocation() const { return m_location; }
    const char* getText() const { return m_text; }

private:
    const char* m_location;
    const char* m_text;
};

class StreamException : public Exception {
public:
    enum : int {
        eReadPastEnd = 0,
        eReadError = 1,
        eReadZeroBytes = 2,
        eStreamFailed = 3,
        eWriteError = 4,
        eWriteZeroBytes = 5,
        eIncompatibleVersion = 6,
        eBadStartMarker = 7,
        eBadEndMarker = 8,
    };
    explicit StreamException(int code);
    int getCode() const { return m_code; }

private:
    int m_code;
};

class TranscodingException : public Exception {
public:
    enum : int { eInvalidUtf8Start = 0, eInvalidUtf16Sequence = 1, eInvalidUtf32Character = 2 };
    explicit TranscodingException(int code);
    int getCode() const { return m_code; }

private:
    int m_code;
};

} // namespace zul::dbsdk
