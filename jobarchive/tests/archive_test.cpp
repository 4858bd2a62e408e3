// The archive plug-in as its callers use it: loaded by name, driven through its interfaces,
// its files checked byte by byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <thread>

#include "baseutil/zul_paths.h"
#include "jobarchive/VQDLoader.h"
#include "zip_raw.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using zultest::ReadFileBytes;
using zultest::WriteFileBytes;

namespace {

std::wstring Err(IVQDCreator& c, int& code) { return c.GetError(code).c_str(); }
std::wstring Err(IVQDReader& r, int& code) { return r.GetError(code).c_str(); }

// Local calendar time to seconds, as the device's clock shows it.
time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void SetMtime(const fs::path& p, time_t t) {
    timeval tv[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimes(p.c_str(), tv), 0);
}

time_t Mtime(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mtime : 0;
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zultest::FreshDir();
        ASSERT_TRUE(creator.LoadCreator(L"")) << "jobarchive.so beside the tests";
        ASSERT_TRUE(reader.LoadReader());
    }
    std::wstring W(const fs::path& p) const { return zul_text::FromUtf8(p.string()).c_str(); }
    fs::path Put(const fs::path& rel, const std::string& bytes) {
        const fs::path p = dir / rel;
        fs::create_directories(p.parent_path());
        WriteFileBytes(p, bytes);
        return p;
    }
    // A job Road12.vqr with its companion folder.
    fs::path MakeJob() {
        const fs::path job = Put("Jobs/Road12.vqr", std::string(3000, 'd'));
        Put("Jobs/Road12/JobHistory.xml", "<history/>");
        Put("Jobs/Road12/notes/a.txt", std::string(500, 'a'));
        Put("Jobs/Road12/misc/b.txt", "bbb");
        return job;
    }
    std::vector<ziptest::RawEntry> Central(const fs::path& zip) { return ziptest::ReadCentral(ReadFileBytes(zip)); }

    fs::path dir;
    CVQDHolder<IVQDCreator> creator;
    CVQDHolder<IVQDReader> reader;
};

TEST_F(ArchiveTest, EmptyJobArchiveHoldsOnlyTheDescriptionOfNoEntries) {
    const fs::path zip = dir / "e.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->Close());
    const auto entries = Central(zip);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "_!~statistics");
    EXPECT_EQ(entries[0].method, 0u);
    EXPECT_EQ(entries[0].dosDate, 0u);
    EXPECT_EQ(entries[0].stored, std::string(4, '\0'));
    EXPECT_EQ(entries[0].flag, 0x0800u);
    EXPECT_EQ(entries[0].madeBy, 63u);
    EXPECT_EQ(entries[0].neededCentral, 63u);
    EXPECT_EQ(entries[0].neededLocal, 63u);
    // Closing again does nothing and succeeds.
    EXPECT_TRUE(creator->Close());
}

TEST_F(ArchiveTest, PlainZipWithoutEntriesIsTheEndRecordAlone) {
    const fs::path zip = dir / "p.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->ClosePlainZip());
    const std::string bytes = ReadFileBytes(zip);
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(ziptest::Get32(bytes, 0), 0x06054b50u);
    // It opens as a ZIP with nothing in it.
    int code = 1;
    ASSERT_TRUE(reader->OpenZip(W(zip).c_str())) << Err(*reader, code);
    EXPECT_TRUE(reader->GetContentInfo().empty());
    EXPECT_FALSE(reader->ExtractFile(L"x", nullptr, true));
    EXPECT_EQ(Err(*reader, code), W(zip) + L" archive error: attempt to unpack an empty archive");
    EXPECT_EQ(code, 0);
}

TEST_F(ArchiveTest, AddFileBeforeCreateFailsInTheWriter) {
    const fs::path src = Put("a.txt", "a");
    EXPECT_FALSE(creator->AddFile(W(src).c_str(), CVQDBase::FT_OTHER, nullptr));
    int code = 0;
    EXPECT_EQ(Err(*creator, code), L" archive error: error in opening file inside archive.");
    EXPECT_EQ(code, -102);
    EXPECT_FALSE(creator->AddFile(nullptr, CVQDBase::FT_OTHER, nullptr));
    EXPECT_EQ(Err(*creator, code), L" archive error: invalid (null) file path for added file.");
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(creator->PackJob(nullptr));
    EXPECT_EQ(Err(*creator, code), L" archive error: PackJob argument is null.");
    EXPECT_EQ(code, -102);
}

