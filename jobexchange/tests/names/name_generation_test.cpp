#include <set>

#include "jobexchange/IENameGeneration.h"
#include "jobexchange/IEUserInterface.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/photos/DezDbxPhoto.h"
#include "jx_job_env.h"

namespace {

// Answers with a fixed action and counts the questions.
class AnsweringUI : public INameGenerationUI {
public:
    explicit AnsweringUI(int answer) : action(answer) {}
    void generateName(TNewObjectName& request) override {
        ++asked;
        request.action = action;
    }
    IEWindowHandle getWindowHandle() const override { return nullptr; }
    int action;
    int asked = 0;
};

// A store of names in memory.
class SetGenerator : public IEGenerateObject {
public:
    SetGenerator(std::shared_ptr<INameGenerationUI> ui, std::set<CZulString> names)
        : IEGenerateObject(std::move(ui)), used(std::move(names)) {}
    bool isNameUsed(const CZulString& name) const override { return used.count(name) != 0; }
    std::set<CZulString> used;
};

CZulString Repeat(wchar_t ch, int n) {
    CZulString s;
    for (int i = 0; i < n; ++i) s += ch;
    return s;
}

TEST(NameGeneration, LongGeneratedNamesAreCutToHalfTheKindsLimit) {
    struct Case {
        int mode;
        const wchar_t* affix;
        CZulString expectedName;
        CZulString expectedStart;
    };
    const CZulString long60 = Repeat(L'A', 60);
    const Case cases[] = {
        // mode 1: the start name is the 60 characters; cut to 27 and kept as the next start
        {TNewObjectName::MODE_RENAME, L"", Repeat(L'A', 27), Repeat(L'A', 27)},
        // modes 2 and 3: "P1" + 60 characters, cut to 27 and raised once
        {TNewObjectName::MODE_PREFIX, L"P1", L"P1" + Repeat(L'A', 25) + L"1", L""},
        {TNewObjectName::MODE_SUFFIX, L"S", Repeat(L'A', 27) + L"1", L""},
    };
    for (const Case& c : cases) {
        SetGenerator generator(std::make_shared<IENoNameGenerationUI>(), {});
        TNewObjectName request(TNewObjectName::POINT, 0);
        request.mode = c.mode;
        request.prefix = c.affix;
        request.suffix = c.affix;
        if (c.mode == TNewObjectName::MODE_RENAME) request.startName = long60;
        request.name = long60;
        ASSERT_TRUE(generator.generateNextObjectName(request)) << c.mode;
        EXPECT_EQ(request.name, c.expectedName) << c.mode;
        if (c.mode == TNewObjectName::MODE_RENAME) {
            EXPECT_EQ(request.startName, c.expectedStart);
        }
    }
}

TEST(NameGeneration, CutValuesByKind) {
    const std::pair<int, int> cases[] = {{0, 54}, {2, 54}, {3, 50}, {4, 40}, {8, 40}, {9, 80}, {10, 80},
                                         {11, 255}, {12, 40}, {13, 30}, {14, 20}, {99, 20}};
    for (const auto& [type, cut] : cases) EXPECT_EQ(TNewObjectName::CutValue(type), cut) << type;
}

TEST(NameGeneration, SuffixModeAndRemembersTheSuffixPerName) {
    SetGenerator generator(std::make_shared<IENoNameGenerationUI>(), {L"A", L"A_1"});
    TNewObjectName request(TNewObjectName::LINE, 0);
    request.mode = TNewObjectName::MODE_SUFFIX;
    request.suffix = L"_1";
    request.name = L"A";
    generator.generateObjectName(request);
    EXPECT_EQ(request.name, L"A_2");
    EXPECT_EQ(request.usedAffixes.at(L"A"), L"_2");
}

TEST(NameGeneration, NoUserInterfaceProposesNothing) {
    SetGenerator generator(nullptr, {L"A"});
    TNewObjectName request(TNewObjectName::CODE, 0);
    request.name = L"A";
    EXPECT_FALSE(generator.generateNextObjectName(request));
    EXPECT_EQ(request.name, L"A");
}

class PointNamesTest : public OpenJobTest {
protected:
    EIEResult generate(const IEGenerateObjectNames& names, const wchar_t* proposed, TNewObjectName& request) {
        CDbx_SkName_PointSf_rwdc cursor(job);
        TCoords coords;
        return names.generateNewPointName(job, cursor, proposed, true, job->getDatasets()->getDefaultSystemId(),
                                          coords, request);
    }
};

// The windowless interface answers nothing: a duplicate is renumbered from 1.
TEST_F(PointNamesTest, WindowlessDuplicatesAreNumberedFromOne) {
    addPoint(L"100");
    IENoUI ui;
    IEGenerateObjectNames& names = *ui.namesGenerator();
    EXPECT_EQ(names.getWindowHandle(), nullptr);
    EXPECT_EQ(ui.namesGenerator(), &names);

    TNewObjectName request(TNewObjectName::POINT, 0);
    ASSERT_EQ(generate(names, L"100", request), IE_SUCCESS);
    EXPECT_EQ(request.name, L"1");
    addPoint(L"1");
    ASSERT_EQ(generate(names, L"100", request), IE_SUCCESS);
    EXPECT_EQ(request.name, L"2");
    addPoint(L"2");
    addPoint(L"3");
    ASSERT_EQ(generate(names, L"100", request), IE_SUCCESS);
    EXPECT_EQ(request.name, L"4");
    EXPECT_EQ(request.counter, 3);
}

TEST_F(PointNamesTest, PrefixIsRaisedUntilTheNameIsFree) {
    addPoint(L"7");
    addPoint(L"P17");
    IENoUI ui;
    TNewObjectName request(TNewObjectName::POINT, 0);
    request.mode = TNewObjectName::MODE_PREFIX;
    request.prefix = L"P1";
    ASSERT_EQ(generate(*ui.namesGenerator(), L"7", request), IE_SUCCESS);
    EXPECT_EQ(request.name, L"P27");
    EXPECT_EQ(request.usedAffixes.at(L"7"), L"P2");
    addPoint(L"P27");
    ASSERT_EQ(generate(*ui.namesGenerator(), L"7", request), IE_SUCCESS);
    EXPECT_EQ(request.name, L"P37");
}

TEST_F(PointNamesTest, AFreeNameIsNotAConflict) {
    IENoUI ui;
    TNewObjectName request(TNewObjectName::POINT, 0);
    EXPECT_EQ(generate(*ui.namesGenerator(), L"55", request), IE_WARN_DATABASE_RECORDS);
    // An empty name is always replaced.
    EXPECT_EQ(generate(*ui.namesGenerator(), L"", request), IE_SUCCESS);
    EXPECT_EQ(request.name, L"1");
}

TEST_F(PointNamesTest, AnswersDecideTheResult) {
    addPoint(L"100");
    struct Case {
        int answer;
        EIEResult result;
    } const cases[] = {{TNewObjectName::ACTION_SKIP, IE_WARN_RECORD_FORMAT},
                       {TNewObjectName::ACTION_SKIP_ALL, IE_WARN_RECORD_FORMAT},
                       {TNewObjectName::ACTION_CANCEL, IE_OBJECTS_REMOVED}};
    for (const Case& c : cases) {
        auto ui = std::make_shared<AnsweringUI>(c.answer);
        IEGenerateObjectNames names(ui);
        TNewObjectName request(TNewObjectName::POINT, 0);
        EXPECT_EQ(generate(names, L"100", request), c.result) << c.answer;
        EXPECT_EQ(ui->asked, 1) << c.answer;
        EXPECT_EQ(request.name, L"100");
    }
}

TEST_F(PointNamesTest, OverwriteKeepsTheOldName) {
    addPoint(L"100");
    IENoUI ui;
    TNewObjectName request(TNewObjectName::POINT, 0);
    request.mode = TNewObjectName::MODE_OVERWRITE;
    EXPECT_EQ(generate(*ui.namesGenerator(), L"100", request), IE_SUCCESS);
    EXPECT_EQ(request.name, L"100");
}

TEST_F(PointNamesTest, CoordinateDifferencesDescribeTheConflict) {
    // Both positions in the job's current (local) system.
    const int current = job->getDatasets()->getCurrentDataset()->id;
    TCoords coords;
    coords.c[0] = 1000.0;
    coords.c[1] = 2000.0;
    coords.c[2] = 100.0;
    CDbx_SkName_PointSf_rwdc adder(job);
    ASSERT_TRUE(adder.AddNamedPoint(L"100", coords, current, 16, L"", 0));
    IENoUI ui;
    CDbx_SkName_PointSf_rwdc cursor(job);
    coords.c[0] = 1000.5;
    coords.c[1] = 1999.0;
    coords.c[2] = 100.25;
    TNewObjectName request(TNewObjectName::POINT, 0);
    ASSERT_EQ(ui.namesGenerator()->generateNewPointName(job, cursor, L"100", false, current, coords, request),
              IE_SUCCESS);
    EXPECT_TRUE(request.hasCoordDiffs);
    EXPECT_EQ(request.name, L"1");
    EXPECT_EQ(request.coordDiffTexts[0].Left(3), L"0.5");
    EXPECT_EQ(request.coordDiffTexts[1].Left(3), L"1.0");
    EXPECT_EQ(request.coordDiffTexts[2].Left(4), L"0.25");
}

TEST(RoadNames, NoRoadModelIsAnUndefinedError) {
    auto ui = std::make_shared<AnsweringUI>(TNewObjectName::ACTION_YES);
    IEGenerateObjectNames names(ui);
    TNewObjectName request(TNewObjectName::ROAD, 0);
    EXPECT_EQ(names.generateAlignmentName(nullptr, nullptr, L"R1", IEGenerateObjectNames::ROAD, request),
              IE_ERROR_UNDEFINED);
    EXPECT_EQ(ui->asked, 0);
}

TEST(SurfaceNames, NoSurfaceNameCountsAsTaken) {
    IENoUI ui;
    TNewObjectName request(TNewObjectName::SURFACE, 0);
    EXPECT_EQ(ui.namesGenerator()->generateSurfaceName(nullptr, L"Ground", request), IE_WARN_DATABASE_RECORDS);
    EXPECT_EQ(ui.namesGenerator()->generateSurfaceName(nullptr, L"", request), IE_SUCCESS);
    EXPECT_EQ(request.name, L"1");
}

} // namespace

