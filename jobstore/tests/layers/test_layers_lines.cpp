// The linework store over a real job: names, plot styles, closed lines from control codes,
// point lists and the messages of its operations.
#include <gtest/gtest.h>

#include <functional>

#include "layers/lines_test_env.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/points/PointLists.h"

using zul_text::CZulString;

namespace {
TEST_F(LinesJob, UncodedLinesAreNumberedAndFollowTheirNames) {
    struct Case {
        bool area;
        const wchar_t* name;
    } cases[] = {{false, L"Line-1"}, {false, L"Line-2"}, {true, L"Area-1"}, {true, L"Area-2"}};
    for (const Case& c : cases) {
        const int index = lines->createUncodedLine(L"", c.area, nullptr, 0);
        ASSERT_GE(index, 0) << c.name;
        EXPECT_EQ(NameAt(index), CZulString(c.name));
        EXPECT_EQ(lines->getAt(index)->getCodeString(), CZulString(c.name));
        EXPECT_EQ(lines->getAt(index)->isArea(), c.area);
    }
    EXPECT_EQ(lines->getCount(), 4);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLineProps"), 4);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblSetOfPoints WHERE Flags=5"), 2);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLinePlotAttrs"), 0) << "by-default values stay in memory";
    ASSERT_NE(lines->getAt(0)->getOwnPlotAttributes(), nullptr);
    ASSERT_TRUE(lines->load());
    EXPECT_EQ(lines->getCount(), 4);
    EXPECT_EQ(lines->getAt(0)->getOwnPlotAttributes(), nullptr) << "reloaded without a row";
    EXPECT_EQ(lines->indexOfName(L"line-1"), -1) << "names compare with case in memory";
}

TEST_F(LinesJob, EffectivePlotStyleTakesOwnThenCodeThenLayer) {
    const int layerId = AddLayer(L"Green", TPlotStyle{0x00FF00, 3, 0x00FF00, 4, 5, 0x00FF00, 6, 7});
    ASSERT_NE(layerId, 0);
    const Jox::CCodeDef* code = AddCode(L"Kerb", CodeTypeLine, TPlotStyle{-1, -1, 0x0000FF, -2, 254, -1, -1, -1});
    ASSERT_NE(code, nullptr);
    struct Case {
        int32_t ownColor, ownWidth;
        int32_t color, width;
    } cases[] = {{-1, 255, 0x0000FF, 5}, {-2, 255, 0x00FF00, 5}, {0xFF0000, 254, 0xFF0000, 5}, {-1, 9, 0x0000FF, 9}};
    for (const Case& c : cases) {
        TPlotStyle own;
        own.lineColor = c.ownColor;
        own.lineWidth = c.ownWidth;
        const int index = lines->createLine(code, L"K1", L"", &own, layerId, false);
        ASSERT_GE(index, 0);
        TPlotStyle out;
        CDezDbxLineProxy::getEffectivePlotStyle(*lines->getAt(index), out);
        EXPECT_EQ(out.lineColor, c.color) << c.ownColor;
        EXPECT_EQ(out.lineWidth, c.width) << c.ownWidth;
        EXPECT_EQ(out.lineStyle, 4) << "the code's by-default style goes to the layer";
        EXPECT_EQ(out.markColor, 0x00FF00);
        ASSERT_TRUE(lines->deleteLineAt(index));
    }
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLineProps"), 0);
}

TEST_F(LinesJob, PlotAttributeRowsKeepSpecialValues) {
    const int index = lines->createUncodedLine(L"Fence", false, nullptr, 0);
    ASSERT_GE(index, 0);
    TPlotStyle style;
    style.lineColor = -2;
    ASSERT_TRUE(lines->setPlotAttributes(index, &style));
    EXPECT_EQ(Scalar(L"SELECT LineColor FROM tblLinePlotAttrs"), -2);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLinePlotAttrs WHERE LineWidth IS NULL AND MarkColor IS NULL"), 1);
    style.lineColor = 0x123456;
    ASSERT_TRUE(lines->setPlotAttributes(index, &style));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLinePlotAttrs"), 1);
    const TPlotStyle unset;
    ASSERT_TRUE(lines->setPlotAttributes(index, &unset));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLinePlotAttrs"), 0);
}

