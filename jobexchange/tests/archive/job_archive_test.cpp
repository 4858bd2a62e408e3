// Job pack and unpack through the archive plug-in, and the zipped-shapefile projection test.
#include <filesystem>
#include <map>

#include "archive/IEJobArchive.h"
#include "jobarchive/VQDLoader.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/SettingsBlocks.h"
#include "jobexchange/IEUserInterface.h"
#include "jx_fake_formats.h"
#include "jx_job_env.h"

namespace fs = std::filesystem;
using zul_text::CZulString;
using zultest::ReadFileBytes;
using zultest::W;
using zultest::WriteFileBytes;

namespace {

struct Entry {
    std::wstring name;
    int kind;
};

// Entries of a job archive with their kinds, the description left out.
std::vector<Entry> Listing(const fs::path& zip) {
    CVQDHolder<IVQDReader> reader;
    std::vector<Entry> out;
    if (!reader.LoadReader() || !reader->Open(W(zip).c_str())) return out;
    for (const auto& e : reader->GetContentInfo())
        if (e.name != L"_!~statistics") out.push_back({e.name.c_str(), reader->GetFileType(e.name.c_str())});
    return out;
}

std::vector<std::wstring> Names(const std::vector<Entry>& entries) {
    std::vector<std::wstring> names;
    for (const Entry& e : entries) names.push_back(e.name);
    return names;
}

// A plain ZIP of the entries (name in the archive -> content).
void MakeZip(const fs::path& zip, const std::vector<std::pair<std::wstring, std::string>>& entries) {
    CVQDHolder<IVQDCreator> creator;
    ASSERT_TRUE(creator.LoadCreator(L""));
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    const fs::path src = zip.parent_path() / "zip-source";
    for (const auto& [name, bytes] : entries) {
        WriteFileBytes(src, bytes);
        ASSERT_TRUE(creator->AddFile(W(src).c_str(), CVQDBase::FT_OTHER, name.c_str()));
    }
    ASSERT_TRUE(creator->ClosePlainZip());
    fs::remove(src);
}

class PackTest : public FreshFoldersTest {
protected:
    void SetUp() override {
        FreshFoldersTest::SetUp();
        jobs = root / "Jobs";
        fs::create_directories(jobs);
        resetStyleSectionA(options);
    }
    void TearDown() override { zul_ie_archive::SetArchiveLibraryName(nullptr); }
    fs::path Put(const fs::path& rel, const std::string& bytes) {
        const fs::path p = jobs / rel;
        fs::create_directories(p.parent_path());
        WriteFileBytes(p, bytes);
        return p;
    }
    bool Pack(CZulString& path, const zul_list<CZulString>* attachments = nullptr) {
        return PackJobFilesExplicitLoading(path, error, &options, attachments);
    }

    fs::path jobs;
    StyleSectionA options;
    CZulString error;
};

TEST_F(PackTest, JobWithoutCompanionFolderGivesTheArchiveBesideIt) {
    Put("Road7.vqr", "database");
    CZulString path = W(jobs / "Road7.vqr");
    ASSERT_TRUE(Pack(path)) << error.str();
    EXPECT_EQ(path, W(jobs / "Road7.vqr.zip"));
    const auto entries = Listing(jobs / "Road7.vqr.zip");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, L"Road7.vqr");
    EXPECT_EQ(entries[0].kind, 0);
    EXPECT_EQ(error, L"");
}

TEST_F(PackTest, PathsWithoutFolderOrExtensionFailAtOnce) {
    for (const wchar_t* bad : {L"Road7.vqr", L"/Jobs/Road7", L"/Jobs.d/Road7"}) {
        CZulString path = bad;
        error = L"untouched";
        EXPECT_FALSE(Pack(path)) << bad;
        EXPECT_EQ(path, bad);
        EXPECT_EQ(error, L"untouched");
    }
}