namespace {

class LineNamesTest : public OpenJobTest {};

TEST_F(LineNamesTest, OverwriteDeletesTheOldLineAndRenamingNumbers) {
    CDezDbxLines* lines = job->getLines();
    ASSERT_NE(lines, nullptr);
    ASSERT_GE(lines->createUncodedLine(L"Fence", false, nullptr, 0), 0);
    IENoUI ui;
    IEGenerateObjectNames& names = *ui.namesGenerator();

    TNewObjectName free(TNewObjectName::LINE, 0);
    EXPECT_EQ(names.generateNewLineName(lines, L"Wall", free), IE_WARN_DATABASE_RECORDS);

    TNewObjectName renamed(TNewObjectName::LINE, 0);
    EXPECT_EQ(names.generateNewLineName(lines, L"Fence", renamed), IE_SUCCESS);
    EXPECT_EQ(renamed.name, L"1");
    EXPECT_NE(lines->indexOfName(L"Fence"), -1);

    TNewObjectName overwrite(TNewObjectName::LINE, 0);
    overwrite.mode = TNewObjectName::MODE_OVERWRITE;
    EXPECT_EQ(names.generateNewLineName(lines, L"Fence", overwrite), IE_SUCCESS);
    EXPECT_EQ(overwrite.name, L"Fence");
    EXPECT_EQ(lines->indexOfName(L"Fence"), -1);
}

} // namespace

namespace {

class ScanNamesTest : public OpenJobTest {};

TEST_F(ScanNamesTest, TakenImageNamesAreNumbered) {
    CDbx_SkId_PhotoImage_rwdc adder(job);
    TPhotoImageInfo info;
    info.fileName = L"IMG_0001.JPG";
    ASSERT_TRUE(adder.AddImage(info));
    IENoUI ui;
    CDbx_SkName_PhotoImage_rwdc images(job);
    TNewObjectName request(TNewObjectName::IMAGE, 0);
    EXPECT_EQ(ui.namesGenerator()->generateScanningSessionName(images, L"IMG_0002.JPG", request),
              IE_WARN_DATABASE_RECORDS);
    request.mode = TNewObjectName::MODE_SUFFIX;
    request.suffix = L"_1";
    EXPECT_EQ(ui.namesGenerator()->generateScanningSessionName(images, L"IMG_0001.JPG", request), IE_SUCCESS);
    EXPECT_EQ(request.name, L"IMG_0001.JPG_1");
}

} // namespace
