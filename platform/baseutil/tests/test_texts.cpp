#include <gtest/gtest.h>

#include <map>

#include "baseutil/zul_texts.h"
#include "zultest/zultest.h"

using namespace zul_text;

namespace {

class CMapProvider : public ITextProvider {
public:
    std::map<std::wstring, std::wstring> entries;
    bool Lookup(const wchar_t* text, CZulString& out) const override {
        const auto it = entries.find(text);
        if (it == entries.end()) return false;
        out = it->second;
        return true;
    }
};

// Every test leaves the process without table or provider.
class ZulTexts : public ::testing::Test {
protected:
    void TearDown() override {
        SetTextProvider(nullptr);
        FreeTranslations();
    }
};

} // namespace

TEST_F(ZulTexts, FormatArgsFillsNumberedPlaceholders) {
    EXPECT_EQ(L"b of a", FormatArgs(L"{2} of {1}", L"a", L"b"));
    EXPECT_EQ(L"b of a", FormatArgs(L"{2} of {1}", {CZulString(L"a"), CZulString(L"b")}));
    const wchar_t* list[] = {L"x", nullptr};
    EXPECT_EQ(L"x-", FormatArgs(L"{1}-{2}", 2, list));
    struct {
        const wchar_t* pattern;
        const wchar_t* want;
    } cases[] = {
        {L"{1}{1}", L"AA"},
        {L"{3} stays", L"{3} stays"}, // no third argument
        {L"{0} {} {x} {1", L"{0} {} {x} {1"},
        {L"{{1}}", L"{A}"},
        {L"{01}", L"A"},
        {L"{99999999999}", L"{99999999999}"},
        {L"no placeholders", L"no placeholders"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, FormatArgs(c.pattern, L"A")) << c.pattern;
    // An argument that looks like a placeholder is not filled again.
    EXPECT_EQ(L"{2}-z", FormatArgs(L"{1}-{2}", CZulString(L"{2}"), std::wstring(L"z")));
    EXPECT_EQ(L"", FormatArgs(nullptr, L"a"));
    // Ten and more arguments.
    EXPECT_EQ(L"j a", FormatArgs(L"{10} {1}", L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j"));
}

TEST_F(ZulTexts, TranslateFallsBackToSourceWithoutContext) {
    EXPECT_EQ(L"Stake", Translate(L"Stake"));
    EXPECT_EQ(L"Grid", Translate(L"Grid@@PlotStyle"));
    EXPECT_EQ(L"{1} Sq.{2}", Translate(L"{1} Sq.{2}@@{Area} {Units}"));
    EXPECT_EQ(L"", Translate(static_cast<const wchar_t*>(nullptr)));
    CZulString out;
    EXPECT_FALSE(GetTranslator()->Translate(out, L"Level@@Optical configuration type"));
    EXPECT_EQ(L"Level", out);
}

TEST_F(ZulTexts, TableUsesContextFirst) {
    SetTranslation(L"Grid@@PlotStyle", L"Raster");
    SetTranslation(L"Grid", L"Gitter");
    EXPECT_EQ(L"Raster", Translate(L"Grid@@PlotStyle"));
    EXPECT_EQ(L"Gitter", Translate(L"Grid@@CRD_PROJECTION"));
    EXPECT_EQ(L"Gitter", Translate(L"Grid"));
    CZulString out;
    EXPECT_TRUE(GetTranslator()->Translate(out, L"Grid"));
    EXPECT_EQ(L"Gitter", out);
    SetTranslation(L"Start {1}", L"Anfang {1}");
    EXPECT_EQ(L"Anfang 5", FormatArgs(Translate(L"Start {1}"), L"5"));
    CZulString three;
    TranslateFormat3(three, L"{3}{2}{1}@@ctx", L"a", L"b", L"c");
    EXPECT_EQ(L"cba", three);
}

TEST_F(ZulTexts, ProviderIsAskedFirstAndCanBeRemoved) {
    CMapProvider provider;
    provider.entries[L"Code"] = L"Feature";
    provider.entries[L"Stake"] = L"Navigate";
    EXPECT_EQ(nullptr, SetTextProvider(&provider));
    EXPECT_EQ(&provider, GetTextProvider());
    EXPECT_EQ(L"Feature", Translate(L"Code"));
    EXPECT_EQ(L"Feature", Translate(L"Code@@some context"));
    EXPECT_EQ(L"Codes", Translate(L"Codes")); // exact keys only
    SetTranslation(L"Navigate", L"Navigieren");
    SetTranslation(L"Stake", L"Abstecken");
    EXPECT_EQ(L"Navigieren", Translate(L"Stake"));
    EXPECT_EQ(&provider, SetTextProvider(nullptr));
    EXPECT_EQ(L"Abstecken", Translate(L"Stake"));
    EXPECT_EQ(L"Code", Translate(L"Code"));
}

TEST_F(ZulTexts, LoadTranslationsUtf8AndUtf16) {
    const auto dir = zultest::FreshDir();
    const std::string utf8 =
        "\xEF\xBB\xBF# comment line\n"
        "Points\tPunkte\r\n"
        "Grid@@PlotStyle\tRaster\n"
        "Two\\tLines\tZwei\\nZeilen\n"
        "no tab here\n"
        "\tempty source\n"
        "Caf\xC3\xA9\tKaffee\n";
    zultest::WriteFileBytes(dir / "de.lng", utf8);
    ASSERT_TRUE(LoadTranslations((dir / "de.lng").wstring().c_str()));
    EXPECT_EQ(4u, GetTranslationCount());
    EXPECT_EQ(L"Punkte", Translate(L"Points"));
    EXPECT_EQ(L"Raster", Translate(L"Grid@@PlotStyle"));
    EXPECT_EQ(L"Grid", Translate(L"Grid@@Other"));
    EXPECT_EQ(L"Zwei\nZeilen", Translate(L"Two\tLines"));
    EXPECT_EQ(L"Kaffee", Translate(L"Café"));

    // UTF-16LE with BOM, replacing the table.
    const CZulString wide(L"Points\tPoints FR\nCafé\tCafé FR\n\U0001D11E\tclef\n");
    std::string bytes = "\xFF\xFE";
    for (uint8_t b : ToUtf16LeBytes(wide)) bytes += static_cast<char>(b);
    zultest::WriteFileBytes(dir / "fr.lng", bytes);
    ASSERT_TRUE(LoadTranslations((dir / "fr.lng").wstring().c_str()));
    EXPECT_EQ(3u, GetTranslationCount());
    EXPECT_EQ(L"Points FR", Translate(L"Points"));
    EXPECT_EQ(L"clef", Translate(L"\U0001D11E"));
    EXPECT_EQ(L"Grid", Translate(L"Grid@@PlotStyle"));

    // A missing or broken file keeps the table in force.
    EXPECT_FALSE(LoadTranslations((dir / "missing.lng").wstring().c_str()));
    zultest::WriteFileBytes(dir / "odd.lng", std::string("\xFF\xFE\x41", 3));
    EXPECT_FALSE(LoadTranslations((dir / "odd.lng").wstring().c_str()));
    EXPECT_FALSE(LoadTranslations(nullptr));
    EXPECT_EQ(L"Points FR", Translate(L"Points"));
    FreeTranslations();
    EXPECT_EQ(0u, GetTranslationCount());
    EXPECT_EQ(L"Points", Translate(L"Points"));
}

TEST_F(ZulTexts, SplitJoinTruncate) {
    struct {
        const wchar_t* text;
        std::vector<std::wstring> parts;
    } cases[] = {
        {L"a,b,c", {L"a", L"b", L"c"}}, {L"a,,c,", {L"a", L"", L"c", L""}}, {L"", {}}, {L",", {L"", L""}},
        {L"solo", {L"solo"}},
    };
    for (const auto& c : cases) {
        const auto parts = Split(CZulString(c.text), L',');
        std::vector<std::wstring> got;
        for (const auto& p : parts) got.push_back(p.str());
        EXPECT_EQ(c.parts, got) << c.text;
        if (!parts.empty()) {
            EXPECT_EQ(c.text, Join(parts, L','));
        }
        EXPECT_EQ(parts.size(), Split(CZulString(c.text), ',').size());
    }
    const auto any = SplitAny(CZulString(L" P1 - P2;"), L" -,;");
    ASSERT_EQ(2u, any.size());
    EXPECT_EQ(L"P1", any[0]);
    EXPECT_EQ(L"P2", any[1]);
    EXPECT_TRUE(SplitAny(CZulString(L" ,; "), L" ,;").empty());
    EXPECT_EQ(L"a; b", Join({CZulString(L"a"), CZulString(L"b")}, L"; "));
    EXPECT_EQ(L"", Join({}, L","));

    EXPECT_EQ(L"abc", Truncate(CZulString(L"abcdef"), 3));
    EXPECT_EQ(L"ab", Truncate(CZulString(L"ab"), 54));
    EXPECT_EQ(L"", Truncate(CZulString(L"ab"), -1));
    EXPECT_EQ(L"a", Truncate(CZulString(L"a\U0001D11E"), 2)); // pair not cut in half
    EXPECT_EQ(L"a\U0001D11E", Truncate(CZulString(L"a\U0001D11Eb"), 3));
    EXPECT_EQ(54, Truncate(CZulString(L'n', 80), 54).GetLength());
}
