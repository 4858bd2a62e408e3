// The template rows as the screens edit them: the sorted point list, its orders on one
// offset, synchronising with an edited list, the segment and section forms.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/roads/XSectTplateStore.h"
#include "zultest/zulsql.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using zul_text::CZulString;
using zultest::Scalar;
using zultest::W;

namespace {
struct TplJob {
    VeltraJob job;
    TplJob() { EXPECT_TRUE(job.open(W(zultest::FreshDir() / "rows.vqr").c_str())); }
    int count(const wchar_t* sql) { return Scalar(*job.getConnection(), sql); }
};

std::vector<double> Orders(CDbx_RdXSectTplate& t) {
    std::vector<double> out;
    for (const auto& p : t.getOffsets()) out.push_back(p.OrderOnTheOffset);
    return out;
}
} // namespace

TEST(TplateRows, CreateUsesTheTemplateNameRule) {
    TplJob j;
    EXPECT_EQ(countXSectTemplates(&j.job), 0);
    CDbx_SkId_RdXSectTplate_rwdc t(&j.job);
    const struct {
        CZulString name;
        bool made;
    } cases[] = {
        {std::wstring(80, L'x').c_str(), true}, {std::wstring(81, L'y').c_str(), false}, {L"a|b", false},
        {L"  Lane ", true}, {L"LANE", false}, {L"", false},
    };
    zul_trace::CLogCapture log;
    for (const auto& c : cases) EXPECT_EQ(t.create(c.name), c.made) << c.name.c_str();
    EXPECT_EQ(countXSectTemplates(&j.job), 2);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplates WHERE Name='Lane'"), 1) << "stored normalised";
}

TEST(TplateRows, OrdersOfAddedAndInsertedPoints) {
    TplJob j;
    CDbx_SkId_RdXSectTplate_rwdc t(&j.job);
    ASSERT_TRUE(t.create(L"Steps"));
    zul_trace::CLogCapture log;
    for (double h : {0.0, 2.0, 5.0, 5.0}) ASSERT_TRUE(t.addOffset(h, 0.0, L"", nullptr, 0)) << h;
    EXPECT_EQ(Orders(t), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_TRUE(t.addOffset(0.0, 1.0, L"", nullptr, 0));
    EXPECT_EQ(t.getOffsets().front().OrderOnTheOffset, -1.0) << "before the first point";
    EXPECT_FALSE(t.addOffset(2.0, 1.0, L"", nullptr, 0)) << "a point at an inner offset already used";
    EXPECT_EQ(t.getOffsets().size(), 5u);
    // Between two points at one offset: the mean of their orders.
    ASSERT_EQ(t.getOffsets()[3].HOffset, 5.0);
    int key = 0;
    EXPECT_TRUE(t.insertOffsetAt(4, 5.0, 0.5, L"Mid", &key, 2));
    EXPECT_NE(key, 0);
    EXPECT_EQ(t.getOffsets()[4].OrderOnTheOffset, 0.5);
    // At the end the kind given does not count.
    EXPECT_TRUE(t.insertOffsetAt(static_cast<int>(t.getOffsets().size()), 9.0, 0.0, L"End", nullptr, 2));
    EXPECT_EQ(t.getOffsets().back().RepresentationType, 0);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets"), 7);

    // A second object reads the rows back in the same order.
    CDbx_SkId_RdXSectTplate_rw again(&j.job);
    ASSERT_TRUE(again.seekById(t.getKey()));
    EXPECT_EQ(Orders(again), Orders(t));
}

TEST(TplateRows, SyncWritesEveryChangedColumnAndDropsMissingPoints) {
    TplJob j;
    CDbx_SkId_RdXSectTplate_rwdc t(&j.job);
    ASSERT_TRUE(t.create(L"Sync"));
    for (double h : {0.0, 3.0, 6.0}) ASSERT_TRUE(t.addOffset(h, 0.0, L"P", nullptr, 0));
    TXSectTplateOffsets edited = t.getOffsets();
    edited[1].VOffset = -0.25;           // same position, other height
    edited[2].Name = L"Toe";              // same position, other name
    edited.erase(edited.begin());         // dropped
    edited.push_back(TXSectTplateOffset(8.0, 1.0, 0.0, 0, L"New", 0));
    t.syncOffsets(edited);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets"), 3);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets WHERE HOffset=3 AND VOffset=-0.25"), 1);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets WHERE HOffset=6 AND Name='Toe'"), 1);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets WHERE HOffset=8 AND Name='New'"), 1);
    CDbx_SkId_RdXSectTplate_rw back(&j.job);
    ASSERT_TRUE(back.seekById(t.getKey()));
    ASSERT_EQ(back.getOffsets().size(), 3u);
    EXPECT_EQ(back.getOffsets()[0].VOffset, -0.25);
}

