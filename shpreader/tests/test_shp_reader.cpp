#include "CrossLinkFile.h"
#include "baseutil/zul_trace.h"
#include "SHPExporter.h"
#include "SHPImporter.h"
#include "baseutil/zul_paths.h"
#include "jobarchive/VQDLoader.h"
#include "shp_test_util.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEPhotoNotes.h"

using namespace shptest;

namespace {

int Import(CIEData& data, const fs::path& path) {
    CSHPImporter reader(&data, W(path), ShpFormat());
    return reader.Execute();
}

int ObjectCount(CIEData& data) { return data.GetCurrentDataset()->GetObjectCount(); }
int LayerCount(CIEData& data) { return data.GetLayers()->GetLayerCount(); }

void WriteLineSet(const fs::path& path) {
    auto data = MakeData();
    AddPoint(*data, L"PT1", 500.0, 400.0, true, 12.5);
    auto* line = new CIEPolyLine();
    const wchar_t* names[] = {L"V1", L"V2", L"V3"};
    for (int i = 0; i < 3; ++i) {
        CIEStation v;
        v.SetName(names[i]);
        v.SetPosition(100.0 + i, 50.0 + 2 * i, 0.0, 0.0);
        v.SetHeightValid(false);
        line->AddVertex(v);
    }
    data->GetCurrentDataset()->AddObject(line);
    CSHPExporter writer(data.get(), W(path), ShpFormat());
    ASSERT_EQ(writer.Execute(), IE_SUCCESS);
}

TEST(ShpReader, WrittenSetReadsBackWithNamesFromTheCrossLinkFile) {
    const fs::path dir = zultest::FreshDir();
    WriteLineSet(dir / "job.shp");
    auto data = MakeData();
    EXPECT_EQ(Import(*data, dir / "job_POLYLINES.shp"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(*data), 1);
    auto* line = dynamic_cast<CIEPolyLine*>(data->GetCurrentDataset()->GetObject(0));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetVertexCount(), 3);
    EXPECT_EQ(line->GetVertex(0)->GetName(), L"V1");
    EXPECT_EQ(line->GetVertex(2)->GetName(), L"V3");
    EXPECT_EQ(line->GetVertex(2)->x, 102.0); // northing first
    EXPECT_EQ(line->GetVertex(2)->y, 54.0);
    EXPECT_NE(data->GetDataDictionary()->FindCode(L"job"), nullptr);

    EXPECT_EQ(Import(*data, dir / "job_POINTS.shp"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(*data), 2);
    auto* point = dynamic_cast<CIEPoint*>(data->GetCurrentDataset()->GetObject(1));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetName(), L"PT1");
    EXPECT_TRUE(point->GetStation().IsHeightValid());
    EXPECT_EQ(point->GetStation().z, 12.5);
}

TEST(ShpReader, OtherExtensionsAreRefused) {
    const fs::path dir = zultest::FreshDir();
    zultest::WriteFileBytes(dir / "a.txt", "x");
    auto data = MakeData();
    EXPECT_EQ(Import(*data, dir / "a.txt"), IE_ERROR_INCORRECT_FILE_FORMAT);
}

TEST(ShpReader, TableWithMoreRecordsThanShapesAddsNothing) {
    const fs::path dir = zultest::FreshDir();
    MakePointFiles(dir / "pts", 2, 3);
    auto data = MakeData();
    EXPECT_EQ(Import(*data, dir / "pts.shp"), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(ObjectCount(*data), 0);
    EXPECT_EQ(LayerCount(*data), 0);
    EXPECT_EQ(data->GetDataDictionary()->GetSize(), 0);
}

TEST(ShpReader, FolderResultsCombine) {
    const fs::path dir = zultest::FreshDir();
    MakePointFiles(dir / "a", 2, 3); // fails: counts differ
    MakePointFiles(dir / "b", 2, 2);
    fs::create_directories(dir / "empty");
    auto data = MakeData();
    CSHPImporter reader(data.get(), W(dir / "x.zip"), ShpFormat());
    // The failing file first, then a good one, and an empty subfolder that must not
    // turn the outcome into "nothing found".
    EXPECT_EQ(reader.ReadFolder(W(dir) + L"/"), IE_WARN_RECORD_FORMAT);
    EXPECT_EQ(ObjectCount(*data), 2);

    const fs::path good = zultest::FreshDir("good");
    MakePointFiles(good / "b", 1, 1);
    fs::create_directories(good / "nothing");
    EXPECT_EQ(reader.ReadFolder(W(good) + L"/"), IE_SUCCESS);
}

fs::path MakeZip(const fs::path& tree, const fs::path& zip) {
    CVQDHolder<IVQDCreator> creator;
    EXPECT_TRUE(creator.LoadCreator(L""));
    EXPECT_TRUE(creator->Create(W(zip).c_str()));
    const CZulString root = W(tree) + L"/";
    EXPECT_TRUE(creator->AddFilesByDirectory(W(tree).c_str(), CVQDBase::FT_OTHER, root.GetLength()));
    EXPECT_TRUE(creator->ClosePlainZip());
    return zip;
}

TEST(ShpReader, ZipReadsShapefilesOfASubfolderInAPrivateFolder) {
    const fs::path dir = zultest::FreshDir();
    const fs::path tree = dir / "tree";
    fs::create_directories(tree / "sub");
    MakePointFiles(tree / "sub" / "pts", 3, 3);
    const fs::path zip = MakeZip(tree, dir / "set.zip");
    // The program's temporary folder of this test alone, so that what is left in it shows.
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    fs::create_directories(dir / "tmp");
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    const fs::path temp = zul_text::ToNarrow(zul_util::GetTempFolder(), zul_text::CP_UTF8).str();
    // A stale shapefile in the shared temporary folder must be neither read nor removed.
    MakePointFiles(temp / "stale", 5, 5);
    auto data = MakeData();
    const int result = Import(*data, zip);
    int folders = 0;
    for (const auto& e : fs::directory_iterator(temp)) folders += e.is_directory() ? 1 : 0;
    const bool staleKept = fs::exists(temp / "stale.shp");
    if (oldTmp) setenv("TMPDIR", savedTmp.c_str(), 1); else unsetenv("TMPDIR");
    EXPECT_EQ(result, IE_SUCCESS);
    EXPECT_EQ(ObjectCount(*data), 3);
    EXPECT_TRUE(staleKept);
    EXPECT_EQ(folders, 0);
}

TEST(ShpReader, ZipThatIsNoArchiveIsAFormatError) {
    const fs::path dir = zultest::FreshDir();
    zultest::WriteFileBytes(dir / "bad.zip", "not a zip");
    auto data = MakeData();
    EXPECT_EQ(Import(*data, dir / "bad.zip"), IE_ERROR_INCORRECT_FILE_FORMAT);
}

TEST(ShpReader, CancelDuringTheShapesIsReportedAsCancelled) {
    const fs::path dir = zultest::FreshDir();
    MakePointFiles(dir / "pts", 3, 3);
    auto data = MakeData();
    g_IECancelRequested = 1;
    const int result = Import(*data, dir / "pts.shp");
    g_IECancelRequested = 0;
    EXPECT_EQ(result, IE_ERROR_CANCELED);
    EXPECT_EQ(ObjectCount(*data), 0);
}

TEST(ShpReader, ValuesOfTheTableBecomeAttributesAndPhotos) {
    const fs::path dir = zultest::FreshDir();
    MakePointFiles(dir / "roads", 3, 3,
                   {{"DONE", 'D', 8, 0, {"20140305", "201403", ""}},
                    {"OK", 'L', 1, 0, {"T", "t", "F"}},
                    {"IMAGECAP1", 'C', 128, 0, {"C:\\photos\\p1.jpg", "..\\..\\evil.jpg", ""}},
                    {"AZMVAL1", 'N', 39, 0, {"45", "10", "7"}},
                    {"MYIMAGECAP", 'C', 20, 0, {"plain", "", ""}}});
    auto data = MakeData();
    ASSERT_EQ(Import(*data, dir / "roads.shp"), IE_SUCCESS);
    CIECode* code = data->GetDataDictionary()->FindCode(L"roads");
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(code->GetAttributeDefinitionCount(), 3); // DONE, OK, MYIMAGECAP
    EXPECT_EQ(code->GetAttributeDefinition(0)->GetType(), CIEAttributeDefinition::AT_DATETIME);
    EXPECT_EQ(code->GetAttributeDefinition(1)->GetType(), CIEAttributeDefinition::AT_BOOL);
    ASSERT_EQ(ObjectCount(*data), 3);
    const struct {
        const wchar_t* date;
        const wchar_t* flag;
    } expected[] = {{L"2014-03-05", L"True"}, {L"201403", L"False"}, {L"", L"False"}};
    for (int i = 0; i < 3; ++i) {
        const CIEObject* o = data->GetCurrentDataset()->GetObject(i);
        ASSERT_EQ(o->GetCodeCount(), 1);
        EXPECT_EQ(o->GetCode(0)->GetAttributeValue(0), expected[i].date) << i;
        EXPECT_EQ(o->GetCode(0)->GetAttributeValue(1), expected[i].flag) << i;
    }
    const CZulString folder = W(dir);
    const CIEPhotoNotes* first = data->GetCurrentDataset()->GetObject(0)->GetPhotoNotes();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetNoteCount(), 1);
    EXPECT_EQ(first->GetNote(0)->GetPath(), folder + L"/roads/Notes/p1.jpg");
    EXPECT_EQ(first->GetNote(0)->GetValue(CIEPhotoNote::PN_AZIMUTH), 45.0);
    // A name from the data never leads out of the notes folder.
    const CIEPhotoNotes* second = data->GetCurrentDataset()->GetObject(1)->GetPhotoNotes();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetNote(0)->GetPath(), folder + L"/roads/Notes/evil.jpg");
    EXPECT_EQ(data->GetCurrentDataset()->GetObject(2)->GetPhotoNotes(), nullptr);
}