TEST_F(PackTest, AttachmentsOfOneNameAreNumbered) {
    Put("Road7.vqr", "database");
    zul_list<CZulString> attachments;
    for (const char* folder : {"a", "b", "c"}) attachments.push_back(W(Put(fs::path(folder) / "pic.jpg", folder)));
    attachments.push_back(W(Put("d/readme", "r")));
    attachments.push_back(W(Put("e/readme", "r2")));
    CZulString path = W(jobs / "Road7.vqr");
    ASSERT_TRUE(Pack(path, &attachments)) << error.str();
    const auto entries = Listing(jobs / "Road7.vqr.zip");
    EXPECT_EQ(Names(entries), (std::vector<std::wstring>{L"Road7.vqr", L"UserAttachments/pic.jpg",
                                                         L"UserAttachments/pic(1).jpg", L"UserAttachments/pic(2).jpg",
                                                         L"UserAttachments/readme", L"UserAttachments/readme(1)"}));
    for (size_t i = 1; i < entries.size(); ++i) EXPECT_EQ(entries[i].kind, 8);
}

TEST_F(PackTest, CompanionFoldersFollowTheStyleFlags) {
    Put("Road7.vqr", "database");
    Put("Road7/geo/g.txt", "g");
    Put("Road7/VectorBackgrounds/v.dxf", "v");
    Put("Road7/Notes/n.txt", "n");
    Put("Road7/DTM/t.tin", "t");
    Put("Road7/Backups/b.bak", "b");
    Put("Road7/FIELD_SCAN/s.scn", "s");
    Put("Road7/PHOTO_IMAGES/p.jpg", "p");
    Put("Road7/jobhistory.xml", "<h/>");
    Put("Road7/loose.txt", "never");

    options.uploadPhotoImages = options.uploadJobBackups = options.uploadSurfaces = options.uploadScanning =
        options.uploadJobHistory = false;
    CZulString path = W(jobs / "Road7.vqr");
    ASSERT_TRUE(Pack(path)) << error.str();
    auto entries = Listing(jobs / "Road7.vqr.zip");
    EXPECT_EQ(Names(entries), (std::vector<std::wstring>{L"Road7.vqr", L"Road7/geo/g.txt",
                                                         L"Road7/VectorBackgrounds/v.dxf"}));

    options.uploadPhotoImages = options.uploadJobBackups = options.uploadSurfaces = options.uploadScanning =
        options.uploadJobHistory = true;
    path = W(jobs / "Road7.vqr");
    ASSERT_TRUE(Pack(path)) << error.str();
    entries = Listing(jobs / "Road7.vqr.zip");
    EXPECT_EQ(Names(entries),
              (std::vector<std::wstring>{L"Road7.vqr", L"Road7/geo/g.txt", L"Road7/VectorBackgrounds/v.dxf",
                                         L"Road7/Notes/n.txt", L"Road7/Backups/b.bak", L"Road7/DTM/t.tin",
                                         L"Road7/FIELD_SCAN/s.scn", L"Road7/PHOTO_IMAGES/p.jpg",
                                         L"Road7/jobhistory.xml"}));
    std::vector<int> kinds;
    for (const Entry& e : entries) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<int>{0, 5, 7, 1, 6, 3, 10, 11, 4}));
}

TEST_F(PackTest, AFailingFolderFailsThePackAndRemovesTheArchive) {
    Put("Road7.vqr", "database");
    Put("Road7/FIELD_SCAN", "a file where the folder belongs");
    Put("Road7/PHOTO_IMAGES/p.jpg", "p");
    options.uploadScanning = true;
    CZulString path = W(jobs / "Road7.vqr");
    EXPECT_FALSE(Pack(path));
    EXPECT_EQ(path, W(jobs / "Road7.vqr"));
    EXPECT_FALSE(fs::exists(jobs / "Road7.vqr.zip"));
    // A missing source is the writer's error, as it gives it.
    Put("Road7/FIELD_SCAN", "");
    fs::remove(jobs / "Road7/FIELD_SCAN");
    zul_list<CZulString> attachments{W(jobs / "missing.jpg")};
    EXPECT_FALSE(Pack(path, &attachments));
    EXPECT_EQ(error, W(jobs / "Road7.vqr.zip") + L" archive error: error in opening source file for reading.");
    EXPECT_FALSE(fs::exists(jobs / "Road7.vqr.zip"));
}