TEST_F(LinesJob, SavingControlCodesOpensAndClosesTheLine) {
    const Jox::CCodeDef* fence = AddCode(L"Fence", CodeTypeLine, TPlotStyle{});
    ASSERT_NE(fence, nullptr);
    const int a = AddPoint(L"A");
    const int b = AddPoint(L"B");
    auto save = [&](int point, const wchar_t* ctrl, bool replace) {
        CCodesAttrValsWithDefs codes(&job);
        CAttrValsForCode* entry = codes.addCode(fence, L"F1");
        entry->setCtrlCodes(ctrl, L"");
        return codes.saveForPoint(point, replace, false);
    };
    ASSERT_TRUE(save(a, L"", false));
    ASSERT_EQ(lines->getCount(), 1) << "the first point of a new code string makes its line";
    ASSERT_TRUE(save(b, L"C", false));
    const int index = lines->indexOfCode(fence->getId(), L"F1");
    ASSERT_GE(index, 0);
    EXPECT_EQ(lines->getAt(index)->getPointIds(), (std::vector<int>{a, b}));
    EXPECT_EQ(Scalar(L"SELECT isClosed FROM tblLineProps"), 1);
    EXPECT_TRUE(lines->getAt(index)->isClosedByte());
    EXPECT_EQ(lines->getAt(index)->getVertices()[1].ctrl1, LineCtrlC);
    ASSERT_TRUE(save(b, L"", true));
    EXPECT_EQ(Scalar(L"SELECT isClosed FROM tblLineProps"), 0);
    EXPECT_FALSE(lines->getAt(index)->isClosed());
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblSetOfPtsPoints"), 2);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodesToPts"), 2);
}

// A write the job refuses leaves the line in memory as it was, and the layer lists with it.
TEST_F(LinesJob, AWriteTheJobRefusesLeavesTheLineAsItWas) {
    const int other = AddLayer(L"Other", TPlotStyle{0x00FF00, 2, 0x00FF00, 1, 2, 0, 0, 0});
    const int index = lines->createUncodedLine(L"Kept", false, nullptr, 0);
    ASSERT_GE(index, 0);
    CDezDbxLine& line = *lines->getAt(index);
    const int layerBefore = line.getLayerId();
    ASSERT_TRUE(Exec(L"CREATE TEMP TRIGGER refuseProps BEFORE UPDATE ON tblLineProps BEGIN SELECT RAISE(ABORT,'refused'); END"));
    ASSERT_TRUE(Exec(L"CREATE TEMP TRIGGER refuseSets BEFORE UPDATE ON tblSetOfPoints BEGIN SELECT RAISE(ABORT,'refused'); END"));
    struct Case {
        const char* what;
        std::function<bool()> change;
    } cases[] = {
        {"rename", [&] { return lines->rename(index, L"Changed"); }},
        {"layer", [&] { return lines->setLayer(index, other); }},
        {"flags", [&] { return lines->setFlags(index, 6); }},
        {"area", [&] { return lines->setArea(index, true); }},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.change()) << c.what;
    EXPECT_EQ(line.getName(), CZulString(L"Kept"));
    EXPECT_EQ(line.getOwnLayerId(), 0);
    EXPECT_EQ(line.getLayerId(), layerBefore);
    EXPECT_EQ(line.getFlags(), 0);
    EXPECT_FALSE(line.isArea());
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLineProps WHERE fkeyLayer IS NULL AND isArea=0"), 1);
}

TEST_F(LinesJob, ADeletedPointListTakesItsRowsAlongAndItsKeyIsNotReused) {
    const int first = lines->createUncodedLine(L"Old", false, nullptr, 0);
    ASSERT_GE(first, 0);
    const int oldId = lines->getAt(first)->getId();
    ASSERT_TRUE(lines->appendPoint(first, AddPoint(L"P1"), L"", L""));
    TPlotStyle style;
    style.lineColor = 5;
    ASSERT_TRUE(lines->setPlotAttributes(first, &style));
    ASSERT_TRUE(lines->deleteLineAt(first));
    for (const wchar_t* table : {L"tblSetOfPoints", L"tblSetOfPtsPoints", L"tblLineProps", L"tblLinePlotAttrs"}) {
        CZulString sql;
        sql.Format(L"SELECT count(*) FROM %ls", table);
        EXPECT_EQ(Scalar(sql.c_str()), 0) << table;
    }
    // A row some other writer left behind under the next key never attaches to a new list.
    CZulString orphan;
    orphan.Format(L"INSERT INTO tblSetOfPtsPoints(fkeySetOfPoints,OrderingNumber,fkeySoPoint) VALUES (%d,1,99)",
                  oldId + 1);
    ASSERT_TRUE(Exec(orphan.c_str()));
    const int next = lines->createUncodedLine(L"New", false, nullptr, 0);
    ASSERT_GE(next, 0);
    EXPECT_EQ(lines->getAt(next)->getId(), oldId + 2);
    EXPECT_TRUE(lines->getAt(next)->getPointIds().empty());
}

