#include <gtest/gtest.h>

#include "baseutil/zul_com.h"

TEST(GuidText, ParsesBracedTextInEitherCase) {
    CLSID upper{}, lower{};
    ASSERT_EQ(CLSIDFromString(L"{0ABD976C-5C98-4B5A-B0BB-3B9930DC0A5F}", &upper), S_OK);
    ASSERT_EQ(CLSIDFromString(L"{0abd976c-5c98-4b5a-b0bb-3b9930dc0a5f}", &lower), S_OK);
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(upper.Data1, 0x0ABD976Cu);
    EXPECT_EQ(upper.Data2, 0x5C98u);
    EXPECT_EQ(upper.Data3, 0x4B5Au);
    const uint8_t tail[8] = {0xB0, 0xBB, 0x3B, 0x99, 0x30, 0xDC, 0x0A, 0x5F};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(upper.Data4[i], tail[i]) << i;
}

TEST(GuidText, RefusesOtherShapesAndLeavesTheResult) {
    const wchar_t* bad[] = {
        L"",
        L"0ABD976C-5C98-4B5A-B0BB-3B9930DC0A5F",
        L"{0ABD976C-5C98-4B5A-B0BB-3B9930DC0A5F",
        L"{0ABD976C-5C98-4B5A-B0BB-3B9930DC0A5F}x",
        L"{0ABD976C-5C98-4B5A-B0BB-3B9930DC0A5G}",
        L"{0ABD976C5C98-4B5A-B0BB-3B9930DC0A5F0}",
        L" {0ABD976C-5C98-4B5A-B0BB-3B9930DC0A5F}",
    };
    for (const wchar_t* text : bad) {
        CLSID id{};
        id.Data1 = 7;
        EXPECT_EQ(CLSIDFromString(text, &id), CO_E_CLASSSTRING) << text;
        EXPECT_EQ(id.Data1, 7u);
    }
    EXPECT_EQ(CLSIDFromString(nullptr, nullptr), CO_E_CLASSSTRING);
}

TEST(GuidText, WritesUpperCaseAndNeedsRoom) {
    CLSID id{};
    ASSERT_EQ(CLSIDFromString(L"{35a07ca2-548d-43a6-8dca-6282a6e20a3e}", &id), S_OK);
    wchar_t buffer[39];
    EXPECT_EQ(StringFromGUID2(id, buffer, 38), 0);
    ASSERT_EQ(StringFromGUID2(id, buffer, 39), 39);
    EXPECT_STREQ(buffer, L"{35A07CA2-548D-43A6-8DCA-6282A6E20A3E}");
}
