// Base folders, path texts, device paths and file-system operations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "zul_fs_test_util.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
namespace fs = std::filesystem;
using zultest_fs::W;

namespace {

void Touch(const fs::path& p, const std::string& bytes = "x") {
    fs::create_directories(p.parent_path());
    zultest::WriteFileBytes(p, bytes);
}

// Sets an environment variable for one scope and restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old) m_old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_had) setenv(m_name, m_old.c_str(), 1);
        else unsetenv(m_name);
    }
private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST(Folders, ExeDirHoldsTheLibraryAndTheInstallData) {
    CZulString exeDir = zul_util::GetExeDir();
    EXPECT_EQ(exeDir.str(), zultest::BinDir().wstring());
    EXPECT_TRUE(zul_util::FileExists(exeDir + L"/baseutil.so"));
    EXPECT_TRUE(zul_util::FileExists(exeDir + L"/zuldata/README.txt"));
    EXPECT_EQ(zul_util::GetParentFolder(zul_util::GetProgramPath()), exeDir);
}

TEST(Folders, BaseFoldersFollowTheEnvironmentThenXdg) {
    struct Case {
        const char* env;
        CZulString (*get)();
        const wchar_t* leaf;
    } cases[] = {
        {"ZUL_PROGRAM_DATA_DIR", zul_util::GetProgramDataDir, L"/veltra/ProgramData"},
        {"ZUL_DOCUMENTS_DIR", zul_util::GetDocumentsDir, L"/veltra/Documents"},
        {"ZUL_DEFAULT_FILES_DIR", zul_util::GetDefaultFilesDir, L"/veltra/DefaultFiles"},
        {"ZUL_DEVICE_ROOT", zul_util::GetDeviceRoot, L"/veltra/Device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        {
            ScopedEnv env(c.env, "/some/where/");
            EXPECT_EQ(c.get(), L"/some/where");
        }
        ScopedEnv env(c.env, nullptr);
        {
            ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
            EXPECT_EQ(c.get(), CZulString(L"/xdg/data") + c.leaf);
        }
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/surveyor");
        EXPECT_EQ(c.get(), CZulString(L"/home/surveyor/.local/share") + c.leaf);
    }
}

TEST(PathTexts, SplitAndJoin) {
    struct Case {
        const wchar_t* path;
        const wchar_t* parent;
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* title;
        const wchar_t* ext;
        const wchar_t* noExt;
    } cases[] = {
        {L"/a/b/job.vjx", L"/a/b", L"/a/b/", L"job.vjx", L"job", L"vjx", L"/a/b/job"},
        {L"\\Storage Card\\Jobs\\x.tar.gz", L"\\Storage Card\\Jobs", L"\\Storage Card\\Jobs\\", L"x.tar.gz", L"x.tar",
         L"gz", L"\\Storage Card\\Jobs\\x.tar"},
        {L"name", L"", L"", L"name", L"name", L"", L"name"},
        {L"/top", L"/", L"/", L"top", L"top", L"", L"/top"},
        {L"/a.dir/file", L"/a.dir", L"/a.dir/", L"file", L"file", L"", L"/a.dir/file"},
        {L"/a/b/", L"/a", L"/a/b/", L"", L"", L"", L"/a/b/"},
        {L"c:/x/y.TXT", L"c:/x", L"c:/x/", L"y.TXT", L"y", L"TXT", L"c:/x/y"},
        {L"", L"", L"", L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CZulString(c.path).str().size());
        CZulString p(c.path);
        EXPECT_EQ(zul_util::GetParentFolder(p), c.parent);
        EXPECT_EQ(zul_util::GetFolder(p), c.folder);
        EXPECT_EQ(zul_util::GetFileName(p), c.name);
        EXPECT_EQ(zul_util::GetFileTitle(p), c.title);
        EXPECT_EQ(zul_util::GetExtension(p), c.ext);
        EXPECT_EQ(zul_util::RemoveExtension(p), c.noExt);
        EXPECT_EQ(zul_util::GetPathWithoutExtension(p), c.noExt);
    }
    EXPECT_EQ(zul_util::JoinPath(L"/a/", L"/b"), L"/a/b");
    EXPECT_EQ(zul_util::JoinPath(L"/a", L"b"), L"/a/b");
    EXPECT_EQ(zul_util::JoinPath(L"", L"b"), L"b");
    EXPECT_EQ(zul_util::JoinPath(L"/", L"b"), L"/b");
}

