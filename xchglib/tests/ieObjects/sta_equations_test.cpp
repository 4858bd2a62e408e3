#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEStaEquations.h"

namespace {

CIEStaEquation Equation(double internal, std::optional<double> back, std::optional<double> ahead,
                        const wchar_t* name = L"") {
    CIEStaEquation e;
    e.SetValue(0, internal);
    if (back) e.SetValue(1, *back);
    if (ahead) e.SetValue(2, *ahead);
    e.SetName(name);
    return e;
}

std::unique_ptr<CIEStaEquationSet> Set(std::initializer_list<CIEStaEquation> equations, const wchar_t* name = L"S") {
    auto set = std::make_unique<CIEStaEquationSet>();
    set->SetName(name);
    for (const auto& e : equations) EXPECT_EQ(set->AddEquation(&e), 1);
    return set;
}

} // namespace

TEST(StaEquation, NewEquationAndIndexesOutsideTheValues) {
    CIEStaEquation e;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e.GetValue(i), 0.0);
        EXPECT_FALSE(e.IsValueSet(i));
    }
    e.SetValue(3, 5);
    e.SetValue(-1, 5);
    EXPECT_EQ(e.GetValue(3), 0.0);
    EXPECT_FALSE(e.IsValueSet(3));
    EXPECT_FALSE(e.IsValueSet(-1));
    EXPECT_TRUE(e.GetName().IsEmpty());
}

TEST(StaEquationSet, AddEquationNeedsInternalAndAheadAndADistinctInternal) {
    CIEStaEquationSet set;
    CIEStaEquation noAhead;
    noAhead.SetValue(0, 0.0);
    CIEStaEquation noInternal;
    noInternal.SetValue(2, 0.0);
    EXPECT_EQ(set.AddEquation(nullptr), 0);
    EXPECT_EQ(set.AddEquation(&noAhead), 0);
    EXPECT_EQ(set.AddEquation(&noInternal), 0);
    const CIEStaEquation first = Equation(300, {}, 10);
    EXPECT_EQ(set.AddEquation(&first), 1);
    EXPECT_NE(set.GetEquation(0), &first);
    const CIEStaEquation same = Equation(300, 5, 20);
    EXPECT_EQ(set.AddEquation(&same), 0);
    const CIEStaEquation second = Equation(100, {}, 20);
    EXPECT_EQ(set.AddEquation(&second), 1);
    EXPECT_EQ(set.GetEquation(0)->GetValue(0), 300.0);
    EXPECT_EQ(set.GetEquation(-1), nullptr);
    EXPECT_EQ(set.GetEquation(2), nullptr);
}

TEST(StaEquationSet, ValidateSortsAndCompletesBackStations) {
    auto set = Set({Equation(200, {}, 300), Equation(100, 100, 150)});
    ASSERT_TRUE(set->Validate());
    EXPECT_EQ(set->GetEquation(0)->GetValue(0), 100.0);
    EXPECT_EQ(set->GetEquation(1)->GetValue(1), 250.0);
    EXPECT_TRUE(set->GetEquation(1)->IsValueSet(1));
    auto noFirstBack = Set({Equation(100, {}, 150)});
    ASSERT_TRUE(noFirstBack->Validate());
    EXPECT_EQ(noFirstBack->GetEquation(0)->GetValue(1), 100.0);
}

TEST(StaEquationSet, ValidateChecksTheStationing) {
    struct Case {
        double firstBack;
        std::optional<double> secondBack;
        bool valid;
    } cases[] = {
        {100, 250, true}, {100, 251, false}, {100, 150, false}, {100, 140, false}, {90, {}, false}, {100, {}, true},
    };
    for (const auto& c : cases) {
        auto set = Set({Equation(100, c.firstBack, 150), Equation(200, c.secondBack, 300)});
        EXPECT_EQ(set->Validate(), c.valid) << c.firstBack << " " << c.secondBack.value_or(-1);
    }
    CIEStaEquationSet empty;
    EXPECT_FALSE(empty.Validate());
}

