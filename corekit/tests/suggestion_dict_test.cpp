#include "corekit/zul_suggestion_dict.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"

namespace {

using Texts = std::list<std::u16string>;

Texts Suggest(ISuggestionDict& d, const std::u16string& typed, unsigned maximum = 4) {
    Texts out{u"stale"};
    const int n = d.GetSuggestions(typed, out, maximum);
    EXPECT_EQ(static_cast<size_t>(n), out.size());
    return out;
}

void UseTimes(ISuggestionDict& d, const std::u16string& word, int times) {
    for (int i = 0; i < times; ++i) d.UseWord(word);
}

uint16_t CountOf(const CSuggestionDict& d, const std::u16string& text) {
    for (const auto& w : d.Words())
        if (w.text == text) return w.useCount;
    ADD_FAILURE() << "no such word";
    return 0;
}

size_t AssertCount(const zul_trace::CLogCapture& log) { return log.Count(L"SuggestionDict"); }

TEST(SuggestionDict, KeysAndHashesFollowTheirFormulas) {
    EXPECT_EQ(CSuggestionDict::PrefixKey(u""), 40389);
    EXPECT_EQ(CSuggestionDict::PrefixKey(u"abc"), 12107);
    EXPECT_EQ(CSuggestionDict::PrefixKey(u"ABC"), 12107);
    EXPECT_EQ(CSuggestionDict::PrefixKey(u"\u00C4x"), CSuggestionDict::PrefixKey(u"\u00E4X"));
    EXPECT_EQ(CSuggestionDict::WordHash(u"abc"), 0xFB515711u);
    EXPECT_NE(CSuggestionDict::WordHash(u"abc"), CSuggestionDict::WordHash(u"ABC"));
    EXPECT_EQ(CSuggestionDict::WordHash(u""), 0u);
    EXPECT_TRUE(CSuggestionDict::ToBool(-3));
    EXPECT_FALSE(CSuggestionDict::ToBool(0));
}

TEST(SuggestionDict, SeparatorsAreBlanksAndControlsOnly) {
    struct Case {
        char16_t unit;
        bool separator;
    } cases[] = {{u' ', true},  {u'\t', true}, {u'\n', true}, {0x7F, true},  {0xA0, true},   {u'a', false},
                 {u'7', false}, {u'-', false}, {u'.', false}, {0xE4, false}, {0x100, false}, {0x2003, false}};
    for (const Case& c : cases) EXPECT_EQ(CSuggestionDict::IsSeparator(c.unit), c.separator) << int(c.unit);
}

TEST(SuggestionDict, TwoPartTextIsFoundByEitherPartWithoutCase) {
    CSuggestionDict d;
    d.UseWord(u"Red Car");
    struct Case {
        std::u16string typed;
        Texts expected;
    } cases[] = {{u"c", {u"Red Car"}},
                 {u"r", {u"Red Car"}},
                 {u"RE", {u"Red Car"}},
                 {u"ca", {u"Red Car"}},
                 {u"CAR", {u"Red Car"}},
                 {u"red c", {}},
                 {u"ar", {}},
                 {u"Red Car", {u"Red Car"}},
                 {u"Red Cars", {}},
                 {u"x", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(Suggest(d, c.typed), c.expected) << std::string(c.typed.begin(), c.typed.end());
}

TEST(SuggestionDict, MultiPartTextIsKnownAndCountedInsteadOfStoredAgain) {
    CSuggestionDict d;
    UseTimes(d, u"Red Car", 3);
    ASSERT_EQ(d.Words().size(), 1u);
    EXPECT_TRUE(d.Contains(u"red car"));
    EXPECT_EQ(d.Words()[0].useCount, 2);
    EXPECT_EQ(Suggest(d, u"c"), Texts{u"Red Car"});
    EXPECT_EQ(d.OrderList(), std::list<uint16_t>{0});
}

TEST(SuggestionDict, UseCountsStartAtTheSecondUse) {
    CSuggestionDict d;
    d.UseWord(u"alpha");
    d.Rebuild();
    EXPECT_TRUE(d.Favourites().empty());
    d.UseWord(u"alpha");
    d.Rebuild();
    EXPECT_EQ(CountOf(d, u"alpha"), 1);
    EXPECT_EQ(d.Favourites(), std::vector<uint16_t>{0});
}

TEST(SuggestionDict, SameTextInOtherCaseCountsTheStoredWord) {
    CSuggestionDict d;
    d.UseWord(u"ABC");
    d.UseWord(u"abc");
    ASSERT_EQ(d.Words().size(), 1u);
    EXPECT_EQ(d.Words()[0].text, u"ABC");
    EXPECT_EQ(d.Words()[0].useCount, 1);
}

TEST(SuggestionDict, MostUsedWordsComeFirstAmongMoreThanTheMaximum) {
    CSuggestionDict d;
    const std::u16string words[] = {u"pa", u"pb", u"pc", u"pd", u"pe", u"pf"};
    const int uses[] = {1, 2, 5, 1, 4, 3};
    for (size_t i = 0; i < 6; ++i) UseTimes(d, words[i], uses[i]);
    for (const auto& w : words) d.ResortWord(w);
    // The four most used (counts 4, 3, 2, 1 from 5, 4, 3, 2 uses), then sorted by text.
    EXPECT_EQ(Suggest(d, u"P"), (Texts{u"pb", u"pc", u"pe", u"pf"}));
    EXPECT_EQ(Suggest(d, u"p", 2), (Texts{u"pc", u"pe"}));
}

TEST(SuggestionDict, EarlierPartStartsOutrankUseCounts) {
    CSuggestionDict d;
    UseTimes(d, u"big cat", 9);
    d.UseWord(u"cow");
    d.ResortWord(u"cow");
    d.ResortWord(u"big cat");
    // The word that starts with the text beats the more used one that matches a later part.
    EXPECT_EQ(Suggest(d, u"c", 1), Texts{u"cow"});
    EXPECT_EQ(Suggest(d, u"c"), (Texts{u"big cat", u"cow"}));
}

TEST(SuggestionDict, PartsStartingAtFifteenOrLaterAreIndexedOnlyWhole) {
    CSuggestionDict d;
    const std::u16string word = u"abcdefghijklmno zzz"; // second part at 16
    const std::u16string twenty = word + u"z";
    d.AddWord(twenty);
    EXPECT_EQ(d.LevelCount(), 20u);
    EXPECT_EQ(d.EntriesOf(u"z"), nullptr);
    ASSERT_NE(d.EntriesOf(twenty), nullptr);
    EXPECT_EQ(*d.EntriesOf(twenty), std::vector<uint16_t>{0});
    EXPECT_TRUE(d.Contains(twenty));
    EXPECT_EQ(Suggest(d, u"zz"), Texts{});
    EXPECT_EQ(Suggest(d, u"ABCDE"), Texts{twenty});
}

TEST(SuggestionDict, EntriesCarryTheStartOfTheirPart) {
    CSuggestionDict d;
    d.AddWord(u"x");
    d.AddWord(u"one two");
    EXPECT_EQ(*d.EntriesOf(u"t"), std::vector<uint16_t>{1 + 4 * 4096});
    EXPECT_EQ(*d.EntriesOf(u"on"), std::vector<uint16_t>{1});
    // Levels: 7; keys: x, o, on, one, t, tw, two, whole word = 8; entries 8.
    EXPECT_EQ(d.GetIndexSize(), 24 * 7 + 16 * 8 + 2 * 8);
}

TEST(SuggestionDict, EmptyTypedTextOffersTheFavouritesSortedByText) {
    CSuggestionDict d;
    const std::u16string words[] = {u"kilo", u"delta", u"mike", u"echo", u"golf", u"alpha"};
    const int uses[] = {2, 3, 4, 5, 6, 7};
    for (size_t i = 0; i < 6; ++i) UseTimes(d, words[i], uses[i]);
    d.Rebuild();
    EXPECT_EQ(d.Favourites().size(), 5u); // kilo is the least used
    // The four first favourites by use, then sorted by text.
    EXPECT_EQ(Suggest(d, u""), (Texts{u"alpha", u"echo", u"golf", u"mike"}));
    EXPECT_EQ(Suggest(d, u"", 9), (Texts{u"alpha", u"delta", u"echo", u"golf", u"mike"}));
    // Too few matches are topped up from the favourites, after the matches.
    EXPECT_EQ(Suggest(d, u"k", 3), (Texts{u"kilo", u"alpha", u"golf"}));
    EXPECT_EQ(Suggest(d, u"a", 3), (Texts{u"alpha", u"echo", u"golf"}));
    EXPECT_EQ(Suggest(d, u"a", 0), Texts{});
}

TEST(SuggestionDict, PromoteFavouriteKeepsFiveInEntryOrder) {
    CSuggestionDict d;
    for (const auto* w : {u"a1", u"a2", u"a3", u"a4", u"a5", u"a6"}) d.AddWord(w);
    std::vector<SuggestionRank> ranks;
    const int counts[] = {10, 9, 8, 7, 6, 20};
    for (int i = 0; i < 6; ++i)
        ranks.push_back({CSuggestionDict::WordHash(d.Words()[i].text), static_cast<uint16_t>(counts[i])});
    d.ApplyRanks(ranks, false);
    for (uint16_t e = 0; e < 5; ++e) d.PromoteFavourite(e);
    EXPECT_EQ(d.Favourites(), (std::vector<uint16_t>{0, 1, 2, 3, 4}));
    d.PromoteFavourite(2);
    EXPECT_EQ(d.Favourites(), (std::vector<uint16_t>{0, 1, 2, 3, 4}));
    d.PromoteFavourite(5);
    EXPECT_EQ(d.Favourites(), (std::vector<uint16_t>{5, 0, 1, 2, 3}));
}

TEST(SuggestionDict, RebuildPrunesLaterPartsBeyondTheFifth) {
    struct Case {
        int plainWords;
        size_t expected;
    } cases[] = {{6, 6}, {4, 5}};
    for (const Case& c : cases) {
        CSuggestionDict d;
        for (int i = 0; i < c.plainWords; ++i) d.AddWord(u"q" + std::u16string(1, char16_t(u'a' + i)));
        d.AddWord(u"abc qz");
        d.Rebuild();
        const auto* list = d.EntriesOf(u"q");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->size(), c.expected) << c.plainWords;
        // Sorted by text at equal counts and offsets; the later part comes last.
        EXPECT_EQ(d.Words()[list->front() & 0xFFF].text, u"qa");
    }
}

TEST(SuggestionDict, SaveRanksOnlyTheUsedGroups) {
    CSuggestionDict d;
    UseTimes(d, u"zero", 1);
    UseTimes(d, u"three", 4);
    UseTimes(d, u"seven", 8);
    std::vector<SuggestionRank> ranks{{1, 1}};
    const std::u16string text = d.SaveWords(ranks);
    ASSERT_EQ(ranks.size(), 2u);
    EXPECT_EQ(ranks[0].wordHash, CSuggestionDict::WordHash(u"three"));
    EXPECT_EQ(ranks[0].rank, 1);
    EXPECT_EQ(ranks[1].wordHash, CSuggestionDict::WordHash(u"seven"));
    EXPECT_EQ(ranks[1].rank, 2);
    EXPECT_EQ(text, u"seven\nthree\nzero\n");

    CSuggestionDict loaded;
    std::u16string buffer = text;
    loaded.LoadWords(ranks, buffer.data());
    ASSERT_EQ(loaded.Words().size(), 3u);
    EXPECT_EQ(CountOf(loaded, u"seven"), 2);
    EXPECT_EQ(CountOf(loaded, u"three"), 1);
    EXPECT_EQ(CountOf(loaded, u"zero"), 0);
    EXPECT_EQ(loaded.OrderList(), (std::list<uint16_t>{0, 1, 2}));
    EXPECT_TRUE(loaded.Favourites().empty());
    loaded.Rebuild();
    EXPECT_EQ(loaded.Favourites(), (std::vector<uint16_t>{0, 1}));
}

TEST(SuggestionDict, EqualUseGivesNoRanks) {
    CSuggestionDict d;
    UseTimes(d, u"one", 3);
    UseTimes(d, u"two", 3);
    std::vector<SuggestionRank> ranks;
    std::u16string text = d.SaveWords(ranks);
    EXPECT_TRUE(ranks.empty());
    CSuggestionDict loaded;
    loaded.LoadWords(ranks, text.data());
    EXPECT_EQ(CountOf(loaded, u"one"), 0);
    EXPECT_EQ(CountOf(loaded, u"two"), 0);
}

TEST(SuggestionDict, LoadSplitsAtLineFeedsOnly) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> words;
    } cases[] = {{u"a\n\nb\n", {u"a", u"b"}},
                 {u"a\r\nb", {u"a\r", u"b"}},
                 {u"", {}},
                 {u"\n\n", {}},
                 {u"one two\nthree", {u"one two", u"three"}}};
    for (Case& c : cases) {
        CSuggestionDict d;
        d.LoadWords({}, c.text.data());
        std::vector<std::u16string> got;
        for (const auto& w : d.Words()) got.push_back(w.text);
        EXPECT_EQ(got, c.words);
        EXPECT_EQ(d.OrderList().size(), c.words.size());
    }
    CSuggestionDict d;
    d.LoadWords({}, nullptr);
    EXPECT_TRUE(d.Words().empty());
}