TEST(TplateRows, SegmentsSectionsAndElevations) {
    TXSectTplateOffsets points;
    segmentsToOffsets({{0, 0, 0, L"", 0}, {0, -0.15, 0, L"", 0}, {2, 0, 0, L"", 0}}, points);
    ASSERT_EQ(points.size(), 3u);
    const double expected[3][3] = {{0, 0, 1}, {0, -0.15, 2}, {2, -0.15, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(points[i].HOffset, expected[i][0]) << i;
        EXPECT_EQ(points[i].VOffset, expected[i][1]) << i;
        EXPECT_EQ(points[i].OrderOnTheOffset, expected[i][2]) << i;
    }
    std::vector<TXSectTplateSegment> segments;
    offsetsToSegments(points, segments);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[2].dH, 2.0);
    EXPECT_EQ(segments[1].dV, -0.15);

    TXSectTplateSection s{{{2.0, -0.04, L"a"}, {4.0, -0.08, L"b"}, {6.0, 0.0, L"c"}}, L"S", 0, 0};
    double g = 0.0;
    EXPECT_DOUBLE_EQ(sectionElevationAt(s, 3.0, &g), -0.06);
    EXPECT_DOUBLE_EQ(g, -2.0);
    EXPECT_DOUBLE_EQ(sectionElevationAt(s, -3.0, nullptr), -0.06);
    EXPECT_EQ(sectionElevationAt(s, 10.0, &g), 0.0);
    EXPECT_EQ(g, 0.0);
    EXPECT_DOUBLE_EQ(sectionElevationAt(s, 1.0, &g), -0.02);

    TXSectTplateSection five{{{1, 0, L"1"}, {2, 0, L"2"}, {3, 0, L"3"}, {4, 0, L"4"}, {5, 0, L"5"}}, L"B", 2, 2};
    TXSectTplateSection out;
    interpolateSections(s, five, 10.0, 5.0, out);
    ASSERT_EQ(out.points.size(), 5u);
    EXPECT_EQ(out.Name, CZulString(L"S_B"));
    EXPECT_EQ(out.points[3].Name, CZulString(L"c")) << "the later points use a's last point";
    EXPECT_DOUBLE_EQ(out.points[3].HOffset, 5.0);
    EXPECT_DOUBLE_EQ(out.CutValue, 1.0);
}

TEST(TplateRows, RemoveDeletesTheTemplateWithItsPoints) {
    TplJob j;
    CDbx_SkId_RdXSectTplate_rwdc t(&j.job);
    TXSectTplateSection section{{{1.0, 0.0, L"A"}, {2.0, 0.5, L"B"}}, L"Copied", 1.5, 2.5};
    int key = 0;
    ASSERT_TRUE(t.createFromSection(section, &key));
    EXPECT_NE(key, 0);
    CDbx_SkName_RdXSectTplate_r byName(&j.job);
    ASSERT_TRUE(byName.seekByName(L"Copied"));
    TXSectTplateSection read;
    byName.readSection(read);
    EXPECT_EQ(read.points.size(), 2u);
    EXPECT_EQ(read.FillValue, 2.5);
    ASSERT_TRUE(t.remove());
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplates"), 0);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets"), 0);
}
