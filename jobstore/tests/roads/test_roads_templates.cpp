// Cross-section templates: the statements of the two template tables, the point chain
// and its edits, the name rules, and the job's template store on real jobs.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/roads/JoxAlnts.h"
#include "zultest/zulsql.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace zul_roads;
using zul_text::CZulString;
using zultest::Scalar;
using zultest::W;

namespace {
struct TemplateJob {
    VeltraJob job;
    TemplateJob() { EXPECT_TRUE(job.open(W(zultest::FreshDir() / "tpl.vqr").c_str())); }
    Jox::CDbCrossSectTemplates& store() { return job.getRoads()->getTemplates(); }
    int count(const wchar_t* sql) { return Scalar(*job.getConnection(), sql); }
};

// Offsets of the chain from the first point.
std::vector<std::pair<double, double>> Chain(CDbCrossSectTemplate& t) {
    std::vector<std::pair<double, double>> out;
    for (auto* p = t.getFirstPoint(); p; p = p->getNeighbour(true)) out.emplace_back(p->getOffset(), p->getVerticalOffset());
    return out;
}
} // namespace

TEST(TemplateSql, TextsOfTheTwoTables) {
    const struct {
        ETemplateSql which;
        const wchar_t* text;
    } cases[] = {
        {kTplSelectAll, L"SELECT keyRdTplate,Name,CutValue,FillValue FROM tblXSectTplates ORDER BY keyRdTplate;"},
        {kTplById, L"SELECT keyRdTplate,Name,CutValue,FillValue FROM tblXSectTplates WHERE (keyRdTplate)=(?);"},
        {kTplByName, L"SELECT keyRdTplate,Name,CutValue,FillValue FROM tblXSectTplates WHERE (Name)=(?);"},
        {kTplCount, L"SELECT COUNT(*) FROM tblXSectTplates"},
        {kTplInsert, L"INSERT INTO tblXSectTplates(Name,CutValue,FillValue) VALUES (?,?,?);"},
        {kTplUpdate, L"UPDATE tblXSectTplates SET Name=?,CutValue=?,FillValue=? WHERE (keyRdTplate)=(?);"},
        {kTplDelete, L"DELETE FROM tblXSectTplates WHERE (keyRdTplate)=(?);"},
        {kPtSelect, L"SELECT keyRdTplatePt,fkeyRdTplate,Name,HOffset,VOffset,OrderOnTheOffset,RepresentationType FROM "
                    L"tblXSectTplatesOffsets WHERE (fkeyRdTplate)=(?) ORDER BY keyRdTplatePt;"},
        {kPtInsert, L"INSERT INTO tblXSectTplatesOffsets(fkeyRdTplate,Name,HOffset,VOffset,OrderOnTheOffset,"
                    L"RepresentationType) VALUES (?,?,?,?,?,?);"},
        {kPtUpdate, L"UPDATE tblXSectTplatesOffsets SET fkeyRdTplate=?,Name=?,HOffset=?,VOffset=?,OrderOnTheOffset=?,"
                    L"RepresentationType=? WHERE (keyRdTplatePt)=(?);"},
        {kPtDelete, L"DELETE FROM tblXSectTplatesOffsets WHERE (keyRdTplatePt)=(?);"},
        {kPtDeleteAll, L"DELETE FROM tblXSectTplatesOffsets WHERE (fkeyRdTplate)=(?);"},
    };
    for (const auto& c : cases) EXPECT_EQ(TemplateSql(c.which), CZulString(c.text)) << static_cast<int>(c.which);
}

TEST(TemplateNames, OneRuleWithFlags) {
    const CZulString eighty(std::wstring(80, L'a').c_str()), eightyOne(std::wstring(81, L'a').c_str());
    const struct {
        CZulString name;
        int flags;
        const wchar_t* stored;
    } cases[] = {
        {eighty, 0, nullptr},       {eightyOne, 0x10, nullptr}, {L"", 0x1, nullptr},        {L"   ", 0x1, nullptr},
        {L"a,b", 0x100, nullptr},   {L"a|b", 0x100, nullptr},   {L"{x}", 0x100, nullptr},   {L"  Lane  ", 0, L"Lane"},
        {L"Two\t lanes", 0, L"Two lanes"},
    };
    for (const auto& c : cases) {
        CZulString name = c.name;
        EXPECT_EQ(NormalizeTemplateName(name), c.flags) << c.name.c_str();
        if (c.stored) {
            EXPECT_EQ(name, CZulString(c.stored));
        }
        CDbCrossSectTemplate t;
        EXPECT_EQ(t.SetName(c.name), c.flags == 0) << c.name.c_str();
    }
}

