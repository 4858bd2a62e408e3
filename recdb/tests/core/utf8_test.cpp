// UTF-8 <-> wide text, as SQLite and the object stream need it.
#include <gtest/gtest.h>

#include <string>

#include "recdb/core/exceptions.h"
#include "recdb/core/utf8.h"

using namespace zul::dbsdk;

namespace {

int codeOf(void (*call)()) {
    try {
        call();
    } catch (const TranscodingException& e) {
        return e.getCode();
    }
    return -100;
}

} // namespace

TEST(Utf8Test, CodePointsBothWays) {
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {L"", ""},
        {L"A", "A"},
        {L"\u00E9", "\xC3\xA9"},
        {L"\u07FF", "\xDF\xBF"},
        {L"\u20AC", "\xE2\x82\xAC"},
        {L"\uFFFF", "\xEF\xBF\xBF"},
        {L"\U00010000", "\xF0\x90\x80\x80"},
        {L"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {L"Pt \u20AC1 \U0001F600", "Pt \xE2\x82\xAC" "1 \xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.utf8, toUtf8(c.wide.c_str()).str()) << c.utf8;
        EXPECT_EQ(c.wide, fromUtf8(c.utf8.c_str()).str()) << c.utf8;
    }
}

TEST(Utf8Test, ASurrogatePairInWideTextIsJoined) {
    const wchar_t pair[] = {0xD800, 0xDC00, L'x', 0};
    EXPECT_EQ("\xF0\x90\x80\x80x", toUtf8(pair).str());
    const wchar_t top[] = {0xDBFF, 0xDFFF, 0};
    EXPECT_EQ("\xF4\x8F\xBF\xBF", toUtf8(top).str());
}

TEST(Utf8Test, LoneSurrogatesAndNegativeCharactersAreRefused) {
    struct Case {
        std::wstring wide;
        int code;
    };
    const Case cases[] = {
        {std::wstring{static_cast<wchar_t>(0xDC00)}, 1},
        {std::wstring{L'a', static_cast<wchar_t>(0xD800)}, 1},
        {std::wstring{static_cast<wchar_t>(0xD800), L'b'}, 1},
        {std::wstring{static_cast<wchar_t>(0xDBFF), static_cast<wchar_t>(0xD800)}, 1},
        {std::wstring{static_cast<wchar_t>(-5)}, 2},
    };
    for (const Case& c : cases) {
        try {
            toUtf8(c.wide.c_str());
            ADD_FAILURE() << "accepted " << static_cast<int>(c.wide[0]);
        } catch (const TranscodingException& e) {
            EXPECT_EQ(c.code, e.getCode());
        }
    }
}

TEST(Utf8Test, CodePointsBeyondUnicodeTakeTheLongForms) {
    // Wide text in memory may hold any 31-bit value; the writer has a form for each.
    EXPECT_EQ("\xF8\x88\x80\x80\x80", toUtf8(std::wstring{static_cast<wchar_t>(0x200000)}.c_str()).str());
    EXPECT_EQ("\xFC\x84\x80\x80\x80\x80", toUtf8(std::wstring{static_cast<wchar_t>(0x4000000)}.c_str()).str());
    // Read back, such a value keeps its low 16 bits, as on the device.
    EXPECT_EQ(std::wstring{static_cast<wchar_t>(0x1234)}, fromUtf8("\xF8\x88\x81\x88\xB4").str());
}

TEST(Utf8Test, BadLeadBytesAndCutSequencesRaiseCode0) {
    EXPECT_EQ(0, codeOf([] { fromUtf8("\x80"); }));
    EXPECT_EQ(0, codeOf([] { fromUtf8("ab\xBF"); }));
    EXPECT_EQ(0, codeOf([] { fromUtf8("\xFE"); }));
    EXPECT_EQ(0, codeOf([] { fromUtf8("\xFF"); }));
    // Cut short by the terminator or by the given length: nothing is read past them.
    EXPECT_EQ(0, codeOf([] { fromUtf8("\xE2\x82"); }));
    EXPECT_EQ(0, codeOf([] { fromUtf8("\xE2\x82\xAC", 2); }));
}

TEST(Utf8Test, TheLengthFormStopsAtAZeroByte) {
    const char text[] = {'a', 0, 'b'};
    EXPECT_EQ(L"a", fromUtf8(text, 3).str());
    EXPECT_EQ(L"", fromUtf8(nullptr).str());
    EXPECT_EQ("", toUtf8(static_cast<const wchar_t*>(nullptr)).str());
}

TEST(Utf8Test, SurrogatesWrittenOneByOneAreJoinedAndALongZeroEndsTheText) {
    // Text that went through UTF-16 one unit at a time: the pair is one character here.
    EXPECT_EQ(L"\U00010000x", fromUtf8("\xED\xA0\x80\xED\xB0\x80x").str());
    // A lone one stays as it is and cannot go back out.
    const CZulString lone = fromUtf8("\xED\xB0\x80");
    EXPECT_EQ(std::wstring{static_cast<wchar_t>(0xDC00)}, lone.str());
    EXPECT_THROW(toUtf8(lone), TranscodingException);
    EXPECT_EQ(L"ab", fromUtf8("ab\xC0\x80" "cd").str());
    EXPECT_EQ(2, fromUtf8("ab\xE0\x80\x80" "cd").GetLength());
    EXPECT_EQ(L"ab", fromUtf8("ab\xF8\x88\x80\x80\x80" "cd").str()); // U+200000 keeps 16 zero bits
}
