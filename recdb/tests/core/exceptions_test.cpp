// Composed messages of the record database's exceptions.
#include <gtest/gtest.h>

#include <string>

#include "recdb/core/exceptions.h"

using namespace zul::dbsdk;

namespace {

std::wstring msg(const Exception& e) { return e.getMessage().str(); }

} // namespace

TEST(SqliteExceptionTest, ComposesTheMessageOfAResultCode) {
    struct Case {
        int code;
        const wchar_t* message;
    };
    const Case cases[] = {
        {19, L"SQLite Error\nError code: 19 (SQLITE_CONSTRAINT)\nDescription: Abort due to constraint violation"},
        {101, L"SQLite Error\nError code: 101 (SQLITE_DONE)\nDescription: sqlite3_step() has finished executing"},
        {0, L"SQLite Error\nError code: 0 (SQLITE_OK)\nDescription: Successful result"},
        {26, L"SQLite Error\nError code: 26 (SQLITE_NOTADB)\nDescription: File opened that is not a database file"},
        {100, L"SQLite Error\nError code: 100 (SQLITE_ROW)\nDescription: sqlite3_step() has another row ready"},
        {27, L"SQLite Error\nError code: 27 (UNKNOWN)\nDescription: Unrecognized error code."},
        {266, L"SQLite Error\nError code: 266 (UNKNOWN)\nDescription: Unrecognized error code."},
        {-1, L"SQLite Error\nError code: -1 (UNKNOWN)\nDescription: Unrecognized error code."},
        {99, L"SQLite Error\nError code: 99 (UNKNOWN)\nDescription: Unrecognized error code."},
    };
    for (const Case& c : cases) {
        const SqliteException e(c.code);
        EXPECT_EQ(c.message, msg(e)) << c.code;
        EXPECT_EQ(c.code, e.getResultCode());
    }
}

TEST(SqliteExceptionTest, SqlTextFollowsOnItsOwnLineInBothForms) {
    const std::wstring expected =
        L"SQLite Error\nError code: 19 (SQLITE_CONSTRAINT)\nDescription: Abort due to constraint violation\n"
        L"SQL: INSERT INTO Layer (Name) VALUES ('Gr\u00FCn')";
    const SqliteException wide(19, CZulString(L"INSERT INTO Layer (Name) VALUES ('Gr\u00FCn')"));
    const SqliteException utf8(19, CZulStringA("INSERT INTO Layer (Name) VALUES ('Gr\xC3\xBCn')"));
    EXPECT_EQ(expected, msg(wide));
    EXPECT_EQ(expected, msg(utf8));
    EXPECT_EQ(19, utf8.getResultCode());
}

TEST(SqliteExceptionTest, FromATextCarriesCodeMinusOne) {
    const SqliteException e(CZulString(L"Trying to access NULL value."));
    EXPECT_EQ(L"SQLiteError\nTrying to access NULL value.", msg(e));
    EXPECT_EQ(-1, e.getResultCode());
}

TEST(ExceptionTest, WhatIsTheUtf8FormOfTheMessage) {
    const DbException e(CZulString(L"\u20AC \U00010000 x"));
    EXPECT_STREQ("\xE2\x82\xAC \xF0\x90\x80\x80 x", e.what());
    EXPECT_EQ(L"\u20AC \U00010000 x", msg(e));
}

TEST(ExceptionTest, AMessageWithALoneSurrogateThrowsTranscodingCode1Instead) {
    try {
        const wchar_t text[] = {L'a', static_cast<wchar_t>(0xDC00), 0};
        DbException e{CZulString(text)};
        FAIL() << "no exception";
    } catch (const TranscodingException& t) {
        EXPECT_EQ(1, t.getCode());
    }
}

