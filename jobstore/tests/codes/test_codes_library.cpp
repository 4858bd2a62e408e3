// The code library: loading from the job, the hidden code, names, DTM flags, writes of codes
// and attribute definitions, deletions and their guards.
#include <gtest/gtest.h>

#include <stdexcept>

#include "baseutil/zul_trace.h"
#include "codes/codes_test_env.h"

using zul_text::CZulString;

namespace {
constexpr const wchar_t* kHidden = L"{|HiddenCode|}";

// A store that refuses the writes a test names.
class RefusingStore : public CDbCodes {
public:
    using CDbCodes::CDbCodes;
    bool updateCodeDef(const Jox::CCodeDef& code) override { return !refuseCodes && CDbCodes::updateCodeDef(code); }
    bool updateAttrDef(const Jox::CCodeAttrDef& attr) override {
        return !refuseAttrs && CDbCodes::updateAttrDef(attr);
    }
    bool deleteCodeDef(int codeId) override { return !refuseDeletes && CDbCodes::deleteCodeDef(codeId); }
    int addAttrDef(const Jox::CCodeAttrDef& attr) override {
        return attrsLeft-- > 0 ? CDbCodes::addAttrDef(attr) : 0;
    }
    int attrsLeft = 1000;
    bool refuseCodes = false;
    bool refuseAttrs = false;
    bool refuseDeletes = false;
};
} // namespace

TEST_F(CodesJob, AnEmptyJobGetsExactlyOneStoredHiddenCode) {
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeDefs WHERE nameCode='{|HiddenCode|}'"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeDefs"), 1);
    Jox::CCodeDef* hidden = library->getHiddenCode();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(library->findById(hidden->getId()), hidden);
    EXPECT_EQ(library->findByName(kHidden), nullptr);
    EXPECT_EQ(library->getCount(), 0);
    EXPECT_EQ(hidden->getDisplayName(), CZulString());

    // A second load finds the stored one and makes none.
    auto again = Reloaded();
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeDefs"), 1);
    EXPECT_EQ(again->getHiddenCode()->getId(), hidden->getId());
    EXPECT_EQ(again->getCount(), 0);
    // Adding a code under the marker gives the hidden code.
    EXPECT_EQ(again->addCode(Jox::CCodeDef(L"x"), kHidden, L""), hidden->getId());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeDefs"), 1);
}

