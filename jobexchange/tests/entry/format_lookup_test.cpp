#include "jobexchange/IEFormatLookup.h"
#include "jx_test_env.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"

namespace {

int IndexOf(const wchar_t* guid) { return CIEFormatsData::GetInstance()->FindFormatIndexByGUID(guid); }

TEST(FormatLookup, SomeFormatsAreOfferedOnlyForTheirOperations) {
    struct Case {
        const wchar_t* guid;
        std::vector<int> offeredFor;
    } const cases[] = {
        {L"{3F1A4B66-C474-4eed-B50B-7031DACB588C}", {8}},                       // Civil 3D
        {L"{E61D009F-1968-4b92-80C2-CF2559B7E614}", {9, 10}},                   // MAP Exchange
        {L"{E1EE3440-4E57-491c-B580-2CC94DFDCD82}", {}},                        // the second drawing reader
        {L"{5C0F26B9-5629-4b55-91A5-0005254A32FA}", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        const int index = IndexOf(c.guid);
        ASSERT_GE(index, 0) << std::wstring(c.guid);
        for (int op = 0; op <= 14; ++op) {
            const bool offered = std::find(c.offeredFor.begin(), c.offeredFor.end(), op) != c.offeredFor.end();
            EXPECT_EQ(GetSupportedFormatByInd(index, static_cast<EIEOperationType>(op)) != nullptr, offered)
                << std::wstring(c.guid) << " " << op;
        }
    }
    EXPECT_EQ(GetSupportedFormatByInd(CIEFormatsData::GetInstance()->GetFormatCount(), IE_OP_IMPORT), nullptr);
    EXPECT_EQ(GetSupportedFormatByInd(-1, IE_OP_IMPORT), nullptr);
}

TEST(FormatLookup, ExtensionsMatchWithoutCaseAndAppend) {
    std::list<CZulString> guids;
    ASSERT_TRUE(IEFindFormatByExtension(L"TN3", false, true, guids));
    const size_t once = guids.size();
    ASSERT_GE(once, 1u);
    for (const CZulString& guid : guids) {
        CZulString extension;
        EXPECT_EQ(CIEFormatsData::GetInstance()->GetFormatByGUID(guid)->GetExtension(extension, true).CompareNoCase(L".tn3"), 0);
    }
    ASSERT_TRUE(IEFindFormatByExtension(L".Tn3", true, true, guids));
    EXPECT_EQ(guids.size(), 2 * once);
    std::list<CZulString> none;
    EXPECT_FALSE(IEFindFormatByExtension(L"", true, true, none));
    EXPECT_FALSE(IEFindFormatByExtension(L".nosuch", true, true, none));
    EXPECT_TRUE(none.empty());
}

TEST(FormatLookup, UniqueFormatOnlyForASingleCandidate) {
    std::list<CZulString> tn3;
    IEFindFormatByExtension(L".tn3", true, true, tn3);
    EXPECT_EQ(IEGetUniqueFormatByFilename(L"/data/ground.tn3"), tn3.size() == 1 ? tn3.front() : CZulString());
    std::list<CZulString> txt;
    IEFindFormatByExtension(L".txt", true, true, txt);
    ASSERT_GT(txt.size(), 1u);
    EXPECT_EQ(IEGetUniqueFormatByFilename(L"/data/points.txt"), L"");
    EXPECT_EQ(IEGetUniqueFormatByFilename(L"no_extension"), L"");
}

} // namespace