// A close that the file system refuses is reported, not answered with success.
TEST_F(ArchiveTest, ClosePlainZipReportsAFailedClose) {
    ASSERT_TRUE(creator->Create(L"/dev/full"));
    EXPECT_FALSE(creator->ClosePlainZip());
    int code = 0;
    EXPECT_EQ(Err(*creator, code), L" archive error: error in closing archive.");
    EXPECT_NE(code, 0);
    // A sound close still answers true with no error.
    const fs::path zip = dir / "ok.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    EXPECT_TRUE(creator->ClosePlainZip());
    EXPECT_EQ(Err(*creator, code), L"");
    EXPECT_EQ(code, 0);
}

TEST_F(ArchiveTest, CreateOnAMissingFolderFails) {
    const fs::path zip = dir / "no" / "such" / "x.zip";
    EXPECT_FALSE(creator->Create(W(zip).c_str()));
    int code = 0;
    EXPECT_EQ(Err(*creator, code), W(zip) + L" archive error: error opening archive");
    EXPECT_EQ(code, -1);
}

TEST_F(ArchiveTest, FolderByType) {
    struct Case {
        int kind;
        const wchar_t* prefix;
        const wchar_t* folder;
    };
    const Case cases[] = {
        {0, L"Road12", L""},           {1, L"Road12", L"Road12\\Notes\\"},
        {1, nullptr, L"Notes\\"},      {2, nullptr, L"Geoids\\"},
        {3, nullptr, L"DTM\\"},        {4, L"Road12", L"Road12\\"},
        {4, nullptr, L""},             {5, nullptr, L"geo\\"},
        {6, nullptr, L"Backups\\"},    {7, nullptr, L"VectorBackgrounds\\"},
        {8, L"Road12", L""},           {9, L"Road12", L""},
        {10, nullptr, L"FIELD_SCAN\\"}, {11, L"R", L"R\\PHOTO_IMAGES\\"},
        {12, L"R", L""},               {40, L"R", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(creator->GetFolderByType(static_cast<CVQDBase::EFileTypes>(c.kind), c.prefix).c_str()),
                  c.folder)
            << c.kind;
}

TEST_F(ArchiveTest, PackJobLaysOutTheJobAndItsCompanionFolder) {
    const fs::path job = MakeJob();
    Put("Jobs/Road12/notes/p1.JPG", std::string(2000, 'j'));
    const fs::path zip = dir / "Road12.vqr.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->PackJob(W(job).c_str()));
    ASSERT_TRUE(creator->Close());

    const auto entries = Central(zip);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    // The companion folder in its listing order (by name) after the database.
    const std::vector<std::string> expected = {"Road12.vqr",         "Road12/JobHistory.xml", "Road12/misc/b.txt",
                                               "Road12/notes/a.txt", "Road12/notes/p1.JPG",   "_!~statistics"};
    ASSERT_EQ(names, expected);
    EXPECT_EQ(entries.back().stored, ziptest::Statistics({0, 4, 9, 1, 1}));

    struct Want {
        uint32_t flag, method;
    };
    const Want want[] = {{0x0802, 8}, {0x0802, 8}, {0x0800, 8}, {0x0800, 8}, {0x0800, 0}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[i].flag, want[i].flag) << names[i];
        EXPECT_EQ(entries[i].localFlag, want[i].flag) << names[i];
        EXPECT_EQ(entries[i].method, want[i].method) << names[i];
        EXPECT_EQ(entries[i].neededCentral, 63u);
        EXPECT_EQ(entries[i].neededLocal, 63u);
        EXPECT_EQ(entries[i].madeBy, 63u);
    }
    EXPECT_EQ(entries[4].stored, std::string(2000, 'j'));

    // The reader gives the job's name and the kinds back.
    ASSERT_TRUE(reader->Open(W(zip).c_str()));
    EXPECT_EQ(std::wstring(reader->getJobName().c_str()), L"Road12");
    EXPECT_EQ(reader->GetFileType(L"Road12/JobHistory.xml"), 4);
    EXPECT_EQ(reader->GetFileType(L"Road12\\JobHistory.xml"), 9);
    EXPECT_EQ(reader->GetFileType(L"Road12/notes/a.txt"), 1);
    EXPECT_EQ(reader->GetFileType(L"Road12/misc/b.txt"), 9);
    EXPECT_EQ(reader->GetFileType(L"Road12.vqr"), 0);
    EXPECT_EQ(reader->GetFileType(L"_!~statistics"), 9);
}

