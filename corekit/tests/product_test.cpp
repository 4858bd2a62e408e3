#include "corekit/zul_product.h"

#include <gtest/gtest.h>

#include <regex>

#include "corekit/zul_edition.h"

using zul_text::CZulString;

TEST(Product, BuildDateHasATwoDigitDayAndAComma) {
    EXPECT_EQ(FormatBuildDate("Dec  7 2026"), CZulString(L"Dec 07, 2026"));
    EXPECT_EQ(FormatBuildDate("Jan 31 2027"), CZulString(L"Jan 31, 2027"));
    for (const char* bad : {"", "Dec 7 2026", "Dec  7 20261", "Dec--7-2026"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(FormatBuildDate(bad), CZulString());
    }
    EXPECT_EQ(FormatBuildDate(nullptr), CZulString());
}

TEST(Product, OnlyTheTextsAskedForAreFilled) {
    SetProductEdition(1, nullptr);
    CZulString product = L"kept", version = L"kept", date = L"kept", notice = L"kept";
    GetProductVersion(nullptr, &version, nullptr, nullptr);
    EXPECT_TRUE(std::regex_match(version.str(), std::wregex(LR"(\d+\.\d+ \(build \d{6}\))"))) << version.str();
    EXPECT_EQ(product, CZulString(L"kept"));
    EXPECT_EQ(date, CZulString(L"kept"));
    EXPECT_EQ(notice, CZulString(L"kept"));

    GetProductVersion(&product, nullptr, &date, &notice);
    EXPECT_EQ(product, CZulString(L"Veltra Terra Crew")) << "the full name of the edition";
    EXPECT_TRUE(std::regex_match(date.str(), std::wregex(LR"([A-Z][a-z]{2} \d{2}, \d{4})"))) << date.str();
    EXPECT_FALSE(notice.IsEmpty());
    SetProductEdition(0, nullptr);
}