TEST_F(LinesJob, PlotAttributeChangesAlwaysCloseTheirMessage) {
    const int index = lines->createUncodedLine(L"Edge", false, nullptr, 0);
    ASSERT_GE(index, 0);
    KindCounter counter(job, JM_DRAWING_CHANGED);
    const TPlotStyle* same = lines->getAt(index)->getOwnPlotAttributes();
    ASSERT_TRUE(lines->setPlotAttributes(index, same));
    TPlotStyle style;
    style.markColor = 1;
    ASSERT_TRUE(lines->setPlotAttributes(index, &style));
    ASSERT_TRUE(lines->appendPoint(index, AddPoint(L"Q"), L"", L""));
    EXPECT_EQ(counter.begins, 3);
    EXPECT_EQ(counter.ends, 3);
}

TEST_F(LinesJob, LineNameRules) {
    struct Case {
        std::wstring name;
        bool created, renamed;
    } cases[] = {{std::wstring(79, L'a'), true, true},
                 {std::wstring(80, L'b'), false, true},
                 {std::wstring(81, L'c'), false, false},
                 {L"x,y", false, false}};
    const int index = lines->createUncodedLine(L"Base", false, nullptr, 0);
    ASSERT_GE(index, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(lines->createUncodedLine(c.name.c_str(), false, nullptr, 0) >= 0, c.created) << c.name.size();
        EXPECT_EQ(lines->rename(lines->findLineIndex(lines->getAt(index)->getId()), c.name.c_str()), c.renamed)
            << c.name.size();
    }
}
} // namespace

namespace {
TEST_F(LinesJob, ReloadingALineReadsItsRowsAgain) {
    const int index = lines->createUncodedLine(L"Wall", false, nullptr, 0);
    ASSERT_GE(index, 0);
    const int id = lines->getAt(index)->getId();
    const int p = AddPoint(L"W1");
    ASSERT_TRUE(lines->appendPoint(index, p, L"", L""));
    ASSERT_TRUE(Exec(L"UPDATE tblLineProps SET isClosed=1,Flags=4"));
    ASSERT_TRUE(lines->reloadLine(id));
    const CDezDbxLine& line = *lines->getAt(lines->findLineIndex(id));
    EXPECT_TRUE(line.isClosedByte());
    EXPECT_EQ(line.getFlags(), 4);
    EXPECT_EQ(line.getOwnPlotAttributes(), nullptr) << "the by-default values were never stored";
    EXPECT_EQ(line.getPointIds(), (std::vector<int>{p}));
    // A row that names another code string is not this line any more.
    ASSERT_TRUE(Exec(L"UPDATE tblLineProps SET CodeString='Other'"));
    EXPECT_FALSE(lines->reloadLine(id));
    EXPECT_EQ(lines->getAt(lines->findLineIndex(id))->getCodeString(), CZulString(L"Wall"));
    EXPECT_FALSE(lines->reloadLine(id + 100));
}

TEST_F(LinesJob, MovedAndDeletedPointsReachTheirVertices) {
    const int first = lines->createUncodedLine(L"", false, nullptr, 0);
    const int second = lines->createUncodedLine(L"", false, nullptr, 0);
    ASSERT_GE(second, 0);
    const int p = AddPoint(L"M1");
    ASSERT_TRUE(lines->appendPoint(first, p, L"", L""));
    ASSERT_TRUE(lines->appendPoint(second, p, L"", L""));
    ASSERT_TRUE(Exec(L"UPDATE tblSoPoints SET C1=7.0"));
    ASSERT_TRUE(lines->onPointMoved(p));
    for (int i : {first, second}) EXPECT_EQ(lines->getAt(i)->getVertices()[0].first.north, 7.0);
    std::vector<int> ids;
    lines->getLinesOfPoint(ids, p);
    EXPECT_EQ(ids.size(), 2u);
    ASSERT_TRUE(lines->onPointDeleted(p));
    for (int i : {first, second}) EXPECT_TRUE(lines->getAt(i)->hasNoPoints());
    ASSERT_TRUE(lines->removeFromMemory(lines->getAt(first)->getId()));
    EXPECT_EQ(lines->getCount(), 1);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLineProps"), 2) << "the database keeps the line";
}
} // namespace