TEST_F(PackTest, WithoutThePlugInNothingIsPacked) {
    Put("Road7.vqr", "database");
    zul_ie_archive::SetArchiveLibraryName(L"nosuchlibrary.dll");
    CZulString path = W(jobs / "Road7.vqr");
    error = L"untouched";
    EXPECT_FALSE(Pack(path));
    EXPECT_EQ(error, L"untouched");
    EXPECT_FALSE(fs::exists(jobs / "Road7.vqr.zip"));
}

class PackOpenJobTest : public OpenJobTest {
protected:
    void TearDown() override {
        zul_ie_archive::SetArchiveLibraryName(nullptr);
        OpenJobTest::TearDown();
    }
    StyleSectionA options;
    CZulString error;
};

// The open job goes in as a backup copy taken through its connection: the file on disk is
// never read, and the copy is gone afterwards.
TEST_F(PackOpenJobTest, OpenJobIsPackedFromABackupCopy) {
    resetStyleSectionA(options);
    addPoint(L"P1");
    const fs::path file = zultest::ProcessRoot() / fs::path(jobPath.c_str()).lexically_relative(zultest::ProcessRoot());
    // The open connection keeps its file; what now lies under the name is not a job.
    fs::remove(file);
    WriteFileBytes(file, "not the job");
    CZulString path = jobPath;
    ASSERT_TRUE(PackJobFilesExplicitLoading(path, error, &options, nullptr)) << error.str();
    const fs::path zip = root / "Exchange.vqr.zip";
    EXPECT_EQ(path, W(zip));
    EXPECT_FALSE(fs::exists(root / "Exchange.vqr.copy"));
    CVQDHolder<IVQDReader> reader;
    ASSERT_TRUE(reader.LoadReader());
    ASSERT_TRUE(reader->Open(W(zip).c_str()));
    EXPECT_EQ(std::wstring(reader->getJobName().c_str()), L"Exchange");
    const fs::path out = root / "out.vqr";
    ASSERT_TRUE(reader->ExtractFile(L"Exchange.vqr", W(out).c_str(), true));
    EXPECT_EQ(ReadFileBytes(out).substr(0, 16), std::string("SQLite format 3\0", 16));
}

TEST_F(PackOpenJobTest, GeoidOfTheOpenJobGoesWithTheFlag) {
    resetStyleSectionA(options);
    const fs::path geoidFile = root / "somewhere" / "geo2012.gsf";
    fs::create_directories(geoidFile.parent_path());
    WriteFileBytes(geoidFile, "geoid");
    DezJobGeoid geoid;
    geoid.useGeoid = true;
    geoid.geoidName = L"Geo 2012";
    geoid.geoidFile = W(geoidFile);
    ASSERT_TRUE(job->getProperties()->setGeoid(geoid));
    // Another job than the open one: the geoid is still the open job's.
    fs::create_directories(root / "Jobs");
    WriteFileBytes(root / "Jobs" / "Road7.vqr", "database");
    options.uploadGeoidData = false;
    CZulString path = W(root / "Jobs" / "Road7.vqr");
    ASSERT_TRUE(PackJobFilesExplicitLoading(path, error, &options, nullptr)) << error.str();
    EXPECT_EQ(Listing(root / "Jobs" / "Road7.vqr.zip").size(), 1u);
    options.uploadGeoidData = true;
    path = W(root / "Jobs" / "Road7.vqr");
    ASSERT_TRUE(PackJobFilesExplicitLoading(path, error, &options, nullptr)) << error.str();
    const auto entries = Listing(root / "Jobs" / "Road7.vqr.zip");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, L"Road7/Geoids/geo2012.gsf");
    EXPECT_EQ(entries[1].kind, 2);
}