TEST_F(CodesJob, NamesAreUniqueIgnoringCaseAndNormalised) {
    ASSERT_GT(AddCode(L"TREE"), 0);
    EXPECT_EQ(AddCode(L"Tree"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeDefs"), 2);
    EXPECT_EQ(library->findByName(L"tree")->getName(), CZulString(L"TREE"));

    const int id = library->addCodeChecked(Jox::CCodeDef(L"x"), L"  Two   Words\t", L"");
    ASSERT_GT(id, 0);
    EXPECT_EQ(library->findById(id)->getName(), CZulString(L"Two Words"));
    auto again = Reloaded();
    EXPECT_EQ(again->findById(id)->getName(), CZulString(L"Two Words"));
    EXPECT_EQ(again->getCount(), 2);
}

TEST_F(CodesJob, DtmFlagsFollowTheCodeType) {
    struct Case {
        const wchar_t* name;
        int codeType;
        int flags;
        int stored;
    } cases[] = {
        {L"L7", CodeTypeLine, 7, 3},  {L"P7", CodeTypePoint, 7, 1}, {L"L6", CodeTypeLine, 6, 0},
        {L"P6", CodeTypePoint, 6, 0}, {L"A6", CodeTypeArea, 6, 0},  {L"L1", CodeTypeLine, 1, 1},
    };
    for (const Case& c : cases) {
        const int id = AddCode(c.name, c.codeType);
        ASSERT_GT(id, 0) << c.name;
        Jox::CCodeDef* code = library->findById(id);
        EXPECT_TRUE(code->setSurfaceFlags(c.flags, true)) << c.name;
        EXPECT_EQ(code->getStoredSurfaceFlags(), c.stored) << c.name;
        CZulString sql;
        sql.Format(L"SELECT DtmFlags FROM tblCodeDefs WHERE keyCodeDef=%d", id);
        EXPECT_EQ(Scalar(sql), c.stored) << c.name;
    }
    // A line code with flags 3 made a point code keeps flags 1, in memory and in the job.
    Jox::CCodeDef* line = library->findByName(L"L7");
    ASSERT_TRUE(line->setSurfaceFlags(3, true));
    ASSERT_TRUE(line->setCodeType(CodeTypePoint));
    EXPECT_EQ(line->getStoredSurfaceFlags(), 1);
    EXPECT_EQ(Reloaded()->findByName(L"L7")->getSurfaceFlags(), 1);
}

TEST(CodeDefs, SurfaceFlagsAsTheCodeTypeReadsThem) {
    struct Case {
        int codeType;
        int stored;
        int read;
    } cases[] = {{CodeTypeArea, 6, 0}, {CodeTypeArea, 7, 7}, {CodeTypeLine, 7, 3}, {CodeTypePoint, 7, 1}};
    for (const Case& c : cases) {
        Jox::CCodeDef code(nullptr, 5, L"c", TPlotStyle{}, 0, L"", c.codeType, 1, 0);
        code.setSurfaceFlags(c.stored, false);
        EXPECT_EQ(code.getSurfaceFlags(), c.read) << c.codeType << "/" << c.stored;
    }
}

TEST_F(CodesJob, OneNameRuleInMemoryAndInTheJob) {
    const int id = AddCode(L"Oak");
    ASSERT_GT(id, 0);
    Jox::CCodeDef* code = library->findById(id);
    const CZulString tooLong(L'x', 51);
    const wchar_t* refused[] = {L"", L"a,b", L"a|b", L"a{b", L"a}b", L"a\nb", L"a\rb", tooLong.c_str()};
    for (const wchar_t* name : refused) {
        EXPECT_EQ(AddCode(name), 0) << name;
        EXPECT_FALSE(code->setName(name)) << name;
        EXPECT_EQ(code->getName(), CZulString(L"Oak")) << name;
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeDefs"), 2);
    EXPECT_EQ(Text(L"SELECT nameCode FROM tblCodeDefs WHERE nameCode<>'{|HiddenCode|}'"), CZulString(L"Oak"));
    // Renaming onto another code's name or the marker is refused too.
    ASSERT_GT(AddCode(L"Elm"), 0);
    EXPECT_FALSE(code->setName(L"ELM"));
    EXPECT_FALSE(code->setName(kHidden));
    EXPECT_TRUE(code->setName(L"  Old   Oak "));
    EXPECT_EQ(code->getName(), CZulString(L"Old Oak"));
    EXPECT_EQ(Reloaded()->findById(id)->getName(), CZulString(L"Old Oak"));
    EXPECT_EQ(AddCode(CZulString(L'y', 50)), id + 2) << "50 characters are a name";
}

TEST_F(CodesJob, ARefusedWriteLeavesTheCodeAsItWas) {
    auto refusing = std::make_unique<RefusingStore>(&job);
    Jox::CCodeDefs codes(refusing.get(), nullptr);
    ASSERT_TRUE(codes.load(false));
    Jox::CCodeDef line(L"Fence");
    line.setCodeType(CodeTypeLine);
    line.setSurfaceFlags(3, false);
    const int id = codes.addCode(line, L"Fence", L"old");
    ASSERT_GT(id, 0);
    Jox::CCodeDef* code = codes.findById(id);
    refusing->refuseCodes = true;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(code->setName(L"Wall"));
    EXPECT_FALSE(code->setDescName(L"new"));
    EXPECT_FALSE(code->setLayerId(4));
    EXPECT_FALSE(code->setCodeType(CodeTypePoint));
    EXPECT_FALSE(code->setAttribPrompt(2));
    EXPECT_FALSE(code->setPlotStyle(TPlotStyle{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(code->setSurfaceFlags(1, true));
    EXPECT_EQ(code->getName(), CZulString(L"Fence"));
    EXPECT_EQ(code->getDescName(), CZulString(L"old"));
    EXPECT_EQ(code->getLayerId(), 0);
    EXPECT_EQ(code->getCodeType(), CodeTypeLine);
    EXPECT_EQ(code->getAttribPrompt(), 1);
    EXPECT_EQ(code->getPlotStyle(), (TPlotStyle{-2, -2, -2, -2, 254, -1, -1, -1}));
    EXPECT_EQ(code->getStoredSurfaceFlags(), 3);
}

TEST_F(CodesJob, UnsetPlotStyleAndNoLayerAreStoredAsNull) {
    Jox::CCodeDef plain(nullptr, 0, L"Plain", TPlotStyle{}, 0, L"", CodeTypePoint, 1, 1);
    const int id = library->addCode(plain, L"", L"");
    ASSERT_GT(id, 0);
    CZulString sql;
    sql.Format(L"SELECT COUNT(*) FROM tblCodeDefs WHERE keyCodeDef=%d AND fkeyLayer IS NULL AND LineColor IS NULL AND "
               L"LineStyleIndex IS NULL AND LineWidth IS NULL AND MarkColor IS NULL AND MarkStyleIndex IS NULL AND "
               L"FillColor IS NULL AND FillStyle IS NULL AND Transparency IS NULL AND DescName IS NULL",
               id);
    EXPECT_EQ(Scalar(sql), 1);
    sql.Format(L"UPDATE tblCodeDefs SET AttribPrompt=NULL WHERE keyCodeDef=%d", id);
    ASSERT_TRUE(Exec(sql));
    auto again = Reloaded();
    const Jox::CCodeDef* loaded = again->findById(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPlotStyle(), TPlotStyle{});
    EXPECT_EQ(loaded->getLayerId(), 0);
    EXPECT_EQ(loaded->getAttribPrompt(), 3);
}

TEST_F(CodesJob, DescriptionsUpTo255Characters) {
    Jox::CCodeDef t(L"x");
    EXPECT_GT(library->addCode(t, L"D255", CZulString(L'd', 255)), 0);
    EXPECT_EQ(library->addCode(t, L"D256", CZulString(L'd', 256)), 0);
    EXPECT_EQ(library->findByName(L"D256"), nullptr);
    EXPECT_TRUE(Jox::CCodeDef::isValidDescName(CZulString(L'd', 254)));
    EXPECT_FALSE(Jox::CCodeDef::isValidDescName(CZulString(L'd', 255)));
}

TEST_F(CodesJob, StoredAttributeLimitsAreClampedToTheirType) {
    const int codeId = AddCode(L"Pipe");
    struct Case {
        const wchar_t* name;
        int type;
        int maxLength;
        int decimals;
        int loadedLength;
        int loadedDecimals;
    } cases[] = {
        {L"t0", EAttrTypeText, 0, 0, 255, 0},   {L"i0", EAttrTypeInt, 0, 0, 10, 0},
        {L"i500", EAttrTypeInt, 500, 0, 10, 0}, {L"d25", EAttrTypeDouble, 12, 25, 12, 18},
        {L"t5", EAttrTypeText, 40, 5, 40, 0},
    };
    for (const Case& c : cases) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblCodeAttrDef(nameAttr,fkeyCode,typeOfVal,defVal,CanBe0,MaxLength,MaxLenOfFract,"
                   L"MenuOrderType) VALUES ('%ls',%d,%d,'1',NULL,%d,%d,0)",
                   c.name, codeId, c.type, c.maxLength, c.decimals);
        ASSERT_TRUE(Exec(sql)) << c.name;
    }
    auto again = Reloaded();
    const Jox::CCodeDef* code = again->findById(codeId);
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(code->getAttrCount(), 5);
    for (const Case& c : cases) {
        const Jox::CCodeAttrDef* attr = code->findAttrByName(c.name);
        ASSERT_NE(attr, nullptr) << c.name;
        EXPECT_EQ(attr->getMaxLength(), c.loadedLength) << c.name;
        EXPECT_EQ(attr->getDecimals(), c.loadedDecimals) << c.name;
        EXPECT_TRUE(attr->canBeEmpty()) << c.name << ": a null CanBe0 may be empty";
    }
}

TEST_F(CodesJob, MenuItemsComeBackInCreationOrderForBothOrderTypes) {
    const int codeId = AddCode(L"Tree");
    for (int order : {0, 1}) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblCodeAttrDef(nameAttr,fkeyCode,typeOfVal,CanBe0,MenuOrderType) VALUES ('m%d',%d,0,1,%d)", order,
                   codeId, order);
        ASSERT_TRUE(Exec(sql));
        const int attrId = Scalar(L"SELECT MAX(keyCodeAttrDef) FROM tblCodeAttrDef");
        for (const wchar_t* item : {L"Oak", L"Elm", L"Ash"}) {
            sql.Format(L"INSERT INTO tblCodeAttrMenuLists(fkeyAttrDef,MenuItem) VALUES (%d,'%ls')", attrId, item);
            ASSERT_TRUE(Exec(sql));
        }
    }
    // Items of an attribute that is no menu are not read.
    CZulString sql;
    sql.Format(L"INSERT INTO tblCodeAttrDef(nameAttr,fkeyCode,typeOfVal,CanBe0,MenuOrderType) VALUES ('txt',%d,1,1,0)", codeId);
    ASSERT_TRUE(Exec(sql));
    sql.Format(L"INSERT INTO tblCodeAttrMenuLists(fkeyAttrDef,MenuItem) VALUES (%d,'Stray')",
               Scalar(L"SELECT MAX(keyCodeAttrDef) FROM tblCodeAttrDef"));
    ASSERT_TRUE(Exec(sql));

    auto again = Reloaded();
    const Jox::CCodeDef* code = again->findById(codeId);
    const std::vector<CZulString> expected{L"Oak", L"Elm", L"Ash"};
    EXPECT_EQ(code->findAttrByName(L"m0")->getMenuItems(), expected);
    EXPECT_EQ(code->findAttrByName(L"m1")->getMenuItems(), expected);
    EXPECT_TRUE(code->findAttrByName(L"txt")->getMenuItems().empty());
}

TEST_F(CodesJob, AnAttributeOfAMissingCodeFailsTheLoad) {
    ASSERT_TRUE(Exec(L"INSERT INTO tblCodeAttrDef(nameAttr,fkeyCode,typeOfVal,CanBe0,MenuOrderType) VALUES ('a',999,1,1,0)"));
    zul_trace::CLogCapture log;
    Jox::CCodeDefs again(store.get(), nullptr);
    EXPECT_FALSE(again.load(false));
    EXPECT_EQ(log.Count(L"CDbCodes::load: doLoadAttrDefs has returned false"), 1u);
    EXPECT_EQ(log.Count(L"CDbCodes::load: doLoadCodeDefs has returned false"), 0u);
    EXPECT_FALSE(again.isLoaded());
    EXPECT_EQ(again.getCount(), 0);
}

TEST_F(CodesJob, AttributesAreWrittenWithTheirOwnLastValue) {
    const int codeId = AddCode(L"Lamp");
    Jox::CCodeDef* code = library->findById(codeId);
    ASSERT_TRUE(code->addNewAttr(Jox::CCodeAttrDef(L"Height", EAttrTypeText, 0)));
    const int heightId = code->getAttrAt(0)->getId();
    CZulString sql;
    sql.Format(L"UPDATE tblCodeAttrDef SET LastVal='12' WHERE keyCodeAttrDef=%d", heightId);
    ASSERT_TRUE(Exec(sql));
    CZulString last;
    ASSERT_TRUE(store->getAttrLastValue(heightId, last));
    EXPECT_EQ(last, CZulString(L"12"));

    // The lookup just read another attribute's row: neither the insert nor the update of
    // the next attribute may take its last value.
    ASSERT_TRUE(code->addNewAttr(Jox::CCodeAttrDef(L"Colour", EAttrTypeText, 0)));
    const int colourId = code->getAttrAt(1)->getId();
    sql.Format(L"SELECT COUNT(*) FROM tblCodeAttrDef WHERE keyCodeAttrDef=%d AND LastVal IS NULL", colourId);
    EXPECT_EQ(Scalar(sql), 1);
    ASSERT_TRUE(store->getAttrLastValue(heightId, last));
    code->getAttrAt(1)->setLastValue(L"red");
    ASSERT_TRUE(code->getAttrAt(1)->setMaxLength(20));
    sql.Format(L"SELECT LastVal FROM tblCodeAttrDef WHERE keyCodeAttrDef=%d", colourId);
    EXPECT_EQ(Text(sql), CZulString(L"red"));
    EXPECT_FALSE(store->getAttrLastValue(9999, last));
    EXPECT_EQ(last, CZulString());
}

TEST_F(CodesJob, MenuItemsAreWrittenAllOrNone) {
    const int codeId = AddCode(L"Tree");
    Jox::CCodeDef* code = library->findById(codeId);
    const CZulString tooLong(L'x', 256);

    // A list attribute whose second item cannot be stored leaves no row at all.
    Jox::CCodeAttrDef broken(L"Broken", EAttrTypeMenu, 0);
    ASSERT_TRUE(broken.setMenuItems({L"Oak", tooLong}));
    EXPECT_FALSE(code->addNewAttr(broken));
    EXPECT_EQ(code->getAttrCount(), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeAttrDef"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeAttrMenuLists"), 0);

    Jox::CCodeAttrDef species(L"Species", EAttrTypeMenu, 0);
    ASSERT_TRUE(species.setMenuItems({L"Oak", L"Elm"}));
    ASSERT_TRUE(code->addNewAttr(species));
    Jox::CCodeAttrDef* attr = code->getAttrAt(0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeAttrMenuLists"), 2);

    // Replacing them with a list that fails half-way keeps the old items, stored and in memory.
    EXPECT_FALSE(attr->setMenuItems({L"Pine", tooLong}));
    const std::vector<CZulString> old{L"Oak", L"Elm"};
    EXPECT_EQ(attr->getMenuItems(), old);
    EXPECT_EQ(Reloaded()->findById(codeId)->getAttrAt(0)->getMenuItems(), old);

    // Two items replaced by one read back as that one.
    ASSERT_TRUE(attr->setMenuItems({L"Birch"}));
    EXPECT_EQ(Reloaded()->findById(codeId)->getAttrAt(0)->getMenuItems(), std::vector<CZulString>{L"Birch"});
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeAttrMenuLists"), 1);

    // A list attribute without items is the attribute row alone.
    ASSERT_TRUE(code->addNewAttr(Jox::CCodeAttrDef(L"Empty", EAttrTypeMenu, 0)));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeAttrDef"), 2);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeAttrMenuLists"), 1);
}

TEST_F(CodesJob, ARefusedAttributeWriteLeavesTheDefinitionAsItWas) {
    auto refusing = std::make_unique<RefusingStore>(&job);
    Jox::CCodeDefs codes(refusing.get(), nullptr);
    ASSERT_TRUE(codes.load(false));
    Jox::CCodeDef tree(L"Tree");
    ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Girth", EAttrTypeDouble, 0)));
    const int id = codes.addCode(tree, L"", L"");
    ASSERT_GT(id, 0);
    Jox::CCodeAttrDef* attr = codes.findById(id)->getAttrAt(0);
    ASSERT_GT(attr->getId(), 0);
    refusing->refuseAttrs = true;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(attr->setName(L"Size"));
    EXPECT_FALSE(attr->setMaxLength(8));
    EXPECT_FALSE(attr->setDecimals(2));
    EXPECT_FALSE(attr->setCanBeEmpty(false));
    EXPECT_FALSE(attr->setMinValue(L"1"));
    EXPECT_FALSE(attr->setType(EAttrTypeInt));
    EXPECT_EQ(attr->setDefaultValue(L"2"), -1);
    EXPECT_EQ(attr->getName(), CZulString(L"Girth"));
    EXPECT_EQ(attr->getType(), EAttrTypeDouble);
    EXPECT_EQ(attr->getMaxLength(), 32);
    EXPECT_EQ(attr->getDecimals(), 18);
    EXPECT_TRUE(attr->canBeEmpty());
    EXPECT_EQ(attr->getMinValue(), CZulString());
    EXPECT_EQ(attr->getDefaultValue(), CZulString());
}

TEST_F(CodesJob, DeletingCodesThatPointsOrLinesUse) {
    const int pointCode = AddCode(L"Post");
    const int lineCode = AddCode(L"Fence", CodeTypeLine);
    const int hiddenPointCode = AddCode(L"Spare");
    const int freeCode = AddCode(L"Free");
    Jox::CCodeDef* post = library->findById(pointCode);
    ASSERT_TRUE(post->addNewAttr(Jox::CCodeAttrDef(L"Height", EAttrTypeText, 0)));
    ASSERT_TRUE(library->findById(freeCode)->addNewAttr(Jox::CCodeAttrDef(L"Note", EAttrTypeText, 0)));
    ASSERT_TRUE(Exec(L"INSERT INTO tblDatasets(keyDataset) VALUES (1)"));
    ASSERT_TRUE(Exec(L"INSERT INTO tblStations(keyStation,Name) VALUES (1,'P1'),(2,'!gen')"));
    ASSERT_TRUE(Exec(L"INSERT INTO tblSoPoints(keySoPoint,Name,fkeyStationDef,fkeyDataset) VALUES "
                     L"(1,'P1',1,1),(2,'!gen',2,1)"));
    CZulString sql;
    sql.Format(L"INSERT INTO tblCodesToPts(fkeyPoint,fkeyCodeDef) VALUES (1,%d),(2,%d)", pointCode, hiddenPointCode);
    ASSERT_TRUE(Exec(sql));
    sql.Format(L"INSERT INTO tblLineProps(fkeyPtList,fkeyCodeDef) VALUES (7,%d)", lineCode);
    ASSERT_TRUE(Exec(sql));

    struct Case {
        int id;
        bool unusedByPoints;
        bool unused;
    } cases[] = {{pointCode, false, false}, {lineCode, true, false}, {hiddenPointCode, true, true},
                 {freeCode, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(store->isCodeDefUnusedByPoints(c.id), c.unusedByPoints) << c.id;
        EXPECT_EQ(store->isCodeDefUnused(c.id), c.unused) << c.id;
    }
    EXPECT_TRUE(post->isUsedByPoints());

    EXPECT_FALSE(library->deleteCode(pointCode));
    EXPECT_FALSE(library->deleteCode(lineCode));
    EXPECT_EQ(post->getAttrCount(), 1) << "a refused deletion leaves the code whole";
    {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(library->deleteCode(library->getHiddenCode()->getId()));
    }
    EXPECT_TRUE(library->deleteCode(freeCode));
    EXPECT_EQ(library->findById(freeCode), nullptr);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeAttrDef WHERE nameAttr='Note'"), 0);
    EXPECT_EQ(library->getCount(), 3);

    // The store's own deletion takes a point code's links (and their values) with it; a code
    // that a line uses stays whole.
    EXPECT_TRUE(store->deleteCodeDef(pointCode));
    sql.Format(L"SELECT COUNT(*) FROM tblCodesToPts WHERE fkeyCodeDef=%d", pointCode);
    EXPECT_EQ(Scalar(sql), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeAttrDef WHERE nameAttr='Height'"), 0);
    {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(store->deleteCodeDef(lineCode));
    }
    sql.Format(L"SELECT COUNT(*) FROM tblCodeDefs WHERE keyCodeDef=%d", lineCode);
    EXPECT_EQ(Scalar(sql), 1);
    EXPECT_EQ(job.getConnection()->transaction_level(), 0);
}

TEST(CodeDefs, LibrariesWithoutAStoreCountTheirOwnIds) {
    Jox::CCodeDefs first(nullptr, nullptr), second(nullptr, nullptr);
    const int before = g_joxMemoryCodeId;
    ASSERT_TRUE(first.load(true));
    ASSERT_TRUE(second.load(true));
    EXPECT_EQ(first.getHiddenCode()->getId(), before - 1);
    EXPECT_EQ(second.getHiddenCode()->getId(), before - 2);

    Jox::CCodeDef tree(L"Tree");
    ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Girth", EAttrTypeDouble, 0)));
    ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Species", EAttrTypeText, 0)));
    EXPECT_EQ(first.addCode(tree, L"", L""), before - 3);
    const Jox::CCodeDef* added = first.findById(before - 3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getAttrAt(1)->getId(), added->getAttrAt(0)->getId() + 1);
    EXPECT_GT(added->getAttrAt(0)->getId(), 0);
    EXPECT_EQ(second.addCode(tree, L"Bush", L""), before - 4);

    // Without a store a library cannot be loaded as the job's one.
    Jox::CCodeDefs noStore(nullptr, nullptr);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(noStore.load(false));
}

TEST(CodeDefs, ImportFromAnotherLibrary) {
    Jox::CCodeDefs source(nullptr, nullptr), target(nullptr, nullptr);
    ASSERT_TRUE(source.load(true));
    ASSERT_TRUE(target.load(true));
    Jox::CCodeDef tree(L"Tree");
    ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Girth", EAttrTypeDouble, 0)));
    const int sourceId = source.addCode(tree, L"", L"a tree");
    ASSERT_LT(sourceId, 0);

    const int imported = target.importCode(sourceId, source, L"");
    ASSERT_NE(imported, 0);
    EXPECT_EQ(target.findById(imported)->getDescName(), CZulString(L"a tree"));
    EXPECT_EQ(target.findById(imported)->getAttrCount(), 1);
    EXPECT_EQ(target.importCode(sourceId, source, L""), imported) << "an equivalent code of that name";
    EXPECT_NE(target.importCode(sourceId, source, L"  Big  Tree "), imported);
    EXPECT_NE(target.findByName(L"Big Tree"), nullptr);
    ASSERT_TRUE(target.findById(imported)->setDescName(L"other"));
    EXPECT_EQ(target.importCode(sourceId, source, L""), 0) << "a different code of that name";
    EXPECT_EQ(target.importCode(sourceId, source, L"a,b"), 0);
    zul_trace::CLogCapture log;
    EXPECT_EQ(target.importCode(12345, source, L""), 0);
    EXPECT_EQ(target.getCount(), 2);
    EXPECT_EQ(target.findEqualCode(*source.findById(sourceId)), 0);
    EXPECT_EQ(target.findEqualCode(*target.findByName(L"Big Tree")), target.findByName(L"Big Tree")->getId());
}

TEST(CodeDefs, MergedViewAddsExternalCodesOfOtherNames) {
    JoxGdd::releaseInstance();
    Jox::CCodeDefs job(nullptr, nullptr);
    ASSERT_TRUE(job.load(true));
    ASSERT_NE(job.addCode(Jox::CCodeDef(L"Tree"), L"", L""), 0);
    ASSERT_NE(job.addCode(Jox::CCodeDef(L"Pole"), L"", L""), 0);

    EXPECT_FALSE(JoxGdd::hasLoadedCodeDefs());
    Jox::CMergedCodeDefs merged(&job);
    EXPECT_EQ(merged.getCount(), 2);

    Jox::CCodeDefs& external = JoxGdd::instance()->codeDefs();
    ASSERT_TRUE(external.load(true));
    ASSERT_NE(external.addCode(Jox::CCodeDef(L"TREE"), L"", L""), 0);
    ASSERT_NE(external.addCode(Jox::CCodeDef(L"Hedge"), L"", L""), 0);
    EXPECT_TRUE(JoxGdd::hasLoadedCodeDefs());
    merged.rebuild();
    ASSERT_EQ(merged.getCount(), 3);
    // The library's codes in its list order (by id: the later code has the lower id here).
    EXPECT_EQ(merged.getAt(0)->getName(), CZulString(L"Pole"));
    EXPECT_EQ(merged.getAt(1)->getName(), CZulString(L"Tree"));
    EXPECT_EQ(merged.getAt(2)->getName(), CZulString(L"Hedge"));
    EXPECT_THROW(merged.getAt(3), std::out_of_range);
    JoxGdd::releaseInstance();
}

TEST(CodeDefs, NormalizeName) {
    struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {{L"  a   b\t", L"a b"}, {L"\ta\t\tb", L"a b"}, {L"ab", L"ab"}, {L"   ", L""}};
    for (const auto& c : cases) {
        CZulString out;
        EXPECT_EQ(NormalizeName(out, c.in), CZulString(c.out)) << c.in;
    }
}

TEST_F(CodesJob, ACodeChangeIsAnnouncedAsADrawingChange) {
    const int id = AddCode(L"Wall");
    KindCounter counter(job, JM_DRAWING_CHANGED);
    Jox::CCodeDef* code = library->findById(id);
    ASSERT_TRUE(code->setDescName(L"stone"));
    ASSERT_TRUE(code->setDescName(L"stone")); // unchanged: nothing written, nothing sent
    EXPECT_EQ(counter.begins, 1);
    EXPECT_EQ(counter.ends, 1);
    ASSERT_TRUE(code->addNewAttr(Jox::CCodeAttrDef(L"Height", EAttrTypeInt, 0)));
    EXPECT_EQ(counter.ends, 1) << "attribute writes are no code change";
}

TEST_F(CodesJob, AFailedCodeDeletionKeepsItsAttributes) {
    auto refusing = std::make_unique<RefusingStore>(&job);
    Jox::CCodeDefs codes(refusing.get(), nullptr);
    ASSERT_TRUE(codes.load(false));
    Jox::CCodeDef tree(L"Tree");
    ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Girth", EAttrTypeDouble, 0)));
    ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Species", EAttrTypeText, 0)));
    const int id = codes.addCode(tree, L"", L"");
    ASSERT_GT(id, 0);
    refusing->refuseDeletes = true;
    {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(codes.deleteCode(id));
    }
    ASSERT_NE(codes.findById(id), nullptr);
    EXPECT_EQ(codes.findById(id)->getAttrCount(), 2);
    CZulString sql;
    sql.Format(L"SELECT COUNT(*) FROM tblCodeAttrDef WHERE fkeyCode=%d", id);
    EXPECT_EQ(Scalar(sql), 2);
    refusing->refuseDeletes = false;
    EXPECT_TRUE(codes.deleteCode(id));
    EXPECT_EQ(Scalar(sql), 0);
    EXPECT_EQ(codes.findById(id), nullptr);
}

TEST(CodeDefs, TheStoresNameRule) {
    struct {
        CZulString name;
        bool codeName;
        bool valid;
        const wchar_t* written;
    } cases[] = {
        {L"  Two   Words\t", true, true, L"Two Words"},
        {L"{|HiddenCode|}", true, true, L"{|HiddenCode|}"},
        {L"{|HiddenCode|}", false, false, L""},
        {CZulString(L'a', 50), false, true, nullptr},
        {CZulString(L'a', 51), true, false, nullptr},
        {L"a|b", true, false, nullptr},
        {L"\t", true, false, nullptr},
    };
    for (const auto& c : cases) {
        CZulString out;
        EXPECT_EQ(CDbCodes::checkName(out, c.name, c.codeName), c.valid) << c.name.c_str();
        if (c.valid && c.written) {
            EXPECT_EQ(out, CZulString(c.written)) << c.name.c_str();
        }
    }
}

TEST_F(CodesJob, LookupsOfCodesIgnoreCaseAndOfAttributesDoNot) {
    Jox::CCodeDef tree(L"Tree");
    ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Girth", EAttrTypeDouble, 0)));
    const int id = library->addCode(tree, L"", L"");
    const Jox::CCodeDef* code = library->findByName(L"tREE");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->getId(), id);
    EXPECT_NE(code->findAttrByName(L"Girth"), nullptr);
    EXPECT_EQ(code->findAttrByName(L"girth"), nullptr);
    const int attrId = code->getAttrAt(0)->getId();
    EXPECT_EQ(code->findAttrById(attrId), code->getAttrAt(0));
    EXPECT_EQ(code->findAttrById(attrId + 100), nullptr);
    EXPECT_EQ(library->findById(id + 100), nullptr);
    EXPECT_EQ(library->findNextOnLayer(0, 0), 0);
    EXPECT_EQ(library->findNextOnLayer(0, 1), -1);
}

TEST_F(CodesJob, ACodeWhoseAttributeCannotBeStoredIsTakenBackWhole) {
    auto refusing = std::make_unique<RefusingStore>(&job);
    Jox::CCodeDefs codes(refusing.get(), nullptr);
    ASSERT_TRUE(codes.load(false));
    Jox::CCodeDef tree(L"Tree");
    for (const wchar_t* name : {L"Girth", L"Species", L"Age"})
        ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(name, EAttrTypeText, 0)));
    refusing->attrsLeft = 2;
    zul_trace::CLogCapture log;
    EXPECT_EQ(codes.addCode(tree, L"", L""), 0);
    EXPECT_EQ(codes.getCount(), 0);
    EXPECT_EQ(codes.findByName(L"Tree"), nullptr);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeDefs WHERE nameCode='Tree'"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeAttrDef"), 0);
}
