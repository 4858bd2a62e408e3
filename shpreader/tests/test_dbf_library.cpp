#include "DBFCodeLibrary.h"
#include "shp_test_util.h"
#include "xchglib/ieDefinitions/IEResult.h"

using namespace shptest;

namespace {

TEST(ShpDbfLibrary, EveryCodeBecomesATableNamedAfterIt) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    AddCode(*data, L"TREE", {{L"SPECIES", CIEAttributeDefinition::AT_STRING}, {L"HEIGHT", CIEAttributeDefinition::AT_FLOAT}});
    AddCode(*data, L"POLE", {{L"LONGATTRIBUTENAME", CIEAttributeDefinition::AT_INTEGER}});
    AddCode(*data, L"../FENCE", {{L"DONE", CIEAttributeDefinition::AT_DATETIME}});
    AddCode(*data, L"ROAD.EDGE", {});
    ASSERT_TRUE(DbfFormat()->IsParameterSet(IEFP_MULTIPLE_FILES_EXP));
    CDBFExporter writer(data.get(), W(dir / "lib"), DbfFormat());
    fs::create_directories(dir / "lib");
    EXPECT_EQ(writer.Execute(), IE_SUCCESS);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "lib")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // The code that names a parent folder stays in the chosen folder.
    EXPECT_EQ(names, (std::vector<std::string>{".._FENCE.dbf", "POLE.dbf", "ROAD.EDGE.dbf", "TREE.dbf"}));
    DBFHandle pole = DBFOpen((dir / "lib" / "POLE").string().c_str(), "rb");
    ASSERT_NE(pole, nullptr);
    char name[12] = {};
    DBFGetFieldInfo(pole, 0, name, nullptr, nullptr);
    EXPECT_STREQ(name, "LONGATTRIB");
    EXPECT_EQ(DBFGetRecordCount(pole), 1);
    DBFClose(pole);

    // Back: one table gives exactly one code, named after the file.
    auto back = MakeData();
    CDBFImporter reader(back.get(), W(dir / "lib" / "TREE.dbf"), DbfFormat());
    ASSERT_EQ(reader.Execute(), IE_SUCCESS);
    ASSERT_EQ(back->GetDataDictionary()->GetSize(), 1);
    const CIECode* tree = back->GetDataDictionary()->FindCode(L"TREE");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->GetAttributeDefinitionCount(), 2);
    EXPECT_EQ(tree->GetAttributeDefinition(1)->GetType(), CIEAttributeDefinition::AT_FLOAT);
    EXPECT_EQ(tree->GetAttributeDefinition(1)->GetFractionDigits(), 2);
    EXPECT_EQ(tree->GetAttributeDefinition(1)->GetWidth(), 18);

    // A date goes out as a character field of its width and comes back as text.
    auto fence = MakeData();
    CDBFImporter fenceReader(fence.get(), W(dir / "lib" / ".._FENCE.dbf"), DbfFormat());
    ASSERT_EQ(fenceReader.Execute(), IE_SUCCESS);
    const CIECode* read = fence->GetDataDictionary()->FindCode(L".._FENCE");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetAttributeDefinition(0)->GetType(), CIEAttributeDefinition::AT_STRING);
}

TEST(ShpDbfLibrary, WithoutSeveralFilesTheTablesGoBesideTheChosenFile) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    AddCode(*data, L"TREE", {{L"SPECIES", CIEAttributeDefinition::AT_STRING}});
    const auto single = FormatWithId(L"{B4C2FC07-523D-4192-B518-585367AE93B5}");
    ASSERT_FALSE(single->IsParameterSet(IEFP_MULTIPLE_FILES_EXP));
    CDBFExporter writer(data.get(), W(dir / "chosen.dbf"), single.get());
    EXPECT_EQ(writer.Execute(), IE_SUCCESS);
    EXPECT_TRUE(fs::exists(dir / "TREE.dbf"));
    EXPECT_FALSE(fs::exists(dir / "chosen.dbf"));
}

TEST(ShpDbfLibrary, BadFileTitlesAreRefused) {
    const fs::path dir = zultest::FreshDir();
    const std::string titles[] = {std::string(51, 'A'), "A,B"};
    for (const std::string& title : titles) {
        DBFHandle h = DBFCreate((dir / title).string().c_str());
        DBFAddField(h, "X", FTString, 5, 0);
        DBFClose(h);
        auto data = MakeData();
        AddCode(*data, L"KEEP", {});
        CDBFImporter reader(data.get(), W(dir / (title + ".dbf")), DbfFormat());
        EXPECT_EQ(reader.Execute(), IE_ERROR_INCORRECT_FILE_FORMAT) << title;
        EXPECT_NE(data->GetDataDictionary()->FindCode(L"KEEP"), nullptr);
    }
    auto data = MakeData();
    CDBFImporter missing(data.get(), W(dir / "none.dbf"), DbfFormat());
    EXPECT_EQ(missing.Execute(), IE_ERROR_INCORRECT_FILE_FORMAT);
}

TEST(ShpDbfLibrary, TablesThatCannotBeCreatedAreReported) {
    const fs::path dir = zultest::FreshDir();
    fs::create_directories(dir / "lib");
    fs::create_directories(dir / "lib" / "BLOCKED.dbf"); // a folder where the table should go
    auto data = MakeData();
    AddCode(*data, L"BLOCKED", {});
    CDBFExporter one(data.get(), W(dir / "lib"), DbfFormat());
    EXPECT_EQ(one.Execute(), IE_ERROR_UNDEFINED);
    AddCode(*data, L"FINE", {});
    CDBFExporter two(data.get(), W(dir / "lib"), DbfFormat());
    EXPECT_EQ(two.Execute(), IE_WARN_RECORD_FORMAT);
    EXPECT_TRUE(fs::exists(dir / "lib" / "FINE.dbf"));
}

} // namespace