TEST(TemplateChain, PointsByOffsetStepsAndGrades) {
    CDbCrossSectTemplate t;
    ASSERT_NE(t.addPoint(L"B", 5.0, 1.0, 0, 1), nullptr);
    ASSERT_NE(t.addPoint(L"A", 5.0, 0.0, 0, 0), nullptr);
    ASSERT_NE(t.addPoint(L"C", -1.0, 0.0, 0, 0), nullptr);
    ASSERT_EQ(t.getPointCount(), 3);
    EXPECT_EQ(t.getFirstPoint()->name(), CZulString(L"C")) << "the smallest offset comes first";
    EXPECT_EQ(t.getPointAt(1)->name(), CZulString(L"A"));
    EXPECT_EQ(t.getPointAt(2)->name(), CZulString(L"B"));
    EXPECT_EQ(t.getPointAt(1)->getOrderOnOffset(), 0);
    EXPECT_EQ(t.getPointAt(2)->getOrderOnOffset(), 1);

    CDbCrossSectTemplate g;
    ASSERT_NE(g.appendPointByGrade(L"", 2.0, -50.0), nullptr);
    EXPECT_EQ(g.appendPointByGrade(L"", 0.0, -50.0), nullptr);
    EXPECT_EQ(Chain(g), (std::vector<std::pair<double, double>>{{2.0, -1.0}}));
    g.appendPoint(L"", 0.0, 0.0, 0);
    g.getPointAt(0)->setBySlope(2.0, 0.0);
    EXPECT_EQ(g.getPointAt(0)->getVerticalStep(), 0.0);

    // Deleting the middle point closes the gap; the last point keeps its steps.
    CDbCrossSectTemplate d;
    d.appendPoint(L"", 0.0, 0.0, 0);
    d.appendPoint(L"", 2.0, 1.0, 0);
    d.appendPoint(L"", 3.0, 0.0, 0);
    ASSERT_TRUE(d.getPointAt(1)->deleteFromJob());
    EXPECT_EQ(Chain(d), (std::vector<std::pair<double, double>>{{0.0, 0.0}, {3.0, 0.0}}));

    CDbCrossSectTemplate cut;
    cut.setCutValue(2.0);
    EXPECT_EQ(cut.getCutGradient(), 0.5);
    cut.setCutGradient(0.0);
    EXPECT_EQ(cut.getCutValue(), 0.0);
}

TEST(TemplateStore, AddFindLoadAndSaveAgainstTheTables) {
    TemplateJob j;
    EXPECT_EQ(j.store().getCount(), 0);
    CDbCrossSectTemplate shape;
    ASSERT_TRUE(shape.SetName(L"Kerb"));
    shape.appendPoint(L"  Lip ", 0.5, 0.0, 0);
    shape.appendPoint(L"Top", 0.0, 0.15, 0);
    shape.appendPoint(L"", 2.0, 0.0, 0);
    CDbCrossSectTemplate* stored = j.store().add(shape);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplates"), 1);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets"), 3);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets WHERE Name='Lip'"), 1) << "stored trimmed";
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets WHERE Name IS NULL"), 1);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets WHERE OrderOnTheOffset=1.0"), 1);
    EXPECT_EQ(j.store().findById(stored->getId()), stored);
    EXPECT_EQ(j.store().findByName(L"KERB"), stored);
    EXPECT_EQ(j.store().size(), 1);

    // Saving again rewrites the rows by key.
    ASSERT_TRUE(stored->save());
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets"), 3);
    const int id = stored->getId();

    // A second store reads the one row asked for, then all without a second object.
    Jox::CAlignements other(j.job.getStoreHub().roadInterface());
    CDbCrossSectTemplate* single = other.getTemplates().findById(id);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(other.getTemplates().size(), 1);
    EXPECT_EQ(other.getTemplates().at(0), single);
    ASSERT_EQ(single->getPointCount(), 3);
    EXPECT_EQ(single->getPointAt(0)->name(), CZulString(L"Lip"));
    // Reading the points a second time does not add them twice.
    single->loadPoints();
    single->loadPoints();
    EXPECT_EQ(single->getPointCount(), 3);
    EXPECT_EQ(Chain(*single), Chain(*stored));
}

TEST(TemplateStore, OneNamePerTemplateCaseIgnoredAndNothingHalfWritten) {
    TemplateJob j;
    CDbCrossSectTemplate first;
    ASSERT_TRUE(first.SetName(L"Ditch"));
    ASSERT_NE(j.store().add(first), nullptr);
    const int revision = j.store().getChangeStamp();
    CDbCrossSectTemplate twin;
    ASSERT_TRUE(twin.SetName(L"DITCH"));
    EXPECT_EQ(j.store().add(twin), nullptr) << "a name another template has, in other letter case";
    CDbCrossSectTemplate bad;
    bad.CNamedDbObject::SetNameRaw(L"a|b");
    EXPECT_EQ(j.store().add(bad), nullptr);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplates"), 1);
    EXPECT_EQ(j.store().size(), 1);
    EXPECT_EQ(j.store().getChangeStamp(), revision) << "nothing was attached";

    // A renamed stored template cannot take another's name either.
    CDbCrossSectTemplate second;
    ASSERT_TRUE(second.SetName(L"Verge"));
    CDbCrossSectTemplate* verge = j.store().add(second);
    ASSERT_NE(verge, nullptr);
    EXPECT_FALSE(verge->SetName(L"ditch"));
    EXPECT_EQ(verge->GetName(), CZulString(L"Verge"));
    EXPECT_GT(j.store().getChangeStamp(), revision);
}

TEST(TemplateStore, DeletingATemplateTakesItsPointRows) {
    TemplateJob j;
    CDbCrossSectTemplate shape;
    ASSERT_TRUE(shape.SetName(L"Gone"));
    shape.appendPoint(L"P", 1.0, 0.0, 0);
    CDbCrossSectTemplate* stored = j.store().add(shape);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->deleteFromJob());
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplates"), 0);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblXSectTplatesOffsets"), 0);
    EXPECT_EQ(j.store().size(), 0);
}