TEST(PathTexts, NormalizePath) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"\\Storage Card\\Jobs\\", L"/Storage Card/Jobs"},
        {L"/a//b/./c/../d", L"/a/b/d"},
        {L"/../x", L"/x"},
        {L"a/../../b", L"../b"},
        {L"/", L"/"},
        {L"./", L"."},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(zul_util::NormalizePath(c.in), c.out) << CZulString(c.in).str().size();
}

TEST(PathTexts, ValidNamesUsableFoldersAndCompaction) {
    EXPECT_EQ(zul_util::MakeValidFileName(L"a/b\\c:d*e?f\"g<h>i|j"), L"a_b_c_d_e_f_g_h_i_j");
    EXPECT_EQ(zul_util::MakeValidFileName(L"layer. "), L"layer");
    EXPECT_EQ(zul_util::MakeValidFileName(L"..."), L"_");
    EXPECT_EQ(zul_util::MakeValidFileName(L"Stra\u00dfe 1"), L"Stra\u00dfe 1");

    struct Usable {
        const wchar_t* name;
        bool ok;
    } usable[] = {{L"Storage Card", true}, {L"SD", true},       {L"", false},    {L".", false},
                  {L"..", false},          {L".hidden", false}, {L"a:b", false}, {L"a/b", false}};
    for (const auto& u : usable) EXPECT_EQ(zul_util::IsFolderUsable(u.name), u.ok) << CZulString(u.name).GetLength();

    CZulString longPath(L"/home/user/Documents/Jobs/Project/job.vjx");
    EXPECT_EQ(zul_util::CompactPath(longPath, 100), longPath);
    EXPECT_EQ(zul_util::CompactPath(longPath, 20), L".../job.vjx");
    EXPECT_EQ(zul_util::CompactPath(longPath, 20, 1), L"/home/.../job.vjx");
    CZulString tight = zul_util::CompactPath(longPath, 6);
    EXPECT_EQ(tight, L"...vjx");
    EXPECT_EQ(zul_util::CompactPath(longPath, 0), L"");
}

TEST(DevicePaths, MapUnderTheDeviceRootWithoutCase) {
    fs::path root = zul_util::GetDeviceRoot().str();
    Touch(root / "Windows" / "Fonts" / "Arial.TTF", "font");
    fs::create_directories(root / "Storage Card");

    std::string mapped;
    ASSERT_TRUE(zul_util::MapDevicePath(L"\\windows\\fonts\\arial.ttf", mapped));
    EXPECT_EQ(mapped, (root / "Windows" / "Fonts" / "Arial.TTF").string());
    EXPECT_TRUE(zul_util::FileExists(L"\\WINDOWS\\Fonts\\arial.ttf"));
    // A forward-slash path whose first name the system root lacks is a device path too.
    EXPECT_TRUE(zul_util::FileExists(L"/Windows/FONTS/Arial.ttf"));

    // Missing names stay as given, after the part that matched.
    ASSERT_TRUE(zul_util::MapDevicePath(L"\\STORAGE CARD\\New Jobs\\a.vjx", mapped));
    EXPECT_EQ(mapped, (root / "Storage Card" / "New Jobs" / "a.vjx").string());
    ASSERT_TRUE(zul_util::CreateDirectory(L"\\storage card\\New Jobs"));
    EXPECT_TRUE(fs::is_directory(root / "Storage Card" / "New Jobs"));

    // An ordinary path with a backslash inside is read with "/".
    fs::path dir = zultest::FreshDir();
    Touch(dir / "sub" / "file.txt");
    EXPECT_TRUE(zul_util::FileExists(W(dir) + L"\\sub\\FILE.txt"));
    ASSERT_TRUE(zul_util::MapDevicePath(W(dir / "sub" / "file.txt"), mapped));
    EXPECT_EQ(mapped, (dir / "sub" / "file.txt").string());
}