TEST_F(ArchiveTest, PackJobWithoutCompanionFolderAddsTheDatabaseOnly) {
    const fs::path job = Put("Jobs/Road7.vqr", "db");
    const fs::path zip = dir / "r7.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->PackJob(W(job).c_str()));
    ASSERT_TRUE(creator->Close());
    const auto entries = Central(zip);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Road7.vqr");
    EXPECT_EQ(entries[1].stored, ziptest::Statistics({0}));
}

TEST_F(ArchiveTest, EntryNamesFromKindJobNameAndGivenNames) {
    CVQDHolder<IVQDCreator> named;
    ASSERT_TRUE(named.LoadCreator(L"Road12"));
    const fs::path p = Put("Jobs/Road12/Notes/p.jpg", "jpg");
    const fs::path zip = dir / "n.zip";
    ASSERT_TRUE(named->Create(W(zip).c_str()));
    ASSERT_TRUE(named->AddFile(W(p).c_str(), CVQDBase::FT_NOTES, nullptr));
    ASSERT_TRUE(named->AddFile(W(p).c_str(), CVQDBase::FT_JOB_DB, nullptr));
    ASSERT_TRUE(named->AddFile(W(p).c_str(), CVQDBase::FT_OTHER, L"\\\\x.txt"));
    ASSERT_TRUE(named->AddFile(W(p).c_str(), CVQDBase::FT_USER_ATTACHMENT, L"UserAttachments\\p.jpg"));
    ASSERT_TRUE(named->ClosePlainZip());
    std::vector<std::string> names;
    for (const auto& e : Central(zip)) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Road12/Notes/p.jpg", "p.jpg", "x.txt", "UserAttachments/p.jpg"}));

    const fs::path zip2 = dir / "n2.zip";
    ASSERT_TRUE(creator->Create(W(zip2).c_str()));
    ASSERT_TRUE(creator->AddFile(W(p).c_str(), CVQDBase::FT_NOTES, nullptr));
    ASSERT_TRUE(creator->ClosePlainZip());
    EXPECT_EQ(Central(zip2).at(0).name, "Notes/p.jpg");
}

TEST_F(ArchiveTest, AddFilesByDirectory) {
    Put("tree/one.txt", "1");
    Put("tree/sub/two.txt", "2");
    const fs::path plain = Put("plain.txt", "p");
    const fs::path zip = dir / "d.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    // Prefix 0: only the folder's own files, each under its kind's folder.
    ASSERT_TRUE(creator->AddFilesByDirectory(W(dir / "tree").c_str(), CVQDBase::FT_DTM, 0));
    // A prefix: subfolders too, named by their path less the prefix.
    const std::wstring root = W(dir) + L"/";
    ASSERT_TRUE(creator->AddFilesByDirectory(W(dir / "tree").c_str(), CVQDBase::FT_OTHER,
                                             static_cast<unsigned>(root.size())));
    EXPECT_TRUE(creator->AddFilesByDirectory(W(dir / "missing").c_str(), CVQDBase::FT_OTHER, 0));
    int code = 0;
    EXPECT_FALSE(creator->AddFilesByDirectory(W(plain).c_str(), CVQDBase::FT_OTHER, 0));
    EXPECT_EQ(Err(*creator, code), L"");
    ASSERT_TRUE(creator->Close());
    std::vector<std::string> names;
    for (const auto& e : Central(zip)) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"DTM/one.txt", "tree/one.txt", "tree/sub/two.txt", "_!~statistics"}));
    EXPECT_EQ(Central(zip).back().stored, ziptest::Statistics({3, 9, 9}));
}

