#include "CrossLinkFile.h"
#include "SHPExporter.h"
#include "SHPImporter.h"
#include "baseutil/zul_paths.h"
#include "shp_test_util.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEPhotoNotes.h"

using namespace shptest;

namespace {

int Export(CIEData& data, const fs::path& path) {
    CSHPExporter writer(&data, W(path), ShpFormat());
    return writer.Execute();
}

TEST(ShpWriter, PointsOnlyWriteOneSetWithCrossLinkRecords) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    AddPoint(*data, L"P1", 2000.0, 1000.0, false, 0.0);
    AddPoint(*data, L"TWENTY_CHARS_NAME_XY", 2001.5, 1001.25, true, 55.5);
    ASSERT_EQ(Export(*data, dir / "out.shp"), IE_SUCCESS);
    for (const char* ext : {".shp", ".shx", ".dbf", ".clf"}) EXPECT_TRUE(fs::exists(dir / (std::string("out") + ext))) << ext;
    EXPECT_FALSE(fs::exists(dir / "out_POINTS.shp"));

    const std::string clf = zultest::ReadFileBytes(dir / "out.clf");
    ASSERT_EQ(clf.size(), 25u + 43u + 55u);
    EXPECT_EQ(clf.substr(0, 25), "FS014CrossLinkFile_Ver2.0");
    // No height: name zero-padded to 18 bytes, status 0, height flag 0, X then Y.
    const std::string first = clf.substr(25, 43);
    EXPECT_EQ(first.substr(0, 5), "VS026");
    EXPECT_EQ(first.substr(5, 18), std::string("P1") + std::string(16, '\0'));
    EXPECT_EQ(U16(first, 23), 0);
    EXPECT_EQ(U16(first, 25), 0);
    EXPECT_EQ(Dbl(first, 27), 1000.0);
    EXPECT_EQ(Dbl(first, 35), 2000.0);
    const std::string second = clf.substr(68, 55);
    EXPECT_EQ(second.substr(0, 5), "VS032");
    EXPECT_EQ(second.substr(5, 18), "TWENTY_CHARS_NAME_"); // cut to 18 bytes
    EXPECT_EQ(U16(second, 25), 1);
    EXPECT_EQ(Dbl(second, 43), 55.5);

    SHPHandle shp = SHPOpen((dir / "out").string().c_str(), "rb");
    ASSERT_NE(shp, nullptr);
    int count = 0, type = 0;
    SHPGetInfo(shp, &count, &type, nullptr, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(type, SHPT_POINTZ);
    SHPObject* o = SHPReadObject(shp, 0);
    EXPECT_EQ(o->padfZ[0], 0.0);
    SHPDestroyObject(o);
    SHPClose(shp);

    DBFHandle dbf = DBFOpen((dir / "out").string().c_str(), "rb");
    char name[12] = {};
    int width = 0, decimals = 0;
    EXPECT_EQ(DBFGetFieldInfo(dbf, 0, name, &width, &decimals), FTString);
    EXPECT_STREQ(name, "OBJNAME");
    EXPECT_EQ(width, 10);
    EXPECT_STREQ(DBFReadStringAttribute(dbf, 1, 0), "TWENTY_CHA");
    DBFClose(dbf);
}

TEST(ShpWriter, KindsPresentGetTheirSuffixedSets) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    AddPoint(*data, L"P1", 1.0, 2.0, true, 3.0);
    auto* area = new CIEArea();
    for (int i = 0; i < 3; ++i) {
        CIEStation v;
        v.SetPosition(10.0 * i, 5.0 * (i % 2), 1.0, 0.0);
        area->AddVertex(v);
    }
    data->GetCurrentDataset()->AddObject(area);
    ASSERT_EQ(Export(*data, dir / "job"), IE_SUCCESS);
    EXPECT_TRUE(fs::exists(dir / "job_POINTS.shp"));
    EXPECT_TRUE(fs::exists(dir / "job_POLYGONS.shp"));
    EXPECT_FALSE(fs::exists(dir / "job_POLYLINES.shp"));
}

TEST(ShpWriter, FieldNamesAreCleanedAndCut) {
    const struct {
        const wchar_t* attribute;
        const char* field;
    } cases[] = {
        {L"ROAD.SURFACETYPE", "SURFACETYP"},
        {L"A B", "A_B"},
        {L"A. (X)", "X_"},
        {L"#LEAD", "LEAD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSHPExporter::CleanFieldName(CSHPExporter::AttributeFieldName(c.attribute)), c.field);
    }
}

TEST(ShpWriter, AttributeAndPhotoFieldsAreWritten) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    CIECode* code = AddCode(*data, L"ROAD", {{L"ROAD.SURFACETYPE", CIEAttributeDefinition::AT_STRING},
                                             {L"A B", CIEAttributeDefinition::AT_BOOL}});
    const fs::path photo = dir / "src.jpg";
    zultest::WriteFileBytes(photo, "JPEG");
    const double azimuths[] = {123.75, -5.5};
    for (int i = 0; i < 2; ++i) {
        CIEPoint* p = AddPoint(*data, i == 0 ? L"A" : L"B", i, i, false, 0.0);
        auto* values = new CIECodeData(code);
        values->AddAttributeValue(L"asphalt");
        values->AddAttributeValue(i == 0 ? L"True" : L"true");
        p->AddCode(values);
        auto* notes = new CIEPhotoNotes();
        auto* note = new CIEPhotoNote();
        note->SetPath(W(photo));
        note->SetValue(CIEPhotoNote::PN_AZIMUTH, azimuths[i]);
        notes->AddNote(note);
        p->SetPhotoNotes(notes);
    }
    ASSERT_EQ(Export(*data, dir / "roads.shp"), IE_SUCCESS);
    DBFHandle dbf = DBFOpen((dir / "roads").string().c_str(), "rb");
    ASSERT_NE(dbf, nullptr);
    const char* expected[] = {"OBJNAME", "SURFACETYP", "A_B", "IMAGECAP1", "AZMVAL1"};
    ASSERT_EQ(DBFGetFieldCount(dbf), 5);
    for (int f = 0; f < 5; ++f) {
        char name[12] = {};
        DBFGetFieldInfo(dbf, f, name, nullptr, nullptr);
        EXPECT_STREQ(name, expected[f]);
    }
    EXPECT_STREQ(DBFReadStringAttribute(dbf, 0, 1), "asphalt");
    EXPECT_STREQ(DBFReadLogicalAttribute(dbf, 0, 2), "T");
    EXPECT_STREQ(DBFReadLogicalAttribute(dbf, 1, 2), "F");
    EXPECT_EQ(DBFReadIntegerAttribute(dbf, 0, 4), 123);
    EXPECT_EQ(DBFReadIntegerAttribute(dbf, 1, 4), -5);
    DBFClose(dbf);
    EXPECT_EQ(zultest::ReadFileBytes(dir / "roads" / "Notes" / "src.jpg"), "JPEG");
}