TEST(DevicePaths, OverLongAndInvalidPathsAreRefusedWithATraceLine) {
    fs::path dir = zultest::FreshDir();
    struct Case {
        CZulString path;
        const wchar_t* expect;
    } cases[] = {
        {W(dir) + L"/" + CZulString(L'n', 256), L"a name is too long"},
        {W(dir) + CZulString(L"/abcdefgh", 1) + std::wstring(600, L'x').substr(0, 0) +
             [] {
                 CZulString s;
                 for (int i = 0; i < 500; ++i) s += L"/folder12";
                 return s;
             }(),
         L"path refused: too long"},
        {W(dir) + L"/bad\xD800name", L"invalid character U+D800"},
        {W(dir) + L"/bad" + CZulString(static_cast<wchar_t>(0x110000), 1), L"invalid character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path.GetLength());
        zul_trace::CLogCapture capture;
        std::string mapped = "unchanged";
        EXPECT_FALSE(zul_util::MapDevicePath(c.path, mapped));
        EXPECT_TRUE(mapped.empty());
        EXPECT_FALSE(zul_util::CreateDirectory(c.path));
        EXPECT_FALSE(zul_util::FileExists(c.path));
        EXPECT_FALSE(zul_util::IsDirectory(c.path));
        EXPECT_EQ(zul_util::GetFileSize(c.path), -1);
        zul_util::CZulFile file;
        EXPECT_FALSE(file.Open(c.path, zul_util::ZUL_FILE_CREATE_WRITE));
        EXPECT_GE(capture.Count(c.expect), 1u);
    }
    // A name of exactly the longest length is fine.
    EXPECT_TRUE(zul_util::CreateDirectory(W(dir) + L"/" + CZulString(L'n', 255)));
    std::string mapped;
    EXPECT_FALSE(zul_util::MapDevicePath(L"", mapped));
}

TEST(FileSystem, CreateCopyMoveDelete) {
    fs::path dir = zultest::FreshDir();
    CZulString base = W(dir);
    EXPECT_TRUE(zul_util::CreateDirectory(base + L"/a/b/c"));
    EXPECT_TRUE(zul_util::CreateDirectory(base + L"/a/b/c")); // already there
    EXPECT_TRUE(zul_util::IsDirectory(base + L"/a/b"));
    EXPECT_TRUE(zul_util::IsFileExists(base + L"/a/b"));
    EXPECT_FALSE(zul_util::FileExists(base + L"/a/b"));
    EXPECT_TRUE(zul_util::IsFolderPath(base + L"/a"));
    EXPECT_TRUE(zul_util::IsFolderPath(base + L"/none/"));
    EXPECT_FALSE(zul_util::IsFolderPath(base + L"/none"));

    Touch(dir / "a" / "one.txt", "12345");
    EXPECT_FALSE(zul_util::CreateDirectory(base + L"/a/one.txt/x"));
    EXPECT_EQ(zul_util::GetFileSize(base + L"/a/one.txt"), 5);
    EXPECT_EQ(zul_util::GetFileSize(base + L"/a"), -1);

    EXPECT_TRUE(zul_util::CopyFile(base + L"/a/one.txt", base + L"/a/two.txt", false));
    Touch(dir / "a" / "two.txt", "changed");
    EXPECT_FALSE(zul_util::CopyFile(base + L"/a/one.txt", base + L"/a/two.txt", false));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "a" / "two.txt"), "changed");
    EXPECT_TRUE(zul_util::CopyFile(base + L"/a/one.txt", base + L"/a/two.txt", true));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "a" / "two.txt"), "12345");
    EXPECT_TRUE(zul_util::CopyFileIfDifferent(base + L"/a/one.txt", base + L"/a/two.txt"));
    EXPECT_FALSE(zul_util::CopyFile(base + L"/a/missing", base + L"/a/three.txt"));

    EXPECT_TRUE(zul_util::MoveFile(base + L"/a/two.txt", base + L"/a/b/moved.txt"));
    EXPECT_FALSE(fs::exists(dir / "a" / "two.txt"));
    EXPECT_FALSE(zul_util::MoveFile(base + L"/a/one.txt", base + L"/a/b/moved.txt")); // target exists
    EXPECT_EQ(zultest::ReadFileBytes(dir / "a" / "b" / "moved.txt"), "12345");

    // A read-only file goes only with force.
    fs::permissions(dir / "a" / "one.txt", fs::perms::owner_read);
    EXPECT_TRUE(zul_util::DeleteFile(base + L"/a/one.txt", true));
    EXPECT_FALSE(zul_util::DeleteFile(base + L"/a/one.txt"));
    EXPECT_FALSE(zul_util::DeleteFile(base + L"/a/b")); // a folder is not a file

    EXPECT_TRUE(zul_util::CopyFolder(base + L"/a", base + L"/copy"));
    EXPECT_TRUE(fs::exists(dir / "copy" / "b" / "moved.txt"));
    EXPECT_TRUE(zul_util::RemoveDirectory(base + L"/a"));
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_FALSE(zul_util::RemoveDirectory(base + L"/a"));

    EXPECT_GT(zul_util::GetDiskFreeSpace(base), 0);
    EXPECT_EQ(zul_util::GetDiskFreeSpace(base + L"/nowhere/at/all"), -1);

    // The program's own temporary folder, never the system one itself.
    CZulString programTemp = zul_util::GetTempFolder();
    EXPECT_TRUE(zul_util::IsDirectory(programTemp));
    EXPECT_NE(programTemp, L"/tmp");
    EXPECT_NE(zul_util::GetFileName(programTemp).Find(L"veltra-"), -1);
    EXPECT_EQ(zul_util::GetTempDir(), programTemp + L"/");

    CZulString temp = zul_util::CreateTempFolder();
    ASSERT_FALSE(temp.IsEmpty());
    EXPECT_EQ(temp[temp.GetLength() - 1], L'/');
    EXPECT_TRUE(zul_util::IsDirectory(temp));
    EXPECT_TRUE(zul_util::RemoveDirectory(temp));
}

