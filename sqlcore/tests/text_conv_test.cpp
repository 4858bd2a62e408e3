// Text conversions between engine text and wide text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sqlcore/text_conv.h"

TEST(TextConv, Utf8ToWide) {
    const char e_acute[] = "\xC3\xA9";
    const wchar_t* w = utf8_2_utf16(e_acute, static_cast<unsigned>(-1));
    ASSERT_TRUE(w);
    EXPECT_EQ(std::wstring(L"\u00E9"), w);
    w = utf8_2_utf16("", static_cast<unsigned>(-1));
    ASSERT_TRUE(w);
    EXPECT_EQ(std::wstring(), w);
    EXPECT_EQ(nullptr, utf8_2_utf16("", 0));
    EXPECT_EQ(nullptr, utf8_2_utf16(nullptr, 5));
    // A character above U+FFFF is one wide character here.
    w = utf8_2_utf16("a\xF0\x9F\x98\x80z", static_cast<unsigned>(-1));
    EXPECT_EQ(std::wstring(L"a\U0001F600z"), w);
    // Explicit lengths stop early, and invalid bytes become U+FFFD.
    EXPECT_EQ(std::wstring(L"ab"), utf8_2_utf16("abc", 2));
    EXPECT_EQ(std::wstring(L"\uFFFDx"), utf8_2_utf16("\xFFx", static_cast<unsigned>(-1)));
}

TEST(TextConv, SameBufferIsReusedPerThread) {
    const wchar_t* a = utf8_2_utf16("first", static_cast<unsigned>(-1));
    const wchar_t* b = utf8_2_utf16("second", static_cast<unsigned>(-1));
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::wstring(L"second"), a);
    // Wide and narrow results use different buffers: they can be chained.
    const char* u = utf16_2_utf8(utf8_2_utf16("chain \xC3\xA9", static_cast<unsigned>(-1)), static_cast<unsigned>(-1));
    EXPECT_STREQ("chain \xC3\xA9", u);
}

TEST(TextConv, WideToUtf8AndAnsi) {
    EXPECT_STREQ("a\xF0\x9F\x98\x80", utf16_2_utf8(L"a\U0001F600", static_cast<unsigned>(-1)));
    EXPECT_STREQ("\xE9", utf16_2_char(L"\u00E9", static_cast<unsigned>(-1)));
    EXPECT_STREQ("\xC3\xA9", char_2_utf8("\xE9", static_cast<unsigned>(-1)));
    EXPECT_STREQ("\xE9", utf8_2_char("\xC3\xA9", static_cast<unsigned>(-1)));
}

TEST(TextConv, Hex) {
    const unsigned char bytes[] = {0x00, 0xAB, 0x10};
    EXPECT_STREQ("00AB10", bin2hex_utf8(bytes, 3));
    EXPECT_EQ(std::wstring(L"00AB10"), bin2hex_utf16(bytes, 3));
    EXPECT_EQ(nullptr, bin2hex_utf8(bytes, 0));
    EXPECT_EQ(nullptr, bin2hex_utf8(nullptr, 3));
}

TEST(TextConv, Utf16UnitsAndWideConvertBothWays) {
    const wchar_t* wide = L"x\U0001F600\u00E9";
    const unsigned short* units = char32_2_char16(wide, static_cast<unsigned>(-1));
    ASSERT_TRUE(units);
    std::u16string u(reinterpret_cast<const char16_t*>(units));
    EXPECT_EQ(std::u16string(u"x\xD83D\xDE00\u00E9"), u); // a surrogate pair counts 2
    std::u16string copy = u;
    tmpbuf_t buf;
    const wchar_t* back =
        char16_2_char32(reinterpret_cast<const unsigned short*>(copy.c_str()), static_cast<unsigned>(-1), &buf);
    EXPECT_EQ(std::wstring(wide), back);
}

TEST(TextConv, FixedArrays) {
    struct Case {
        unsigned bytes;
        std::u16string expected; // the whole array
    };
    zul_text::CZulString ten(L"abcdefghij");
    const Case cases[] = {
        {8, std::u16string(u"abc\0", 4)},
        {22, std::u16string(u"abcdefghij\0", 11)},
        {40, std::u16string(u"abcdefghij") + std::u16string(10, u'\0')},
    };
    for (const auto& c : cases) {
        std::u16string arr(c.bytes / 2, u'#');
        EXPECT_TRUE(CopyCZulStringToChar16Array(ten, reinterpret_cast<unsigned short*>(arr.data()), c.bytes));
        EXPECT_EQ(c.expected, arr) << c.bytes;
    }
    std::u16string src = std::u16string(u"abc") + std::u16string(7, u'\0');
    zul_text::CZulString out;
    CopyChar16ArrayToCZulString(reinterpret_cast<const unsigned short*>(src.data()), out, 10);
    EXPECT_EQ(std::wstring(L"abc"), out.str());
    CopyChar16ArrayToCZulString(reinterpret_cast<const unsigned short*>(src.data()), out, 2);
    EXPECT_EQ(std::wstring(L"ab"), out.str());
    CopyChar16ArrayToCZulString(nullptr, out, 2);
    EXPECT_TRUE(out.IsEmpty());
}