class UnpackTest : public PackTest {
protected:
    // A job archive of Road7 with a notes file, a geoid and an attachment.
    fs::path MakeArchive() {
        const fs::path src = root / "src";
        fs::create_directories(src / "Road7" / "Notes");
        WriteFileBytes(src / "Road7.vqr", "database");
        WriteFileBytes(src / "Road7" / "Notes" / "n.txt", "note");
        WriteFileBytes(src / "geo2012.gsf", "from archive");
        WriteFileBytes(src / "pic.jpg", "attachment");
        const fs::path zip = jobs / "Road7.vqr.zip";
        CVQDHolder<IVQDCreator> creator;
        EXPECT_TRUE(creator.LoadCreator(L"Road7"));
        EXPECT_TRUE(creator->Create(W(zip).c_str()));
        EXPECT_TRUE(creator->PackJob(W(src / "Road7.vqr").c_str()));
        EXPECT_TRUE(creator->AddFile(W(src / "geo2012.gsf").c_str(), CVQDBase::FT_GEOIDS, nullptr));
        EXPECT_TRUE(creator->AddFile(W(src / "pic.jpg").c_str(), CVQDBase::FT_USER_ATTACHMENT, L"UserAttachments\\pic.jpg"));
        EXPECT_TRUE(creator->Close());
        return zip;
    }
    fs::path GeoidsFolder() {
        CZulString folder;
        return fs::path(GetGeoidsFolder(folder).c_str());
    }
};

TEST_F(UnpackTest, ArchiveWithoutEntriesSucceedsAndExtractsNothing) {
    const fs::path zip = jobs / "empty.vqr.zip";
    CVQDHolder<IVQDCreator> creator;
    ASSERT_TRUE(creator.LoadCreator(L""));
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->Close());
    EXPECT_TRUE(UnpackJobFilesExplicitLoading(W(zip), error, false)) << error.str();
    EXPECT_EQ(std::distance(fs::directory_iterator(jobs), fs::directory_iterator()), 1);
}

TEST_F(UnpackTest, EntriesGoBesideTheArchiveGeoidsToTheGeoidsFolderAttachmentsNowhere) {
    const fs::path zip = MakeArchive();
    ASSERT_TRUE(UnpackJobFilesExplicitLoading(W(zip), error, true)) << error.str();
    EXPECT_EQ(ReadFileBytes(jobs / "Road7.vqr"), "database");
    EXPECT_EQ(ReadFileBytes(jobs / "Road7" / "Notes" / "n.txt"), "note");
    EXPECT_EQ(ReadFileBytes(GeoidsFolder() / "geo2012.gsf"), "from archive");
    EXPECT_FALSE(fs::exists(jobs / "UserAttachments"));
    EXPECT_FALSE(fs::exists(jobs / "Road7" / "Geoids"));
    EXPECT_FALSE(fs::exists(jobs / "_!~statistics"));
    // A full success with the delete flag removes the archive.
    EXPECT_FALSE(fs::exists(zip));
}

TEST_F(UnpackTest, AGeoidTheDeviceHasIsNeverOverwritten) {
    CZulString lastGeoids;
    const std::map<std::string, fs::path> places = {
        {"geoids folder", GeoidsFolder()},
        {"last geoid folder", fs::path(GetLastGeoidsPath(lastGeoids).c_str())},
    };
    for (const auto& [what, folder] : places) {
        fs::remove_all(GeoidsFolder());
        fs::remove_all(fs::path(GetLastGeoidsPath(lastGeoids).c_str()));
        fs::create_directories(folder);
        WriteFileBytes(folder / "geo2012.gsf", "device's own");
        const fs::path zip = MakeArchive();
        ASSERT_TRUE(UnpackJobFilesExplicitLoading(W(zip), error, false)) << error.str();
        EXPECT_EQ(ReadFileBytes(folder / "geo2012.gsf"), "device's own") << what;
        if (folder != GeoidsFolder()) {
            EXPECT_FALSE(fs::exists(GeoidsFolder() / "geo2012.gsf")) << what;
        }
    }
}

