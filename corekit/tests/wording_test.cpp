#include "corekit/zul_wording.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "corekit/zul_edition.h"

namespace {

std::wstring W(const zul_text::CZulString& s) { return s.c_str(); }

// Sets the edition and builds its table again, as a host starting in that edition does.
void StartIn(int edition) {
    SetProductEdition(edition, nullptr);
    BuildEditionTextProvider();
}

struct Looked {
    bool found;
    std::wstring value;
};
Looked LookUp(const wchar_t* text) {
    zul_text::CZulString out = L"untouched";
    const zul_text::ITextProvider* p = zul_text::GetTextProvider();
    if (!p) return {false, L"no provider"};
    const bool found = p->Lookup(text, out);
    return {found, W(out)};
}

} // namespace

TEST(EditionWording, EachEditionInstallsItsTableOfTheRightSize) {
    struct Case {
        int edition;
        size_t rows;
    };
    const Case cases[] = {{0, 0}, {1, 23}, {2, 132}, {3, 0}, {4, 0}, {5, 8}, {6, 161}, {7, 0}, {8, 0}, {42, 0}};
    for (const Case& c : cases) {
        StartIn(c.edition);
        const CEditionTextProvider* p = GetEditionTextProvider();
        if (c.rows == 0) {
            EXPECT_EQ(p, nullptr) << c.edition;
            EXPECT_EQ(zul_text::GetTextProvider(), nullptr) << c.edition;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.edition;
        EXPECT_EQ(zul_text::GetTextProvider(), p) << c.edition;
        EXPECT_EQ(p->GetCount(), c.rows) << c.edition;
    }
    StartIn(0);
}

TEST(EditionWording, LookupFindsTheWholeTextExactly) {
    struct Case {
        int edition;
        const wchar_t* text;
        bool found;
        const wchar_t* value;
    };
    const Case cases[] = {
        // Layout: case and trailing blanks matter; "Resection " and "Resection" are two keys.
        {2, L"Stake Point", true, L"Layout Point"},
        {2, L"stake point", false, L"untouched"},
        {2, L"Stake Point ", false, L"untouched"},
        {2, L"Resection ", true, L"Reference Points"},
        {2, L"Resection", true, L"Ref. Points"},
        {2, L"Stake 3 Pt Curve", true, L"Layout 3 Pt Arc"},
        {2, L"Az,Dist,Ht", true, L"Dir,Dist,Ht"},
        {2, L"Stakeout Linework", true, L"Layout Polyline"},
        {2, L"Known Elev (Dir/Rev)", true, L"Reference Elev (Dir/Rev)"},
        {2, L"Known Elevation", true, L"Reference Elevation"},
        {2, L"Azimuth && Length", true, L"Direction && Length"},
        {2, L"Coordinates in World File could not be transformed to current map", true,
         L"Coordinates in World File could not be transformed to current plan"},
        {2, L"Inverse", true, L"Length"},
        {2, L"Stake Chainage.", true, L"Layout Chainage."},
        // Site: the polyline rows and its own two.
        {1, L"Inverse", true, L"Calc Pt to Pt"},
        {1, L"Linework", true, L"Polyline"},
        {1, L"Stake Point", false, L"untouched"},
        {1, L"Inverse Linework", true, L"Polyline Report"},
        {1,
         L"The selected code string lacks either a horizontal or vertical section. At least one or more "
         L"horizontal and vertical elements are necessary for staking lineworks.",
         true,
         L"The selected code string lacks either a horizontal or vertical section. At least one or more "
         L"horizontal and vertical elements are necessary for staking polylines."},
        // Agriculture.
        {5, L"Create Project", true, L"Create Farm"},
        {5, L"Accepting Projects...", true, L"Accepting Farms list..."},
        {5, L"Create project", false, L"untouched"},
        // GIS: "Code" is swapped inside words too, the other words only whole.
        {6, L"Stake Code", true, L"Navigate Feature"},
        {6, L"Design Chainage.", true, L"Original Length."},
        {6, L"Rename CodeName:", true, L"Rename FeatureName:"},
        {6, L"Auto Topo", true, L"Auto Collect"},
        {6, L"Codes&Descriptions", true, L"Features&Descriptions"},
        {6, L"Staked Point", true, L"Navigated Point"},
        {6, L"Stakeout Linework", true, L"Navigate Line"},
        {6, L"Dsgn Chn", true, L"Orig Len"},
        {6, L"Skew Design Chainage", true, L"Skew Orig. Length"},
        {6, L"Please enter a valid chainage interval", true, L"Please enter a valid length interval"},
        {6, L"code", true, L"feature"},
        {6, L"Linework", true, L"Line"},
    };
    for (const Case& c : cases) {
        StartIn(c.edition);
        const Looked got = LookUp(c.text);
        EXPECT_EQ(got.found, c.found) << c.edition << " " << std::wstring(c.text).size();
        EXPECT_EQ(got.value, c.value) << c.edition;
    }
    StartIn(0);
}

TEST(EditionWording, DataExchangeEditionKeepsEveryText) {
    StartIn(2);
    ASSERT_NE(zul_text::GetTextProvider(), nullptr);
    // Moving to the data-exchange program's edition drops the layout table.
    StartIn(3);
    EXPECT_EQ(zul_text::GetTextProvider(), nullptr);
    for (const wchar_t* text : {L"Stake Point", L"Create Project", L"Code", L"Linework", L"Inverse"})
        EXPECT_EQ(W(zul_text::Translate(text)), text);
    StartIn(0);
}

TEST(EditionWording, TranslationsGoThroughTheInstalledTable) {
    StartIn(5);
    EXPECT_EQ(W(zul_text::Translate(L"Create Project")), L"Create Farm");
    EXPECT_EQ(W(zul_text::Translate(L"Create project")), L"Create project");
    StartIn(0);
}

TEST(EditionWording, WordsFollowTheEditionId) {
    using zul_text::CZulString;
    struct Case {
        int edition;
        const wchar_t* expected[16];
    };
    // code, codes, stake, stake short, grade stake, grade short, survey, survey short, calculate,
    // topo, auto topo, auto topo alternative, suffix, layer, layers, by code
    const Case cases[] = {
        {0,
         {L"Code", L"Codes", L"Stake", L"Stake", L"Grade Stake", L"Grade Stake", L"Survey", L"Srv", L"Calculate",
          L"Topo", L"Auto Topo", L"Normal", L"_stk", L"Layer", L"Layers", L"By Code"}},
        {3,
         {L"Code", L"Codes", L"Stake", L"Stake", L"Grade Stake", L"Grade Stake", L"Survey", L"Srv", L"Calculate",
          L"Topo", L"Auto Topo", L"Normal", L"_stk", L"Layer", L"Layers", L"By Code"}},
        {6,
         {L"Feature", L"Features", L"Navigate", L"Nav", L"Navigate", L"Nav", L"Collect", L"Col", L"Calc", L"Collect",
          L"Auto Collect", L"Auto Collect", L"_nav", L"Layer", L"Layers", L"By Code"}},
    };
    for (const Case& c : cases) {
        SetProductEdition(c.edition, nullptr);
        const CZulString got[16] = {GetCodeTerm(0, false),
                                    GetCodeTerm(7, true),
                                    GetStakeTerm(false, 0),
                                    GetStakeTerm(true, 0),
                                    GetGradeStakeTerm(false, 0),
                                    GetGradeStakeTerm(true, 0),
                                    GetSurveyTerm(false, 0),
                                    GetSurveyTerm(true, 0),
                                    GetCalculateTerm(0),
                                    GetTopoTerm(),
                                    GetAutoTopoTerm(false),
                                    GetAutoTopoTerm(true),
                                    GetStakeSuffix(),
                                    GetLayerTerm(false),
                                    GetLayerTerm(true),
                                    GetByCodeOrLayerCaption()};
        for (int i = 0; i < 16; ++i) EXPECT_EQ(W(got[i]), c.expected[i]) << "edition " << c.edition << " word " << i;
        EXPECT_EQ(IsNavigateWording(), c.edition == 6);
    }
    EXPECT_EQ(W(GetByCodeStringCaption()), L"By Code String");
    EXPECT_EQ(W(GetLayerCaption()), L"Layer");
    zul_text::SetTranslation(L"Store Design Pt / Layer", L"Entwurfspunkt speichern");
    EXPECT_EQ(W(GetStoreDesignPointCaption()), L"Entwurfspunkt speichern");
    zul_text::FreeTranslations();
    SetProductEdition(0, nullptr);
}
