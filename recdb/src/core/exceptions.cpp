#include "recdb/core/exceptions.h"

#include <string>

#include "recdb/core/utf8.h"

namespace zul::dbsdk {

namespace {

struct ResultCodeText {
    const wchar_t* name;
    const wchar_t* description;
};

ResultCodeText resultCodeText(int code) {
    static const ResultCodeText kTexts[] = {
        {L" (SQLITE_OK)", L"Description: Successful result"},
        {L" (SQLITE_ERROR)", L"Description: SQL error or missing database"},
        {L" (SQLITE_INTERNAL)", L"Description: Internal logic error in SQLite"},
        {L" (SQLITE_PERM)", L"Description: Access permission denied"},
        {L" (SQLITE_ABORT)", L"Description: Callback routine requested an abort"},
        {L" (SQLITE_BUSY)", L"Description: The database file is locked"},
        {L" (SQLITE_LOCKED)", L"Description: A table in the database is locked"},
        {L" (SQLITE_NOMEM)", L"Description: A malloc() failed"},
        {L" (SQLITE_READONLY)", L"Description: Attempt to write a readonly database"},
        {L" (SQLITE_INTERRUPT)", L"Description: Operation terminated by sqlite3_interrupt()"},
        {L" (SQLITE_IOERR)", L"Description: Some kind of disk I/O error occurred"},
        {L" (SQLITE_CORRUPT)", L"Description: The database disk image is malformed"},
        {L" (SQLITE_NOTFOUND)", L"Description: Unknown opcode in sqlite3_file_control()"},
        {L" (SQLITE_FULL)", L"Description: Insertion failed because database is full"},
        {L" (SQLITE_CANTOPEN)", L"Description: Unable to open the database file"},
        {L" (SQLITE_PROTOCOL)", L"Description: Database lock protocol error"},
        {L" (SQLITE_EMPTY)", L"Description: Database is empty"},
        {L" (SQLITE_SCHEMA)", L"Description: The database schema changed"},
        {L" (SQLITE_TOOBIG)", L"Description: String or BLOB exceeds size limit"},
        {L" (SQLITE_CONSTRAINT)", L"Description: Abort due to constraint violation"},
        {L" (SQLITE_MISMATCH)", L"Description: Data type mismatch"},
        {L" (SQLITE_MISUSE)", L"Description: Library used incorrectly"},
        {L" (SQLITE_NOLFS)", L"Description: Uses OS features not supported on host"},
        {L" (SQLITE_AUTH)", L"Description: Authorization denied"},
        {L" (SQLITE_FORMAT)", L"Description: Auxiliary database format error"},
        {L" (SQLITE_RANGE)", L"Description: 2nd parameter to sqlite3_bind out of range"},
        {L" (SQLITE_NOTADB)", L"Description: File opened that is not a database file"},
    };
    if (code >= 0 && code < static_cast<int>(std::size(kTexts))) return kTexts[code];
    if (code == 100) return {L" (SQLITE_ROW)", L"Description: sqlite3_step() has another row ready"};
    if (code == 101) return {L" (SQLITE_DONE)", L"Description: sqlite3_step() has finished executing"};
    return {L" (UNKNOWN)", L"Description: Unrecognized error code."};
}

CZulString resultCodeMessage(int code) {
    const ResultCodeText text = resultCodeText(code);
    CZulString message(L"SQLite Error\nError code: ");
    message += std::to_wstring(code).c_str();
    message += text.name;
    message += L'\n';
    message += text.description;
    return message;
}

CZulString withSql(int code, const CZulString& sql) { return resultCodeMessage(code) + L"\nSQL: " + sql; }

CZulString streamMessage(int code) {
    static const wchar_t* const kTexts[] = {
        L"Trying to read past the end of the stream",
        L"Error reading from stream",
        L"Trying to read zero bytes from stream",
        L"Subsequent requests on a stream that has failed",
        L"Unable to write to stream",
        L"Cannot write data of zero bytes to stream",
        L"Incompatible version of data in stream",
        L"Invalid start of object marker in stream",
        L"Invalid end of object marker in stream",
    };
    if (code >= 0 && code < static_cast<int>(std::size(kTexts))) return kTexts[code];
    return L"Unknown error";
}

CZulString transcodingMessage(int code) {
    static const wchar_t* const kTexts[] = {
        L"Invalid sequence start found in an UTF-8 encoded string",
        L"Invalid sequence start found in an UTF-16 encoded string",
        L"Invalid character found in an UTF-32 encoded string",
    };
    if (code >= 0 && code < static_cast<int>(std::size(kTexts))) return kTexts[code];
    return L"Unknown error";
}

CZulString wide(const char* utf8) { return fromUtf8(utf8 ? utf8 : ""); }

CZulString illegalAccessMessage(const char* location, const CZulString& text) {
    const CZulString where = wide(location);
    CZulString message = L"Illegal access in " + where;
    if (where.IsEmpty() || where[where.GetLength() - 1] != L')') message += L"()";
    return message + L": " + text;
}

} // namespace

Exception::Exception(const CZulString& message) : m_message(message), m_what(toUtf8(message)) {}

const char* Exception::what() const noexcept { return m_what.c_str(); }

SqliteException::SqliteException(const CZulString& text)
    : DbException(L"SQLiteError\n" + text), m_resultCode(-1) {}

SqliteException::SqliteException(int resultCode) : DbException(resultCodeMessage(resultCode)), m_resultCode(resultCode) {}

SqliteException::SqliteException(int resultCode, const CZulString& sql)
    : DbException(withSql(resultCode, sql)), m_resultCode(resultCode) {}

SqliteException::SqliteException(int resultCode, const CZulStringA& sqlUtf8)
    : DbException(withSql(resultCode, fromUtf8(sqlUtf8.c_str(), static_cast<size_t>(sqlUtf8.GetLength())))),
      m_resultCode(resultCode) {}

InvalidArgumentException::InvalidArgumentException(const char* location, const char* argumentName)
    : Exception(L"Invalid argument: " + wide(argumentName) + L", when calling: " + wide(location)),
      m_location(location),
      m_argumentName(argumentName) {}

InvalidArgumentException::InvalidArgumentException(const char* location, const CZulString& text)
    : Exception(L"Invalid argument: " + text + L", when calling: " + wide(location)),
      m_location(location),
      m_argumentName("") {}

InternalErrorException::InternalErrorException(const char* location, const char* text)
    : Exception(L"Internal error in " + wide(location) + L": " + wide(text)), m_location(location), m_text(text) {}

IllegalAccessException::IllegalAccessException(const char* location, const char* text)
    : Exception(illegalAccessMessage(location, wide(text))), m_location(location), m_text(text) {}

IllegalAccessException::IllegalAccessException(const char* location, const CZulString& text)
    : Exception(illegalAccessMessage(location, text)), m_location(location), m_text("") {}

StreamException::StreamException(int code) : Exception(streamMessage(code)), m_code(code) {}

TranscodingException::TranscodingException(int code) : Exception(transcodingMessage(code)), m_code(code) {}

} // namespace zul::dbsdk