TEST_F(UnpackTest, AFailedUnpackKeepsTheArchiveAndSaysWhy) {
    const fs::path zip = MakeArchive();
    // A folder where the database file would go.
    fs::create_directories(jobs / "Road7.vqr");
    EXPECT_FALSE(UnpackJobFilesExplicitLoading(W(zip), error, true));
    EXPECT_EQ(error, L"Failed to unpack \"" + W(zip) + L"\" archive. Error (-1): " + W(zip) +
                         L" archive error: error opening destination file");
    EXPECT_TRUE(fs::exists(zip));
    // The walk stopped there: later entries are not extracted.
    EXPECT_FALSE(fs::exists(jobs / "Road7" / "Notes" / "n.txt"));
}

TEST_F(UnpackTest, WithoutThePlugInOrWithoutADescriptionTheArchiveDoesNotOpen) {
    const fs::path zip = MakeArchive();
    zul_ie_archive::SetArchiveLibraryName(L"nosuchlibrary.dll");
    EXPECT_FALSE(UnpackJobFilesExplicitLoading(W(zip), error, true));
    EXPECT_EQ(error, L"Failed to open \"" + W(zip) + L"\" archive.");
    EXPECT_TRUE(fs::exists(zip));
    EXPECT_FALSE(fs::exists(jobs / "Road7.vqr"));
    zul_ie_archive::SetArchiveLibraryName(nullptr);
    const fs::path plain = jobs / "plain.zip";
    MakeZip(plain, {{L"Road7.vqr", "x"}});
    EXPECT_FALSE(UnpackJobFilesExplicitLoading(W(plain), error, true));
    EXPECT_EQ(error, L"Failed to open \"" + W(plain) + L"\" archive.");
}

TEST_F(PackTest, PackedJobUnpacksElsewhere) {
    Put("Road7.vqr", "database");
    Put("Road7/Notes/n.txt", "note");
    options.uploadPhotoImages = true;
    CZulString path = W(jobs / "Road7.vqr");
    ASSERT_TRUE(Pack(path)) << error.str();
    const fs::path other = root / "Download";
    fs::create_directories(other);
    fs::rename(jobs / "Road7.vqr.zip", other / "Road7.vqr.zip");
    ASSERT_TRUE(UnpackJobFilesExplicitLoading(W(other / "Road7.vqr.zip"), error, false)) << error.str();
    EXPECT_EQ(ReadFileBytes(other / "Road7.vqr"), "database");
    EXPECT_EQ(ReadFileBytes(other / "Road7" / "Notes" / "n.txt"), "note");
}

TEST_F(PackTest, ZippedShapefileCarriesItsProjection) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, std::string>> entries;
        bool carries;
    };
    const Case cases[] = {
        {"shape with projection", {{L"roads.shp", "s"}, {L"roads.dbf", "d"}, {L"roads.prj", "p"}}, true},
        {"letter case aside", {{L"dir/Roads.SHP", "s"}, {L"DIR/roads.Prj", "p"}}, true},
        {"one shape lacks it", {{L"a.shp", "s"}, {L"a.prj", "p"}, {L"b.shp", "s"}}, false},
        {"projection of another name", {{L"a.shp", "s"}, {L"b.prj", "p"}}, false},
        {"no shape at all", {{L"readme.txt", "r"}}, true},
    };
    for (const Case& c : cases) {
        const fs::path zip = jobs / (std::string(c.what) + ".zip");
        MakeZip(zip, c.entries);
        EXPECT_EQ(zul_ie_archive::ZipCarriesProjection(W(zip)), c.carries) << c.what;
    }
    const fs::path junk = Put("junk.zip", "not a zip");
    EXPECT_FALSE(zul_ie_archive::ZipCarriesProjection(W(junk)));
    EXPECT_FALSE(zul_ie_archive::ZipCarriesProjection(W(jobs / "missing.zip")));
    zul_ie_archive::SetArchiveLibraryName(L"nosuchlibrary.dll");
    EXPECT_FALSE(zul_ie_archive::ZipCarriesProjection(W(jobs / "shape with projection.zip")));
}