TEST_F(ArchiveTest, DosTimeKeepsEvenSecondsBothWays) {
    const fs::path src = Put("t/time.txt", "time");
    SetMtime(src, LocalTime(2024, 5, 17, 14, 37, 59));
    const fs::path zip = dir / "t.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->AddFile(W(src).c_str(), CVQDBase::FT_OTHER, L"time.txt"));
    ASSERT_TRUE(creator->AddFile(W(dir / "gone.txt").c_str(), CVQDBase::FT_OTHER, L"gone.txt") == false);
    ASSERT_TRUE(creator->ClosePlainZip());
    const auto entries = Central(zip);
    ASSERT_EQ(entries.size(), 2u);
    const uint32_t time = entries[0].dosDate & 0xFFFF, date = entries[0].dosDate >> 16;
    EXPECT_EQ(time & 0x1F, 29u);
    EXPECT_EQ(time >> 11, 14u);
    EXPECT_EQ((time >> 5) & 0x3F, 37u);
    EXPECT_EQ(date, (44u << 9) | (5u << 5) | 17u);
    // A source that cannot be found: time 0, date 0x0020 (the failed entry stays).
    EXPECT_EQ(entries[1].dosDate, 0x00200000u);

    ASSERT_TRUE(reader->OpenZip(W(zip).c_str()));
    const fs::path out = dir / "out" / "time.txt";
    ASSERT_TRUE(reader->ExtractFile(L"time.txt", W(out).c_str(), true));
    EXPECT_EQ(ReadFileBytes(out), "time");
    EXPECT_EQ(Mtime(out), LocalTime(2024, 5, 17, 14, 37, 58));
}

TEST_F(ArchiveTest, FirstJobDatabaseEntryNamesTheJob) {
    const fs::path db = Put("x/Road12.backup.vqr", "db");
    const fs::path other = Put("x/Other.vqr", "db");
    const fs::path zip = dir / "b.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->AddFile(W(db).c_str(), CVQDBase::FT_OTHER, L"readme"));
    ASSERT_TRUE(creator->AddFile(W(db).c_str(), CVQDBase::FT_JOB_DB, nullptr));
    ASSERT_TRUE(creator->AddFile(W(other).c_str(), CVQDBase::FT_JOB_DB, nullptr));
    ASSERT_TRUE(creator->Close());
    ASSERT_TRUE(reader->Open(W(zip).c_str()));
    EXPECT_EQ(std::wstring(reader->getJobName().c_str()), L"Road12.backup");
}

TEST_F(ArchiveTest, OpenOfAPlainZipFailsToLocateTheDescription) {
    const fs::path src = Put("a.txt", "a");
    const fs::path zip = dir / "plain.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->AddFile(W(src).c_str(), CVQDBase::FT_OTHER, nullptr));
    ASSERT_TRUE(creator->ClosePlainZip());
    EXPECT_FALSE(reader->Open(W(zip).c_str()));
    int code = 0;
    EXPECT_EQ(Err(*reader, code), W(zip) + L" archive error: unable to locate file position in archive");
    EXPECT_EQ(code, -100);
    // Not a ZIP at all.
    const fs::path junk = Put("junk.zip", "not a zip");
    EXPECT_FALSE(reader->OpenZip(W(junk).c_str()));
    EXPECT_EQ(Err(*reader, code), W(junk) + L" archive error: error opening archive");
    EXPECT_EQ(code, -1);
}

TEST_F(ArchiveTest, DescriptionFaultsAndOddKinds) {
    struct Case {
        const char* what;
        std::string stats;
        bool opens;
        const wchar_t* error;
        int kindOfSecond;
    };
    const Case cases[] = {
        {"short count", std::string("\x01\x00", 2), false, L"error in parsing description file", 9},
        {"short kinds", ziptest::Statistics({0}), false, L"error in reading description file", 9},
        {"kind 13 reads 9", ziptest::Statistics({0, 13}), true, L"", 9},
        {"kind 12 is valid", ziptest::Statistics({0, 12}), true, L"", 12},
        {"no kind for it", ziptest::Statistics({0}).substr(0, 4) + std::string(1, '\0'), true, L"", 9},
    };
    for (const Case& c : cases) {
        std::string stats = c.stats;
        if (std::string(c.what) == "short kinds") stats[0] = 2;
        if (std::string(c.what) == "no kind for it") stats[0] = 1;
        const fs::path zip = dir / (std::string(c.what) + ".zip");
        WriteFileBytes(zip, ziptest::BuildZip({{"J.vqr", "db"}, {"two", "2"}, {"_!~statistics", stats}}));
        CVQDHolder<IVQDReader> r;
        ASSERT_TRUE(r.LoadReader());
        EXPECT_EQ(r->Open(W(zip).c_str()), c.opens) << c.what;
        int code = 0;
        const std::wstring error = Err(*r, code);
        if (c.opens) {
            EXPECT_EQ(error, L"") << c.what;
        } else {
            EXPECT_EQ(error, W(zip) + L" archive error: " + c.error) << c.what;
            EXPECT_EQ(code, -1);
        }
        EXPECT_EQ(r->GetFileType(L"two"), c.kindOfSecond) << c.what;
    }
}

