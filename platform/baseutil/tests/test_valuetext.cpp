#include <gtest/gtest.h>

#include "baseutil/zul_valuetext.h"

TEST(ZulValueText, KindsOfValueTexts) {
    struct {
        const wchar_t* text;
        int kind;
    } cases[] = {
        {nullptr, 3},
        {L"", 3},
        {L" \t ", 3},
        {L"42", 1},
        {L"-42", 1},
        {L" +7 ", 1},
        {L"12345678901234567890", 1}, // an integer text however long; length is checked apart
        {L"-", 0},
        {L"12.5", 2},
        {L"-.5", 2},
        {L"1e3", 2},
        {L"12,5", 0},
        {L"2024-03-05", 4},
        {L"2024-02-29", 4},
        {L"2023-02-29", 0},
        {L"2024-13-01", 0},
        {L"2024-3-5", 0},
        {L"2024-03-05 07:08:09", 5},
        {L"2024-03-05 07:08", 5},
        {L"2024-03-05 24:00:00", 0},
        {L"2024-03-05T07:08:09", 0},
        {L"TRUE", 6},
        {L"false", 6},
        {L"yes", 0},
        {L"Oak", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(zul_ClassifyValueText(c.text), c.kind) << (c.text ? c.text : L"(null)");
}
