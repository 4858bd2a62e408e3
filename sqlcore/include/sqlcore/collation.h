// Point-name and date orders: the collations "PointName_CI" and "S2DATE" and the
// functions "Now_DATE2S" and "Check_S2DATE" that go with the date order.
#pragma once

#include "baseutil/zul_time.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// Point-name order: digit runs compare as numbers (more leading zeros first), text runs
// without regard to case (our own folding, the same in every locale). -1, 0 or 1.
// Wide names: lengths in characters; UTF-8 names: lengths in bytes.
int PointName_CI_Compare(int length1, const wchar_t* name1, int length2, const wchar_t* name2);
int PointName_CI_Compare(int length1, const char* name1, int length2, const char* name2);

// Engine collation callbacks (user data, bytes, text, bytes, text).
int pointNameCollationUtf8(void* user, int bytes1, const void* text1, int bytes2, const void* text2);
int pointNameCollationUtf16(void* user, int bytes1, const void* text1, int bytes2, const void* text2);
int DATE_Collation_UTF8_Impl(void* user, int bytes1, const void* text1, int bytes2, const void* text2);
int DATE_Collation_UTF16_Impl(void* user, int bytes1, const void* text1, int bytes2, const void* text2);

// Date order of two zero-terminated texts (null counts as empty): empty texts first,
// then texts that are no date, then dates by their moment.
int s2dateCompare(const wchar_t* a, const wchar_t* b);
// Reads a date, a time or a date with a time. Dates: year first ("2014/05/02",
// "2014-05-02", "2014.05.02") or month first ("5/2/2014", "5/2/14"), or with an English
// month name ("2 May 2014", "May 2, 2014"); times "14:03", "14:03:02", "2:03 PM". A text
// with only a time takes the day 1899-12-30, one with only a date midnight.
bool s2dateParse(const wchar_t* text, SYSTEMTIME& value);

void sqlNowDate2S(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void sqlCheckS2Date(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// Registers both collations (UTF-8, UTF-16LE, UTF-16 aligned) and both date functions
// on one connection. SQLITE_OK, or the first failing engine code.
int registerCollations(sqlite3* db);