TEST(StaEquationSet, ValidateNamesTheUnnamed) {
    struct Case {
        std::initializer_list<const wchar_t*> names;
        bool valid;
        std::initializer_list<const wchar_t*> result;
    } cases[] = {
        {{L"", L"2", L""}, true, {L"1", L"2", L"3"}},
        {{L"X", L"", L"X"}, false, {L"X", L"", L"X"}},
        {{L"x", L"X", L""}, true, {L"x", L"X", L"1"}},
        {{L"", L"", L"1"}, true, {L"2", L"3", L"1"}},
    };
    for (const auto& c : cases) {
        CIEStaEquationSet set;
        double internal = 100;
        for (const wchar_t* n : c.names) {
            const CIEStaEquation e = Equation(internal, {}, internal, n);
            set.AddEquation(&e);
            internal += 100;
        }
        EXPECT_EQ(set.Validate(), c.valid);
        int i = 0;
        for (const wchar_t* n : c.result) EXPECT_EQ(set.GetEquation(i++)->GetName(), n);
    }
}

TEST(StaEquationSet, EqualityIgnoresOrderAndSetNames) {
    auto a = Set({Equation(100, 100, 150, L"A"), Equation(200, 250, 300, L"B")}, L"first");
    auto b = Set({Equation(200, 250, 300, L"B"), Equation(100, 100, 150, L"A")}, L"second");
    auto c = Set({Equation(200, 250, 300, L"b"), Equation(100, 100, 150, L"A")}, L"second");
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *c);
    const CIEStaEquation probe = Equation(200, 250, 300, L"B");
    EXPECT_EQ(a->IndexOfEquation(&probe), 1);
    EXPECT_EQ(a->IndexOfEquation(nullptr), -1);
}

TEST(StaEquationSets, AddSetRefusesAnEqualSetAndTheCallerKeepsIt) {
    CIEStaEquationSets sets;
    auto first = Set({Equation(100, {}, 150), Equation(200, {}, 300)}, L"one");
    auto second = Set({Equation(200, {}, 300), Equation(100, {}, 150)}, L"two");
    EXPECT_EQ(sets.AddSet(first.release()), 1);
    EXPECT_EQ(sets.AddSet(second.get()), 0);
    // Validate ran: the refused set came back sorted and named.
    EXPECT_EQ(second->GetEquation(0)->GetValue(0), 100.0);
    EXPECT_EQ(sets.GetSetCount(), 1);
    auto invalid = Set({Equation(100, 90, 150)}, L"bad");
    EXPECT_EQ(sets.AddSet(invalid.get()), 0);
    EXPECT_EQ(sets.AddSet(nullptr), 0);
    EXPECT_EQ(sets.FindSetByName(L"one"), sets.GetSet(0));
    EXPECT_EQ(sets.FindSetByName(L"One"), nullptr);
    EXPECT_EQ(sets.GetSet(1), nullptr);
    EXPECT_EQ(sets.GetSet(-1), nullptr);
}

TEST(StaEquationSets, EmptyNameFindsNothing) {
    CIEStaEquationSets sets;
    auto unnamed = Set({Equation(100, {}, 150)}, L"");
    ASSERT_EQ(sets.AddSet(unnamed.release()), 1);
    EXPECT_EQ(sets.FindSetByName(L""), nullptr);
}

TEST(StaEquationSets, TheRunAddsASetOnlyUnderANewName) {
    CIEData data{TIERunSettings()};
    EXPECT_EQ(data.GetStaEquationSets()->GetSetCount(), 0);
    auto first = Set({Equation(100, {}, 150)}, L"A");
    auto sameName = Set({Equation(500, {}, 150)}, L"A");
    EXPECT_EQ(data.AddStaEquationSet(first.release()), 1);
    EXPECT_EQ(data.AddStaEquationSet(sameName.get()), 0);
    EXPECT_EQ(data.AddStaEquationSet(nullptr), 0);
    EXPECT_EQ(data.GetStaEquationSets()->GetSetCount(), 1);
}
