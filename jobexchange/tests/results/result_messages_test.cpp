// The result texts as the screens ask for them through this library's callers.
#include "xchglib/ieDefinitions/IEResult.h"
#include "jx_test_env.h"

namespace {

TEST(ResultMessages, CantOpenFileFallsBackToTheWideImportText) {
    const CIEResultMessage* entry = CIEResultMessage::GeIEResultMessageById(-13);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetResultMessage(true, true), L"Import Error: Can't open file.");
    EXPECT_EQ(entry->GetResultMessage(false, true), L"Export Error: Can't open file.");
    EXPECT_EQ(entry->GetCommonDescription(), L"Can't open the file.");
}

TEST(ResultMessages, ClassificationByCode) {
    struct Case {
        int code;
        bool error, warning, success;
    } const cases[] = {{0, true, false, false}, {-17, true, false, false}, {5, false, true, false},
                       {18, false, true, false}, {19, false, false, true}};
    for (const Case& c : cases) {
        const CIEResultMessage* entry = CIEResultMessage::GeIEResultMessageById(c.code);
        ASSERT_NE(entry, nullptr) << c.code;
        EXPECT_EQ(entry->IsError(), c.error) << c.code;
        EXPECT_EQ(entry->IsWarning(), c.warning) << c.code;
        EXPECT_EQ(entry->IsSuccessfullyFinished(), c.success) << c.code;
    }
    EXPECT_EQ(CIEResultMessage::GeIEResultMessageById(-10), nullptr);
}

} // namespace
