#include <gtest/gtest.h>

#include "xchglib/ieDefinitions/IESettings.h"

namespace {

// Counts its clones and remembers which object it was cloned from.
struct Tally {
    int clones = 0;
    int deletions = 0;
};

class Question : public IIEOverwriteQuestion {
public:
    Question(Tally& tally, int answer) : m_tally(tally), m_answer(answer) {}
    ~Question() override { ++m_tally.deletions; }
    IIEOverwriteQuestion* clone() const override {
        ++m_tally.clones;
        return new Question(m_tally, m_answer);
    }
    int ask(void*, const CZulString&) const override { return m_answer; }

private:
    Tally& m_tally;
    int m_answer;
};

class Notifier : public IIERunNotifier {
public:
    explicit Notifier(Tally& tally) : m_tally(tally) {}
    ~Notifier() override { ++m_tally.deletions; }
    IIERunNotifier* Clone() const override {
        ++m_tally.clones;
        return new Notifier(m_tally);
    }
    void OnRunFinished(int) override {}

private:
    Tally& m_tally;
};

class Projections : public zul_ie_cs_utils::ITTProjectionsInfo {
public:
    explicit Projections(Tally& tally) : m_tally(tally) {}
    ITTProjectionsInfo* clone() const override {
        ++m_tally.clones;
        return new Projections(m_tally);
    }
    // Knows no datum and no grid: only its copies are counted here.
    bool getEllForDatum(const CZulString&, CZulString&, double&, double&) const override { return false; }
    bool ExtractProjData(const CZulString&, zul_ie_cs_utils::TProjData&) const override { return false; }
    bool isValidDatum(const CZulString&) const override { return false; }
    bool isValidGrid(const CZulString&, const CZulString&) const override { return false; }
    CZulString GetGeoDir() const override { return CZulString(); }
    CZulString GetArcPadPrjDir() const override { return CZulString(); }

private:
    Tally& m_tally;
};

// Settings holding one of each owned object.
void GiveOwnedObjects(TIESettings& s, Tally& tally, int answer) {
    s.importNotifier = std::make_unique<Notifier>(tally);
    s.exportNotifier = std::make_unique<Notifier>(tally);
    s.projectionsInfo = std::make_unique<Projections>(tally);
    s.overwriteQuestion = std::make_unique<Question>(tally, answer);
    s.textLayout = std::make_unique<TIETextFileLayout>();
}

} // namespace

TEST(RunSettingsObjects, NotifiersAndProjectionsSurviveASourceWithout) {
    Tally tally;
    TIESettings target;
    GiveOwnedObjects(target, tally, 6);
    int window = 0;
    target.parentWindow = &window;

    const IIERunNotifier* importNotifier = target.importNotifier.get();
    target = TIESettings();
    EXPECT_EQ(target.importNotifier.get(), importNotifier);
    EXPECT_NE(target.exportNotifier, nullptr);
    EXPECT_NE(target.projectionsInfo, nullptr);
    // The question and the layout always follow the source.
    EXPECT_EQ(target.overwriteQuestion, nullptr);
    EXPECT_EQ(target.textLayout, nullptr);
    EXPECT_EQ(target.parentWindow, nullptr);
    EXPECT_EQ(tally.clones, 0);
    EXPECT_EQ(tally.deletions, 1);
}

TEST(RunSettingsObjects, CopiesCloneEveryOwnedObject) {
    Tally tally;
    TIESettings source;
    GiveOwnedObjects(source, tally, 7);
    source.textLayout->columns.push_back({1, 4, 0});
    {
        TIESettings target;
        target.importNotifier = std::make_unique<Notifier>(tally);
        target = source;
        EXPECT_EQ(tally.clones, 4);
        EXPECT_EQ(tally.deletions, 1); // the target's own import notifier
        EXPECT_NE(target.overwriteQuestion.get(), source.overwriteQuestion.get());
        EXPECT_EQ(target.overwriteQuestion->ask(nullptr, L""), 7);
        ASSERT_NE(target.textLayout, nullptr);
        EXPECT_NE(target.textLayout.get(), source.textLayout.get());
        EXPECT_EQ(target.textLayout->columns.size(), 1u);
        target.Reset();
        EXPECT_EQ(target.importNotifier, nullptr);
        EXPECT_EQ(tally.deletions, 4);
    }
}

TEST(RunSettingsObjects, FixedWidthSplit) {
    TIETextFileLayout layout;
    layout.columns = {{0, 2, 0}, {0, 3, 0}, {0, 4, 0}};
    std::vector<CZulString> fields{L"stale"};
    EXPECT_EQ(layout.SplitFixedWidth(L"AB  CD", fields), 6);
    EXPECT_EQ(fields, (std::vector<CZulString>{L"AB", L"C", L"D"}));
    EXPECT_EQ(layout.SplitFixedWidth(L"A", fields), 1);
    EXPECT_EQ(fields, (std::vector<CZulString>{L"A", L"", L""}));
    EXPECT_EQ(layout.SplitFixedWidth(L"AB CDE FGHI JK", fields), 14);
    EXPECT_EQ(fields, (std::vector<CZulString>{L"AB", L"CD", L"E FG"}));
}