std::string ClfWithHeaderLength(const char* digits) {
    std::string bytes = std::string("FS") + digits + "CrossLinkFile_Ver2.0";
    bytes += zul_clf::PointRecord("N1", false, false, 1.0, 2.0, 0.0, 0);
    return bytes;
}

TEST(ShpCrossLink, HeaderLengthMustFitTheHeaderAndTheFile) {
    const struct {
        const char* digits;
        size_t records;
    } cases[] = {{"014", 1}, {"013", 0}, {"000", 0}, {"fff", 0}};
    for (const auto& c : cases) {
        zul_clf::CrossLinkEntries entries;
        zul_clf::ParseCrossLink(ClfWithHeaderLength(c.digits), entries);
        EXPECT_EQ(entries.size(), c.records) << c.digits;
    }
}

TEST(ShpCrossLink, FirstNamedMatchWinsAndDamagedRecordsStopTheReading) {
    std::string bytes = zul_clf::Header();
    bytes += zul_clf::PointRecord("", false, false, 1.0, 2.0, 0.0, 0);
    bytes += zul_clf::PointRecord("NAMED", false, false, 1.0, 2.0, 0.0, 0);
    bytes += zul_clf::PointRecord("CUT", false, false, 3.0, 4.0, 0.0, 0).substr(0, 30);
    zul_clf::CrossLinkEntries entries;
    zul_clf::ParseCrossLink(bytes, entries);
    ASSERT_EQ(entries.size(), 3u); // the cut record is appended, then reading ends
    const zul_clf::TCrossLinkEntry* match = zul_clf::FindMatch(entries, 1.0, 2.0, 0.0, false);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->station.GetName(), L"NAMED");
    zul_clf::CrossLinkEntries none;
    zul_clf::ParseCrossLink("FS014Something_else_here", none);
    EXPECT_TRUE(none.empty());
}

} // namespace

namespace {

TEST(ShpCrossLink, UnknownTagIsTracedAndEndsTheRecords) {
    std::string bytes = zul_clf::Header();
    bytes += zul_clf::PointRecord("A", false, false, 1.0, 2.0, 0.0, 0);
    std::string unknown = zul_clf::PointRecord("B", false, false, 3.0, 4.0, 0.0, 0);
    unknown[0] = 'X';
    bytes += unknown;
    bytes += zul_clf::PointRecord("C", false, false, 5.0, 6.0, 0.0, 0);
    zul_trace::CLogCapture log;
    zul_clf::CrossLinkEntries entries;
    zul_clf::ParseCrossLink(bytes, entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->station.GetName(), L"A");
    EXPECT_EQ(entries[1]->station.GetName(), L"");
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: CrossLinkFile.cpp"), 1u);
}

} // namespace