TEST(LocationExceptionsTest, ComposeLocationAndText) {
    EXPECT_EQ(L"Illegal access in AttributeValue::getAsBoolean(): not a boolean",
              msg(IllegalAccessException("AttributeValue::getAsBoolean()", "not a boolean")));
    EXPECT_EQ(L"Illegal access in VertAlignArc::setRadius(): no arc",
              msg(IllegalAccessException("VertAlignArc::setRadius", "no arc")));
    EXPECT_EQ(L"Illegal access in (): x", msg(IllegalAccessException("", "x")));
    EXPECT_EQ(L"Internal error in blobAsString(): Incompatible type in blob",
              msg(InternalErrorException("blobAsString()", "Incompatible type in blob")));
    EXPECT_EQ(L"Invalid argument: road, when calling: CrossSectSurveyPoints::create",
              msg(InvalidArgumentException("CrossSectSurveyPoints::create", "road")));
}

TEST(LocationExceptionsTest, CopiesKeepTheVeryPointersAndCodes) {
    static const char kWhere[] = "Here::there()";
    static const char kWhat[] = "arg";
    const InvalidArgumentException a(kWhere, kWhat);
    const InvalidArgumentException copy = a;
    EXPECT_EQ(kWhere, copy.getLocation());
    EXPECT_EQ(kWhat, copy.getArgumentName());
    const IllegalAccessException b(kWhere, kWhat);
    const IllegalAccessException bCopy(b);
    EXPECT_EQ(kWhat, bCopy.getText());
    const InternalErrorException c(kWhere, kWhat);
    const InternalErrorException cCopy(c);
    EXPECT_EQ(kWhere, cCopy.getLocation());

    SqliteException s(5);
    s = SqliteException(19);
    EXPECT_EQ(19, s.getResultCode());
    EXPECT_EQ(msg(SqliteException(19)), msg(s));
    const StreamException st(6);
    EXPECT_EQ(6, StreamException(st).getCode());
    const TranscodingException tr(2);
    EXPECT_EQ(2, TranscodingException(tr).getCode());
}

TEST(LocationExceptionsTest, RethrownUnderANewLocationKeepsTheArgumentName) {
    try {
        try {
            throw InvalidArgumentException("DateTime2::setYear()", "year cannot be higher than 4095");
        } catch (const InvalidArgumentException& inner) {
            throw InvalidArgumentException("Position::setTimeStamp()", inner.getArgumentName());
        }
    } catch (const InvalidArgumentException& outer) {
        EXPECT_EQ(L"Invalid argument: year cannot be higher than 4095, when calling: Position::setTimeStamp()",
                  msg(outer));
    }
}

TEST(CodedExceptionsTest, TextOfEveryCode) {
    const wchar_t* const streamTexts[] = {
        L"Trying to read past the end of the stream",
        L"Error reading from stream",
        L"Trying to read zero bytes from stream",
        L"Subsequent requests on a stream that has failed",
        L"Unable to write to stream",
        L"Cannot write data of zero bytes to stream",
        L"Incompatible version of data in stream",
        L"Invalid start of object marker in stream",
        L"Invalid end of object marker in stream",
        L"Unknown error",
    };
    for (int code = 0; code < 10; ++code) EXPECT_EQ(streamTexts[code], msg(StreamException(code))) << code;
    EXPECT_EQ(L"Unknown error", msg(StreamException(-1)));

    const wchar_t* const transcodingTexts[] = {
        L"Invalid sequence start found in an UTF-8 encoded string",
        L"Invalid sequence start found in an UTF-16 encoded string",
        L"Invalid character found in an UTF-32 encoded string",
        L"Unknown error",
    };
    for (int code = 0; code < 4; ++code) EXPECT_EQ(transcodingTexts[code], msg(TranscodingException(code))) << code;
}

TEST(ExceptionTreeTest, CaughtThroughTheirBases) {
    EXPECT_THROW(throw SqliteException(1), DbException);
    EXPECT_THROW(throw TransactionException(L"t"), DbException);
    EXPECT_THROW(throw SettingsBaseException(L"s"), Exception);
    EXPECT_THROW(throw PointerException(L"Fatal error! Null pointer referenced."), Exception);
    EXPECT_THROW(throw StreamException(1), std::exception);
}
