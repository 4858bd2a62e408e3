// Window slots of the code boxes and the code entry list.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "ptcodekit/CodeSlots.h"

namespace {

HWND FakeWindow(uintptr_t n) { return reinterpret_cast<HWND>(0x7000 + n); }

struct TCounted {
    static int released;
    static void Release(void* data) {
        ++released;
        delete static_cast<int*>(data);
    }
};
int TCounted::released = 0;

class Slots : public ::testing::Test {
protected:
    void SetUp() override { TCounted::released = 0; }
    void TearDown() override {
        for (uintptr_t n = 0; n < 4; ++n) WndSlots::EraseWindow(FakeWindow(n));
        EXPECT_EQ(WndSlots::WindowCount(), 0u);
    }
};

TEST_F(Slots, SettingTheDataASlotHoldsDoesNotReleaseIt) {
    int* data = new int(5);
    ASSERT_TRUE(WndSlots::Set(FakeWindow(1), 120, data, TCounted::Release));
    ASSERT_TRUE(WndSlots::Set(FakeWindow(1), 120, data, TCounted::Release));
    EXPECT_EQ(TCounted::released, 0);
    EXPECT_EQ(WndSlots::GetData(FakeWindow(1), 120), data);
    WndSlots::Erase(FakeWindow(1), 120);
    EXPECT_EQ(TCounted::released, 1) << "erasing releases the data once";
    EXPECT_FALSE(WndSlots::IsSet(FakeWindow(1), 120));
}

TEST_F(Slots, ReplacingReleasesTheOldDataExactlyOnce) {
    int* first = new int(1);
    int* second = new int(2);
    ASSERT_TRUE(WndSlots::Set(FakeWindow(1), 150, first, TCounted::Release));
    ASSERT_TRUE(WndSlots::Set(FakeWindow(1), 150, second, TCounted::Release));
    EXPECT_EQ(TCounted::released, 1);
    EXPECT_EQ(*static_cast<int*>(WndSlots::GetData(FakeWindow(1), 150)), 2);
    // A holder handed out earlier keeps the new data alive until it goes too.
    SlotHolderPtr held = WndSlots::Get(FakeWindow(1), 150);
    WndSlots::EraseWindow(FakeWindow(1));
    EXPECT_EQ(TCounted::released, 1);
    held.reset();
    EXPECT_EQ(TCounted::released, 2);
}

TEST_F(Slots, NullDataErasesAndTakeHandsTheItemOut) {
    ASSERT_TRUE(WndSlots::Set(FakeWindow(2), 160, new int(3), TCounted::Release));
    ASSERT_TRUE(WndSlots::Set(FakeWindow(2), 160, nullptr, nullptr));
    EXPECT_EQ(TCounted::released, 1);
    EXPECT_FALSE(WndSlots::IsSet(FakeWindow(2), 160));

    auto item = boost::shared_ptr<CCodeItem>(new CCodeItem);
    item->m_name = L"TREE";
    ASSERT_TRUE(SetItemSlot(FakeWindow(2), SLOT_DROPDOWN_ITEM, item));
    EXPECT_EQ(item.use_count(), 2);
    ICodeItemPtr taken = TakeItemSlot(FakeWindow(2), SLOT_DROPDOWN_ITEM);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->GetName(), zul_text::CZulString(L"TREE"));
    EXPECT_FALSE(WndSlots::IsSet(FakeWindow(2), SLOT_DROPDOWN_ITEM));
    EXPECT_EQ(item.use_count(), 2) << "the caller's copy and ours; the slot let go";
    EXPECT_FALSE(TakeItemSlot(FakeWindow(2), SLOT_DROPDOWN_ITEM));
}

class EntryList : public ::testing::Test {
protected:
    // Definitions not filed in a library, with ids of our choosing.
    const Jox::CCodeDef* Def(const wchar_t* name, int id, int type = 0) {
        defs.push_back(std::make_unique<Jox::CCodeDef>(nullptr, id, name, TPlotStyle(), 0, L"", type, 1, 0));
        return defs.back().get();
    }
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        list.ForEach([](const CCodeItem& item, void* d) { static_cast<std::vector<std::wstring>*>(d)->push_back(item.m_name.c_str()); },
                     &names);
        return names;
    }
    std::vector<std::unique_ptr<Jox::CCodeDef>> defs;
    CCodeEntryList list;
};

TEST_F(EntryList, NamesAreUniqueWithoutRegardToCaseAndSortedByTheCollation) {
    ASSERT_TRUE(list.Add(Def(L"Fence10", 1)));
    ASSERT_TRUE(list.Add(Def(L"fence2", 2)));
    ASSERT_TRUE(list.Add(Def(L"Tree", 3)));
    list.m_digestValid = true;
    EXPECT_EQ(list.Add(Def(L"TREE", 4)), nullptr) << "differs only in case";
    EXPECT_TRUE(list.m_digestValid) << "a refused add changes nothing";
    EXPECT_EQ(list.Add(Def(L"Zero", 0)), nullptr) << "id 0 is no code";
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"fence2", L"Fence10", L"Tree"}));
    EXPECT_EQ(list.IndexOf(L"FENCE10"), 1);
    EXPECT_EQ(list.IndexOf(L"Gate"), -1);
    EXPECT_EQ(list.At(3), nullptr);
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.Find(L""), nullptr);
    list.Remove(L"TREE");
    EXPECT_FALSE(list.m_digestValid);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(EntryList, PrefixSearch) {
    for (auto [name, id] : {std::pair{L"BM", 1}, {L"Bush", 2}, {L"BUSH2", 3}, {L"Cable", 4}, {L"bushes", 5}})
        ASSERT_TRUE(list.Add(Def(name, id)));
    // Order: BM, Bush, BUSH2, bushes, Cable.
    struct {
        const wchar_t* text;
        int start;
        int found;
        int startAfter;
    } cases[] = {
        {L"bu", -1, 1, 2}, {L"bu", 2, 2, 3}, {L"bu", 3, 3, 4}, {L"bu", 4, -1, 5}, {L"", 0, -1, 5},
        {L"bu", 5, -1, 5}, {L"bu", 9, -1, 5}, {L"bushes2", 0, -1, 5}, {L"CAB", 0, 4, 5},
    };
    for (const auto& c : cases) {
        int start = c.start;
        EXPECT_EQ(list.PrefixSearch(c.text, start), c.found) << zul_text::ToUtf8(zul_text::CZulString(c.text)).str() << " from " << c.start;
        EXPECT_EQ(start, c.startAfter) << " from " << c.start;
    }
}

TEST_F(EntryList, NotingTheTextFollowsTheCollation) {
    list.NoteText(L"Tree");
    EXPECT_TRUE(list.m_textChanged);
    list.NoteText(L"TREE");
    EXPECT_FALSE(list.m_textChanged) << "equal under the collation";
    EXPECT_EQ(list.m_currentText, zul_text::CZulString(L"Tree"));
    list.NoteText(L"Fence");
    EXPECT_TRUE(list.m_textChanged);
    EXPECT_EQ(list.m_previousText, zul_text::CZulString(L"Tree"));
    list.Clear();
    EXPECT_TRUE(list.m_currentText.IsEmpty());
    EXPECT_TRUE(list.m_previousText.IsEmpty());
    EXPECT_FALSE(list.m_textChanged);
}

} // namespace