namespace {
TEST_F(LinesJob, AreasOnALayerCountOnlyThoseWithTwoPoints) {
    const int layerId = AddLayer(L"Parcels", TPlotStyle{1, 1, 1, 1, 1, 1, 1, 1});
    ASSERT_NE(layerId, 0);
    const int a = AddPoint(L"A"), b = AddPoint(L"B");
    struct Case {
        bool area;
        int layer;
        int points;
    } cases[] = {{true, layerId, 2}, {true, layerId, 1}, {false, layerId, 2}, {true, 0, 2}};
    for (const Case& c : cases) {
        const int index = lines->createUncodedLine(L"", c.area, nullptr, c.layer);
        ASSERT_GE(index, 0);
        for (int i = 0; i < c.points; ++i) ASSERT_TRUE(lines->appendPoint(index, i ? b : a, L"", L""));
    }
    EXPECT_EQ(CountAreaLinesOnLayer(layerId, &job), 1);
    EXPECT_EQ(CountAreaLinesOnLayer(0, &job), 0);
}
} // namespace

namespace {
std::vector<TCodedVertex> Coded(std::initializer_list<int> ids) {
    std::vector<TCodedVertex> out;
    for (int id : ids) out.push_back(TCodedVertex{id == 2 ? LineCtrlAS : 0, 0, id});
    return out;
}

TEST(CodedVertices, SplitsAndComparisons) {
    std::vector<int> common, onlyA, third;
    CompareCodedVertices(Coded({1, 2}), Coded({2, 3}), &common, &onlyA, &third);
    EXPECT_EQ(common, (std::vector<int>{2}));
    EXPECT_EQ(onlyA, (std::vector<int>{1}));
    EXPECT_EQ(third, (std::vector<int>{2}));
    std::vector<int> found, missing, extra;
    SplitCodedVertices(Coded({1, 2, 4}), {2, 3}, &found, &missing, &extra);
    EXPECT_EQ(found, (std::vector<int>{2}));
    EXPECT_EQ(missing, (std::vector<int>{1, 4}));
    EXPECT_EQ(extra, (std::vector<int>{3}));
    std::vector<TCodedVertex> out;
    CodedVerticesFromIds(Coded({1, 2}), {2, 5}, out);
    EXPECT_EQ(out, (std::vector<TCodedVertex>{{LineCtrlAS, 0, 2}, {0, 0, 5}}));
    EXPECT_EQ(FindCodedVertex(Coded({1, 2, 2}), 2), 1);
    EXPECT_FALSE(CodedVerticesEqual(Coded({1, 2}), Coded({2, 1})));
}

TEST_F(LinesJob, GeneratedNamesCountOnFromTheLargestPointKey) {
    AddPoint(L"P");
    const int top = Scalar(L"SELECT max(keySoPoint) FROM tblSoPoints");
    CZulString a, b, copy;
    {
        CGeneratedPointNames first(&job);
        CGeneratedPointNames second(&job);
        ASSERT_TRUE(first.nextName(a, &copy));
        ASSERT_TRUE(second.nextName(b, nullptr));
    }
    CZulString expected;
    expected.Format(L"#%09d", top + 1);
    EXPECT_EQ(a, expected);
    EXPECT_EQ(copy, expected);
    expected.Format(L"#%09d", top + 2);
    EXPECT_EQ(b, expected);
    CGeneratedPointNames again(&job);
    ASSERT_TRUE(again.nextName(a, nullptr));
    expected.Format(L"#%09d", top + 1);
    EXPECT_EQ(a, expected) << "the last generator gone, the next one reads the table again";
}

TEST_F(LinesJob, InsertingAMemberMovesItAndReplacingRewritesTheList) {
    const Jox::CCodeDef* fence = AddCode(L"Fence", CodeTypeLine, TPlotStyle{});
    std::vector<int> p;
    for (const wchar_t* name : {L"P0", L"P1", L"P2", L"P3", L"P4", L"P5"}) p.push_back(AddPoint(name));
    for (int id : p) ASSERT_TRUE(lines->addCodedPoint(id, fence->getId(), L"F7", L"", L""));
    ASSERT_EQ(lines->getCount(), 1);
    EXPECT_EQ(lines->getAt(0)->getPointIds(), p);
    ASSERT_TRUE(lines->insertPoint(0, 5, p[2], L"AS", L""));
    EXPECT_EQ(lines->getAt(0)->getPointIds(), (std::vector<int>{p[0], p[1], p[3], p[4], p[2], p[5]}));
    EXPECT_EQ(lines->getAt(0)->getVertices()[4].ctrl1, LineCtrlAS);
    CZulString t1, t2;
    CCodesAttrValsWithDefs codes(&job);
    EXPECT_TRUE(codes.getStoredCtrlCodes(p[2], fence->getId(), L"F7", t1, t2));
    EXPECT_EQ(t1, CZulString(L"AS"));
    ASSERT_TRUE(lines->replacePoints(0, {p[5], p[2]}));
    EXPECT_EQ(lines->getAt(0)->getPointIds(), (std::vector<int>{p[5], p[2]}));
    EXPECT_EQ(lines->getAt(0)->getVertices()[1].ctrl1, LineCtrlAS) << "kinds follow their points";
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblSetOfPtsPoints"), 2);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodesToPts"), 2) << "released points lose the line's code";
}
} // namespace