TEST(FileSystem, ListingsAndFreeNames) {
    fs::path dir = zultest::FreshDir();
    CZulString base = W(dir);
    for (const char* n : {"b.SHP", "a.shp", "c.dbf", "$$ccSurface_1.TN3", "$$ccSurface_2.tn3"}) Touch(dir / n, "1234");
    fs::create_directories(dir / "sub.shp");

    auto shp = zul_util::GetFileList(base, L"*.shp");
    ASSERT_EQ(shp.size(), 2u);
    EXPECT_EQ(shp[0].name, L"a.shp");
    EXPECT_EQ(shp[1].name, L"b.SHP");
    EXPECT_EQ(shp[0].size, 4);
    EXPECT_FALSE(shp[0].isDirectory);

    auto folders = zul_util::GetFileList(base, L"*", zul_util::ZUL_LIST_FOLDERS);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(folders[0].isDirectory);
    EXPECT_EQ(zul_util::GetFileList(base, L"*.shp", zul_util::ZUL_LIST_ALL).size(), 3u);
    EXPECT_EQ(zul_util::GetFileList(base, L"$$ccSurface_?.TN3").size(), 2u);
    EXPECT_EQ(zul_util::GetFileList(base, L"*.*").size(), 5u);
    EXPECT_TRUE(zul_util::GetFileList(base + L"/missing").empty());
    EXPECT_EQ(zul_util::CountFiles(base), 5);

    Touch(dir / "ScreenShot001.bmp");
    Touch(dir / "ScreenShot002.bmp");
    EXPECT_EQ(zul_util::MakePath(base, L"ScreenShot", L"bmp"), L"ScreenShot003");
    EXPECT_EQ(zul_util::MakePath(base, L"ScreenShot", L".png"), L"ScreenShot001");

    EXPECT_EQ(zul_util::MakeUniqueFileName(base, L"corrections", L".bin", 10), base + L"/corrections.bin");
    Touch(dir / "corrections.bin");
    Touch(dir / "corrections_1.bin");
    EXPECT_EQ(zul_util::MakeUniqueFileName(base, L"corrections", L"bin", 10), base + L"/corrections_2.bin");
    EXPECT_EQ(zul_util::MakeUniqueFileName(base, L"corrections", L"bin", 1), L"");
}