TEST(ShpWriter, MileHeightsUseTheFactorOfTheirCode) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    data->GetJobEnvironment().SetDistanceUnit(7);
    AddPoint(*data, L"H", 0.0, 0.0, true, 1000.0);
    ASSERT_EQ(Export(*data, dir / "m.shp"), IE_SUCCESS);
    const std::string clf = zultest::ReadFileBytes(dir / "m.clf");
    ASSERT_EQ(clf.size(), 25u + 55u);
    const int32_t code = static_cast<int32_t>(U16(clf, 25 + 51) | (U16(clf, 25 + 53) << 16));
    EXPECT_EQ(code, 9035);
    const double written = Dbl(clf, 25 + 43);
    // The round trip through the code's own factor gives the height back.
    EXPECT_NEAR(zul_clf::HeightToMeters(written, code), 1000.0, 1e-9);
}

TEST(ShpWriter, NothingToWriteEndsTheRunWithoutFiles) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    EXPECT_EQ(Export(*data, dir / "empty.shp"), IE_ERROR_CANNOT_OPEN_FILE);
    EXPECT_FALSE(fs::exists(dir / "empty.shp"));
}

} // namespace

namespace {

TEST(ShpWriter, AttributeValuesRoundTripByType) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    data->GetSettings().descriptionAsAttrToSHP = true;
    CIECode* code = AddCode(*data, L"SIGN",
                            {{L"TEXT", CIEAttributeDefinition::AT_STRING},
                             {L"FLAG", CIEAttributeDefinition::AT_BOOL},
                             {L"COUNT", CIEAttributeDefinition::AT_INTEGER},
                             {L"SIZE", CIEAttributeDefinition::AT_FLOAT},
                             {L"SET", CIEAttributeDefinition::AT_DATETIME}});
    code->SetDescription(L"Road sign");
    CIEPoint* p = AddPoint(*data, L"S1", 1, 2, false, 0);
    auto* values = new CIECodeData(code);
    for (const wchar_t* v : {L"Stop", L"True", L"42 pieces", L"1.25", L"2014-03-05 10:30:00"}) values->AddAttributeValue(v);
    p->AddCode(values);
    CSHPExporter writer(data.get(), W(dir / "sign.shp"), ShpFormat());
    ASSERT_EQ(writer.Execute(), IE_SUCCESS);

    DBFHandle dbf = DBFOpen((dir / "sign").string().c_str(), "rb");
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(DBFGetFieldCount(dbf), 7);
    EXPECT_EQ(DBFGetNativeFieldType(dbf, 1), 'C'); // CODEDESC
    EXPECT_EQ(DBFGetNativeFieldType(dbf, 6), 'D');
    EXPECT_STREQ(DBFReadStringAttribute(dbf, 0, 6), "20140305");
    DBFClose(dbf);

    auto back = MakeData();
    CSHPImporter reader(back.get(), W(dir / "sign.shp"), ShpFormat());
    ASSERT_EQ(reader.Execute(), IE_SUCCESS);
    const CIECode* read = back->GetDataDictionary()->FindCode(L"sign");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDescription(), L"Road sign");
    const CIECodeData* got = back->GetCurrentDataset()->GetObject(0)->GetCode(0);
    const wchar_t* expected[] = {L"Stop", L"True", L"42", L"1.250000", L"2014-03-05"};
    ASSERT_EQ(got->GetAttributeValueCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got->GetAttributeValue(i), expected[i]) << i;
}

} // namespace

namespace {

TEST(ShpWriter, DotsInTheNameStayInTheFileNames) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    AddPoint(*data, L"P1", 1.0, 2.0, false, 0.0);
    CSHPExporter writer(data.get(), W(dir / "job.v2.shp"), ShpFormat());
    ASSERT_EQ(writer.Execute(), IE_SUCCESS);
    for (const char* name : {"job.v2.shp", "job.v2.shx", "job.v2.dbf", "job.v2.clf"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_FALSE(fs::exists(dir / "job.shp"));
    auto back = MakeData();
    CSHPImporter reader(back.get(), W(dir / "job.v2.shp"), ShpFormat());
    EXPECT_EQ(reader.Execute(), IE_SUCCESS);
    EXPECT_EQ(back->GetCurrentDataset()->GetObjectCount(), 1);
}

} // namespace
