#include "corekit/zul_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "baseutil/zul_trace.h"
#include "zultest/zultest.h"

namespace {

using PingFn = int (*)();

// Whether the program folder's fieldmodules.so is loaded now (the check gives back
// the reference it takes).
bool FieldModulesLoaded() {
    const std::string path = (zultest::BinDir() / "fieldmodules.so").string();
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) ::dlclose(h);
    return h != nullptr;
}

} // namespace

// One test: the cache is process-wide and its held entry goes for good on unload.
TEST(Loader, KeepsTheModulesLibraryAndLoadsOthersForOneUse) {
    ASSERT_TRUE(std::filesystem::exists(zultest::BinDir() / "fieldmodules.so"));
    ASSERT_FALSE(FieldModulesLoaded());

    zul_util::ZulModule m1 = reinterpret_cast<zul_util::ZulModule>(1), m2 = reinterpret_cast<zul_util::ZulModule>(1);
    PingFn f1 = nullptr, f2 = nullptr;
    ASSERT_TRUE(LoadExplicitFunction(m1, f1, L"FieldModulesPing", L"fieldmodules.dll"));
    ASSERT_TRUE(LoadExplicitFunction(m2, f2, L"FieldModulesPing", L"fieldmodules.dll"));
    EXPECT_EQ(m1, nullptr); // kept by the loader, not for the caller to free
    EXPECT_EQ(m2, nullptr);
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(f1(), 42);

    {
        zul_trace::CLogCapture log;
        zul_util::ZulModule m = nullptr;
        zul_util::ZulProc p = nullptr;
        EXPECT_FALSE(LoadExplicitFunction(m, p, L"Fn", L"fieldmodules.dll"));
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(m, nullptr);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(L"Missing function 'Fn' in fieldmodules.dll. Error code: 127"), std::wstring::npos)
            << lines[0];
    }

    // Another letter case is another library name: loaded for one use.
    zul_util::ZulModule m3 = nullptr;
    PingFn f3 = nullptr;
    ASSERT_TRUE(LoadExplicitFunction(m3, f3, L"FieldModulesPing", L"FieldModules.dll"));
    EXPECT_NE(m3, nullptr);
    zul_util::FreeLibraryHandle(m3);

    // Loaded exactly once: one unload frees it.
    EXPECT_TRUE(FieldModulesLoaded());
    UnloadCachedLibraries();
    EXPECT_FALSE(FieldModulesLoaded());

    // Afterwards it is an ordinary library.
    zul_util::ZulModule m4 = nullptr;
    PingFn f4 = nullptr;
    ASSERT_TRUE(LoadExplicitFunction(m4, f4, L"FieldModulesPing", L"fieldmodules.dll"));
    EXPECT_NE(m4, nullptr);
    zul_util::FreeLibraryHandle(m4);
    EXPECT_FALSE(FieldModulesLoaded());
}

TEST(Loader, LibrariesComeFromTheProgramFolderOnly) {
    // A library beside the working folder or named by a path is not taken.
    const auto dir = zultest::FreshDir();
    std::filesystem::copy_file(zultest::BinDir() / "fieldmodules.so", dir / "elsewhere.so");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    zul_util::ZulModule m = nullptr;
    zul_util::ZulProc p = nullptr;
    EXPECT_FALSE(LoadExplicitFunction(m, p, L"FieldModulesPing", L"elsewhere.dll"));
    const std::wstring full = (dir / "elsewhere.so").wstring();
    EXPECT_FALSE(LoadExplicitFunction(m, p, L"FieldModulesPing", full.c_str()));
    EXPECT_FALSE(LoadExplicitFunction(m, p, L"FieldModulesPing", L"../elsewhere.dll"));
    std::filesystem::current_path(before);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(LoadExplicitFunction(m, p, L"FieldModulesPing", L"nosuchlibrary.dll"));
}