namespace {
TEST_F(LinesJob, ClosingPutsACloseCodeOnTheLastFreeVertex) {
    const Jox::CCodeDef* fence = AddCode(L"Fence", CodeTypeLine, TPlotStyle{});
    const int a = AddPoint(L"A"), b = AddPoint(L"B");
    ASSERT_TRUE(lines->addCodedPoint(a, fence->getId(), L"F1", L"", L""));
    ASSERT_TRUE(lines->addCodedPoint(b, fence->getId(), L"F1", L"AS", L"AE"));
    ASSERT_TRUE(lines->setClosed(0, true));
    EXPECT_EQ(Scalar(L"SELECT isClosed FROM tblLineProps"), 1);
    CCodesAttrValsWithDefs codes(&job);
    CZulString t1, t2;
    ASSERT_TRUE(codes.getStoredCtrlCodes(a, fence->getId(), L"F1", t1, t2));
    EXPECT_EQ(t1, CZulString(L"C")) << "the last vertex had both slots taken";
    ASSERT_TRUE(lines->setClosed(0, false));
    ASSERT_TRUE(codes.getStoredCtrlCodes(a, fence->getId(), L"F1", t1, t2));
    EXPECT_EQ(t1, CZulString());
    EXPECT_EQ(Scalar(L"SELECT isClosed FROM tblLineProps"), 0);
    EXPECT_FALSE(lines->getAt(0)->isClosed());
    const int area = lines->createUncodedLine(L"", true, nullptr, 0);
    ASSERT_TRUE(lines->setClosed(area, true));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLineProps WHERE isClosed=1"), 0) << "an area writes nothing";
}

TEST_F(LinesJob, AnOwnLayerIsStoredAndDroppedAgain) {
    const int layerId = AddLayer(L"Own", TPlotStyle{1, 1, 1, 1, 1, 1, 1, 1});
    ASSERT_NE(layerId, 0);
    const int index = lines->createUncodedLine(L"", false, nullptr, 0);
    ASSERT_TRUE(lines->setLayer(index, layerId));
    EXPECT_EQ(Scalar(L"SELECT fkeyLayer FROM tblLineProps"), layerId);
    EXPECT_EQ(lines->getAt(index)->getLayer()->id, layerId);
    ASSERT_TRUE(lines->setLayer(index, 0));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLineProps WHERE fkeyLayer IS NULL"), 1);
    EXPECT_EQ(lines->getAt(index)->getLayer()->id, layers->getDefaultLayerId());
}
} // namespace

namespace {
TEST_F(LinesJob, RemovingAVertexDeletesOnlyGeneratedPoints) {
    const Jox::CCodeDef* fence = AddCode(L"Fence", CodeTypeLine, TPlotStyle{});
    const int surveyed = AddPoint(L"S");
    const int generated = AddPoint(L"#000000099");
    ASSERT_TRUE(Exec(L"UPDATE tblSoPoints SET StationType=18 WHERE Name='#000000099'"));
    ASSERT_TRUE(lines->addCodedPoint(surveyed, fence->getId(), L"F2", L"", L""));
    ASSERT_TRUE(lines->appendPoint(0, generated, L"", L""));
    ASSERT_TRUE(lines->removeVertexAt(0, 2)) << "past the last vertex: nothing to do";
    ASSERT_TRUE(lines->removeVertexAt(0, 1));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblSoPoints WHERE StationType=18"), 0);
    ASSERT_TRUE(lines->removeVertexAt(0, 0));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblSoPoints"), 1);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodesToPts"), 0) << "the surveyed point only loses the line's code";
    EXPECT_TRUE(lines->getAt(0)->hasNoPoints());
    EXPECT_FALSE(lines->removeVertexAt(0, -1));
}
} // namespace