// The description is read in memory: whatever lies at a temporary path, two readers at
// once, no file is left behind.
TEST_F(ArchiveTest, DescriptionIsReadWithoutATemporaryFile) {
    const fs::path job = MakeJob();
    const fs::path zip = dir / "Road12.vqr.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->PackJob(W(job).c_str()));
    ASSERT_TRUE(creator->Close());
    // A folder where a fixed temporary file would go makes no difference.
    const fs::path temp = fs::path(zul_util::GetTempFolder().c_str()) / "_!~statistics";
    fs::create_directories(temp / "blocked");
    std::vector<std::thread> threads;
    std::atomic<int> opened{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            CVQDHolder<IVQDReader> r;
            for (int k = 0; k < 20; ++k)
                if (r.LoadReader() && r->Open(W(zip).c_str()) && r->GetFileType(L"Road12/notes/a.txt") == 1) ++opened;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(opened.load(), 80);
    EXPECT_TRUE(fs::is_directory(temp / "blocked"));
    fs::remove_all(temp);
    ASSERT_TRUE(reader->Open(W(zip).c_str()));
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(ArchiveTest, ExtractFileAndExtractAll) {
    WriteFileBytes(dir / "x.zip", ziptest::BuildZip({{"Road12/Notes/a.txt", "A"},
                                                      {"Road12/Notes/", ""},
                                                      {"Top.txt", "T"},
                                                      {"bad.txt", "B", 0, true}}));
    const std::wstring zip = W(dir / "x.zip");
    ASSERT_TRUE(reader->OpenZip(zip.c_str()));
    ASSERT_EQ(reader->GetContentInfo().size(), 4u);
    EXPECT_EQ(std::wstring(reader->GetContentInfo()[2].name.c_str()), L"Top.txt");

    // Beside the archive under the stored name.
    ASSERT_TRUE(reader->ExtractFile(L"Road12/Notes/a.txt", nullptr, false));
    EXPECT_EQ(ReadFileBytes(dir / "Road12/Notes/a.txt"), "A");
    // A name differing only in case finds the listed entry.
    ASSERT_TRUE(reader->ExtractFile(L"TOP.TXT", W(dir / "case.txt").c_str(), false));
    EXPECT_EQ(ReadFileBytes(dir / "case.txt"), "T");
    int code = 0;
    EXPECT_FALSE(reader->ExtractFile(L"none.txt", nullptr, true));
    EXPECT_EQ(Err(*reader, code), zip + L" archive error: unable to locate file position in archive");
    // Replacing off keeps an existing file.
    WriteFileBytes(dir / "keep.txt", "old");
    EXPECT_FALSE(reader->ExtractFile(L"Top.txt", W(dir / "keep.txt").c_str(), false));
    EXPECT_EQ(Err(*reader, code), zip + L" archive error: filepath for extraction already exists");
    EXPECT_EQ(code, -1);
    EXPECT_EQ(ReadFileBytes(dir / "keep.txt"), "old");
    // A damaged check sum: the data is written, the answer is false.
    EXPECT_FALSE(reader->ExtractFile(L"bad.txt", W(dir / "bad.txt").c_str(), true));
    EXPECT_EQ(Err(*reader, code), zip + L" archive error: error on closing compressed file in archive");
    EXPECT_EQ(code, -105);
    EXPECT_EQ(ReadFileBytes(dir / "bad.txt"), "B");

    // All: below the destination, folders made, stopping at the damaged entry.
    const fs::path dest = dir / "all";
    EXPECT_FALSE(reader->ExtractAll((W(dest) + L"/").c_str()));
    EXPECT_EQ(ReadFileBytes(dest / "Road12/Notes/a.txt"), "A");
    EXPECT_TRUE(fs::is_directory(dest / "Road12/Notes"));
    EXPECT_EQ(ReadFileBytes(dest / "Top.txt"), "T");
}

TEST_F(ArchiveTest, NamesWithoutTheUtf8FlagAreReadInTheAnsiPage) {
    const fs::path src = Put("caf\xc3\xa9.txt", "c");
    const fs::path zip = dir / "u.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->AddFile(W(src).c_str(), CVQDBase::FT_OTHER, nullptr));
    ASSERT_TRUE(creator->ClosePlainZip());
    ASSERT_TRUE(reader->OpenZip(W(zip).c_str()));
    EXPECT_EQ(std::wstring(reader->GetContentInfo().at(0).name.c_str()), L"caf\u00e9.txt");

    WriteFileBytes(dir / "a.zip", ziptest::BuildZip({{"caf\xe9.txt", "c"}}));
    ASSERT_TRUE(reader->OpenZip(W(dir / "a.zip").c_str()));
    EXPECT_EQ(std::wstring(reader->GetContentInfo().at(0).name.c_str()), L"caf\u00e9.txt");
}

// Names from an archive never lead out of the folder they are extracted to.
TEST_F(ArchiveTest, HostileEntryNamesAreRefused) {
    const char* names[] = {"../evil.so",    "a/../../evil.so", "/tmp/evil.so", "\\evil.so",
                           "C:evil.so",     "C:\\evil.so",     "a\\..\\..\\evil.so", ".."};
    for (const char* name : names) {
        const fs::path box = dir / "box" / "in";
        fs::create_directories(box);
        WriteFileBytes(box / "x.zip", ziptest::BuildZip({{"fine.txt", "f"}, {name, "evil"}}));
        CVQDHolder<IVQDReader> r;
        ASSERT_TRUE(r.LoadReader());
        ASSERT_TRUE(r->OpenZip(W(box / "x.zip").c_str())) << name;
        EXPECT_FALSE(r->ExtractAll((W(box / "dest") + L"/").c_str())) << name;
        int code = 0;
        EXPECT_EQ(Err(*r, code), W(box / "x.zip") + L" archive error: entry name leads outside the destination folder")
            << name;
        EXPECT_EQ(code, -1);
        EXPECT_EQ(ReadFileBytes(box / "dest" / "fine.txt"), "f");
        EXPECT_FALSE(r->ExtractFile(zul_text::CZulString(name, zul_text::CP_1252).c_str(), nullptr, true)) << name;
        EXPECT_FALSE(fs::exists(dir / "box" / "evil.so")) << name;
        EXPECT_FALSE(fs::exists(dir / "evil.so")) << name;
        EXPECT_FALSE(fs::exists("/tmp/evil.so")) << name;
        fs::remove_all(dir / "box");
    }
    // Names that only look alike stay allowed.
    WriteFileBytes(dir / "ok.zip", ziptest::BuildZip({{"a..b/..c", "1"}, {"./d", "2"}}));
    ASSERT_TRUE(reader->OpenZip(W(dir / "ok.zip").c_str()));
    ASSERT_TRUE(reader->ExtractAll((W(dir / "ok") + L"/").c_str()));
    EXPECT_EQ(ReadFileBytes(dir / "ok/a..b/..c"), "1");
    EXPECT_EQ(ReadFileBytes(dir / "ok/d"), "2");
}

TEST_F(ArchiveTest, RoundTripOfAPackedJob) {
    const fs::path job = MakeJob();
    const fs::path zip = dir / "Road12.vqr.zip";
    ASSERT_TRUE(creator->Create(W(zip).c_str()));
    ASSERT_TRUE(creator->PackJob(W(job).c_str()));
    ASSERT_TRUE(creator->Close());
    ASSERT_TRUE(reader->OpenZip(W(zip).c_str()));
    ASSERT_TRUE(reader->ExtractAll((W(dir / "back") + L"/").c_str()));
    EXPECT_EQ(ReadFileBytes(dir / "back/Road12.vqr"), std::string(3000, 'd'));
    EXPECT_EQ(ReadFileBytes(dir / "back/Road12/notes/a.txt"), std::string(500, 'a'));
    EXPECT_EQ(ReadFileBytes(dir / "back/Road12/JobHistory.xml"), "<history/>");
    EXPECT_EQ(ReadFileBytes(dir / "back/_!~statistics"), ziptest::Statistics({0, 4, 9, 1}));
}

} // namespace