TEST(SuggestionDict, RanksGoToTheFirstWordOfAHashAndLastRankWins) {
    CSuggestionDict d;
    d.AddWord(u"dup");
    d.AddWord(u"dup");
    d.AddWord(u"solo");
    d.ApplyRanks({{CSuggestionDict::WordHash(u"dup"), 3},
                  {CSuggestionDict::WordHash(u"dup"), 6},
                  {CSuggestionDict::WordHash(u"solo"), 2}},
                 true);
    EXPECT_EQ(d.Words()[0].useCount, 6);
    EXPECT_EQ(d.Words()[1].useCount, 0);
    EXPECT_EQ(d.Words()[2].useCount, 2);
    EXPECT_EQ(d.Favourites(), (std::vector<uint16_t>{0, 2}));
    d.ResetCounts();
    for (const auto& w : d.Words()) EXPECT_EQ(w.useCount, 0);
    EXPECT_EQ(d.Favourites(), (std::vector<uint16_t>{0, 2}));
}

TEST(SuggestionDict, UseOrdersTheOrderListByUse) {
    CSuggestionDict d;
    d.UseWord(u"b");
    d.UseWord(u"a");
    EXPECT_EQ(d.OrderList(), (std::list<uint16_t>{1, 0})); // new words go to the front
    UseTimes(d, u"b", 2);
    EXPECT_EQ(d.OrderList(), (std::list<uint16_t>{0, 1}));
}

