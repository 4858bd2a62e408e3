#include <gtest/gtest.h>

#include "xchg_test_util.h"
#include "xchglib/ieDefinitions/IEResult.h"

namespace {

CZulString Message(int code, bool isImport, bool isPPC) {
    const CIEResultMessage* entry = CIEResultMessage::GeIEResultMessageById(code);
    return entry ? entry->GetResultMessage(isImport, isPPC) : CZulString(L"<none>");
}

} // namespace

TEST(ResultMessages, TextsFallBackToTheOtherLayoutThenTheCommonOne) {
    struct Case {
        int code;
        bool isImport, isPPC;
        const wchar_t* text;
    } cases[] = {
        {-21, true, true, L"An error is undefined."},
        {-21, true, false, L"An error is undefined."},
        {-21, false, true, L"An error is undefined."},
        {-21, false, false, L"An error is undefined."},
        {-13, true, true, L"Import Error: Can't open file."},
        {-13, false, true, L"Export Error: Can't open file."},
        {1, true, true, L"Fixed azimuth is not allowed in arcs and spirals."},
        {1, true, false, L"Fixed azimuth is not allowed in arcs and spirals."},
        {19, true, true, L"Import successfully finished."},
        {19, false, false, L"Export successfully finished."},
        {-17, true, true, L"Import Error:\r\nOperation canceled."},
        {4, false, true, L"Some records were not exported\r\ndue to problems with job database."},
        {-3, true, false, L"Road name is not correct"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Message(c.code, c.isImport, c.isPPC), CZulString(c.text)) << c.code << c.isImport << c.isPPC;
    EXPECT_EQ(CIEResultMessage::GeIEResultMessageById(-13)->GetCommonDescription(),
              CZulString(L"Can't open the file."));
}

TEST(ResultMessages, ClassFollowsTheCode) {
    int entries = 0, errors = 0, warnings = 0, successes = 0;
    for (int code = -30; code <= 30; ++code) {
        zul_trace::CLogCapture log;
        const CIEResultMessage* entry = CIEResultMessage::GeIEResultMessageById(code);
        if (!entry) {
            EXPECT_EQ(xchgtest::Checks(log, L"IEResultMessages"), 1u) << code;
            continue;
        }
        ++entries;
        EXPECT_EQ(entry->GetIEResult(), code);
        EXPECT_EQ(entry->IsError(), code <= 0) << code;
        EXPECT_EQ(entry->IsWarning(), code > 0 && code != 19) << code;
        EXPECT_EQ(entry->IsSuccessfullyFinished(), code == 19) << code;
        errors += entry->IsError();
        warnings += entry->IsWarning();
        successes += entry->IsSuccessfullyFinished();
    }
    EXPECT_EQ(entries, 38);
    EXPECT_EQ(errors, 21);
    EXPECT_EQ(warnings, 16);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(CIEResultMessage::GeIEResultMessageById(-10), nullptr);
    EXPECT_EQ(CIEResultMessage::GeIEResultMessageById(20), nullptr);
    ASSERT_NE(CIEResultMessage::GeIEResultMessageById(-2), nullptr);
    EXPECT_TRUE(CIEResultMessage::GeIEResultMessageById(0)->IsError());
}