// An import of a format whose files carry their projection, several files to a set: the
// file page gives the zip, and the coordinate system is asked only when the zip lacks one.
constexpr wchar_t kZippedShapesFormat[] = L"{FA0042A1-0000-4000-8000-0000000000A5}";

class ZipImportUI : public IENoUI {
public:
    explicit ZipImportUI(CZulString zip) : m_zip(std::move(zip)) {}
    unsigned fileNew(TIEJobStruct&, TIECommonDefinitions& definitions, const CZulString&) override {
        definitions.formatIndex = CIEFormatsData::GetInstance()->FindFormatIndexByGUID(kZippedShapesFormat);
        definitions.dataType = IEDT_POINTS;
        definitions.runSettings.AddDataType(IEDT_POINTS);
        return IE_NAV_NEXT;
    }
    unsigned selectFile(TIECommonDefinitions& definitions, bool, const CIEFormat&, CZulString&, const CZulString&,
                        bool) override {
        definitions.fileName = m_zip;
        return IE_NAV_NEXT;
    }
    unsigned selectCoordSys(bool, VeltraJob&, DezJobOptions&) override {
        ++asked;
        return IE_NAV_CANCEL;
    }
    std::shared_ptr<IStatus> createProgress(IIEActions*, bool) override { return std::make_shared<IEStatusNoUI>(); }
    int asked = 0;

private:
    CZulString m_zip;
};

class ZipImportTest : public OpenJobTest {
protected:
    static void SetUpTestSuite() {
        jxfake::RegisterPointLinesFormat();
        CIEFormatsData* formats = CIEFormatsData::GetInstance();
        if (formats->FindFormatIndexByGUID(kZippedShapesFormat) >= 0) return;
        GUID guid{};
        ASSERT_TRUE(IEUtils::ParseGUID(kZippedShapesFormat, guid));
        const uint64_t parameters = IEUtils::BitOf(10) | IEUtils::BitOf(16); // projection in the file, file sets
        formats->AddFormat(new CIEFormat(&guid, L"Zipped shapes (*.zip)", IEFD_IMPORT, L"jxfakereader", L"jxfakereader",
                                         L"Zipped shapes", L"zip", L"", 0, 0, IEUtils::BitOf(IEDT_POINTS), 0, 0,
                                         parameters));
    }
    void TearDown() override {
        zul_ie_archive::SetArchiveLibraryName(nullptr);
        OpenJobTest::TearDown();
    }
};

TEST_F(ZipImportTest, TheCoordinateSystemIsAskedOnlyWhenTheZipLacksAProjection) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, std::string>> entries; // none: not a zip
        bool plugIn;
        int asked;
        int dialogResult;
    };
    const Case cases[] = {
        {"every shape has its projection", {{L"Roads.shp", "s"}, {L"roads.PRJ", "p"}}, true, 0, IE_NAV_FINISH},
        {"a shape without projection", {{L"Roads.shp", "s"}, {L"rails.shp", "s"}, {L"roads.prj", "p"}}, true, 1,
         IE_NAV_CANCEL},
        {"an archive that does not open", {}, true, 1, IE_NAV_CANCEL},
        {"no archive plug-in", {{L"Roads.shp", "s"}, {L"roads.prj", "p"}}, false, 1, IE_NAV_CANCEL},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::filesystem::path zip = root / ("shapes" + std::to_string(++n) + ".zip");
        if (c.entries.empty()) WriteFileBytes(zip, "not a zip");
        else MakeZip(zip, c.entries);
        zul_ie_archive::SetArchiveLibraryName(c.plugIn ? nullptr : L"nosuchlibrary.dll");
        ZipImportUI ui(W(zip));
        int dialogResult = 0;
        EIEResult result = IE_ERROR_UNDEFINED;
        ASSERT_TRUE(IEFile(&ui, IE_OP_IMPORT, dialogResult, nullptr, L"", result)) << c.what;
        EXPECT_EQ(ui.asked, c.asked) << c.what;
        EXPECT_EQ(dialogResult, c.dialogResult) << c.what;
    }
}

} // namespace