TEST(SuggestionDict, CountsStopAt65535) {
    CSuggestionDict d;
    d.AddWord(u"w");
    d.ApplyRanks({{CSuggestionDict::WordHash(u"w"), 0xFFFF}}, false);
    d.UseWord(u"w");
    EXPECT_EQ(d.Words()[0].useCount, 0xFFFF);
}

TEST(SuggestionDict, InternalChecksAreReportedAndWorkGoesOn) {
    zul_trace::CLogCapture log;
    CSuggestionDict d;
    EXPECT_EQ(d.AddWord(u""), 0);
    EXPECT_EQ(d.Words().size(), 1u);
    EXPECT_EQ(AssertCount(log), 1u);
    d.UseWord(u"");
    d.ResortWord(u"");
    EXPECT_EQ(d.Words().size(), 1u);
    EXPECT_EQ(AssertCount(log), 1u);
    d.ResortWord(u"longer"); // no levels at all
    EXPECT_EQ(AssertCount(log), 2u);
    d.AddWord(u"abcdef");
    d.ResortWord(u"xyz"); // three keys missing
    EXPECT_EQ(AssertCount(log), 5u);
}

TEST(SuggestionDict, FullTableRefusesMoreWords) {
    zul_trace::CLogCapture log;
    CSuggestionDict d;
    for (unsigned i = 0; i < CSuggestionDict::kMaxWords; ++i) {
        std::u16string w = u"w";
        for (unsigned v = i; v; v /= 26) w += char16_t(u'a' + v % 26);
        ASSERT_EQ(d.AddWord(w), i);
    }
    ASSERT_EQ(d.Words().size(), CSuggestionDict::kMaxWords);
    EXPECT_EQ(AssertCount(log), 0u);
    EXPECT_EQ(d.AddWord(u"extra"), CSuggestionDict::kNoWord);
    d.UseWord(u"another");
    EXPECT_EQ(d.Words().size(), CSuggestionDict::kMaxWords);
    EXPECT_TRUE(d.OrderList().empty());
    EXPECT_EQ(AssertCount(log), 2u);
    // A refused word is never offered as some earlier word.
    EXPECT_EQ(Suggest(d, u"another"), Texts{});
}

TEST(SuggestionDict, CopiesAreIndependent) {
    CSuggestionDict a;
    a.UseWord(u"first");
    CSuggestionDict b(a);
    b.UseWord(u"second");
    CSuggestionDict c;
    c = b;
    c.UseWord(u"third");
    EXPECT_EQ(a.Words().size(), 1u);
    EXPECT_EQ(b.Words().size(), 2u);
    EXPECT_EQ(c.Words().size(), 3u);
    EXPECT_EQ(Suggest(a, u"s"), Texts{});
    EXPECT_EQ(Suggest(b, u"s"), Texts{u"second"});
    std::unique_ptr<ISuggestionDict> owned = std::make_unique<CSuggestionDict>(c);
    EXPECT_TRUE(owned->Contains(u"THIRD"));
}

} // namespace
