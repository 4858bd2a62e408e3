// The layer's settings-file helpers, its module handle and the open and close lock.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "baseutil/zul_paths.h"
#include "sqlcore/sql_layer.h"
#include "test_support.h"

using zul_text::CZulString;

TEST(SqlLayerIni, PathIsInTheProgramDataFolder) {
    EXPECT_EQ(zul_util::GetProgramDataDir() + L"/sqlite.ini", sqlIniPath());
}

TEST(SqlLayerIni, ReadersGiveTheDefaultForMissingOrUnreadableValues) {
    zul_util::IniTree tree;
    ASSERT_TRUE(
        zul_util::ParseIniText(L"[S]\nint=42\nneg=-7\nword=abc\nempty=\ntext=\" spaced \"\n"
                               L"b1=1\nb0=0\nyes=yes\nno=no\nt=true\nf=false\nYes=Yes\n",
                               tree));
    struct IntCase {
        const wchar_t* section;
        const wchar_t* key;
        int expected;
    };
    const IntCase ints[] = {
        {L"S", L"int", 42}, {L"S", L"neg", -7}, {L"S", L"word", 99}, {L"S", L"missing", 99}, {L"T", L"int", 99},
    };
    for (const auto& c : ints) EXPECT_EQ(c.expected, sqlIniGetInt(tree, c.section, c.key, 99)) << c.key;

    EXPECT_EQ(CZulString(L"abc"), sqlIniGetString(tree, L"S", L"word", L"dflt"));
    EXPECT_EQ(CZulString(L" spaced "), sqlIniGetString(tree, L"S", L"text", L"dflt"));
    EXPECT_EQ(CZulString(L""), sqlIniGetString(tree, L"S", L"empty", L"dflt"));
    EXPECT_EQ(CZulString(L"dflt"), sqlIniGetString(tree, L"S", L"missing", L"dflt"));
    EXPECT_EQ(CZulString(L""), sqlIniGetString(tree, L"S", L"missing", nullptr));

    struct BoolCase {
        const wchar_t* key;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    };
    const BoolCase bools[] = {
        {L"b1", true, true},     {L"b0", false, false},  {L"yes", true, true},      {L"no", false, false},
        {L"t", true, true},      {L"f", false, false},   {L"Yes", false, true}, // compared with case
        {L"empty", false, true}, {L"word", false, true}, {L"missing", false, true},
    };
    for (const auto& c : bools) {
        EXPECT_EQ(c.whenDefaultFalse, sqlIniGetBool(tree, L"S", c.key, false)) << c.key;
        EXPECT_EQ(c.whenDefaultTrue, sqlIniGetBool(tree, L"S", c.key, true)) << c.key;
    }
}

TEST(SqlLayerIni, WritersRoundTripThroughAFile) {
    zul_util::IniTree tree;
    sqlIniSetString(tree, L"S", L"text", L"a b");
    sqlIniSetString(tree, L"S", L"none", nullptr);
    sqlIniSetInt(tree, L"S", L"int", -12);
    sqlIniSetBool(tree, L"S", L"on", true);
    sqlIniSetBool(tree, L"S", L"off", false);
    sqlIniSetInt(tree, L"S", L"int", 12); // a second write replaces the value
    CZulString text;
    ASSERT_TRUE(zul_util::FormatIniText(tree, text));
    EXPECT_EQ(std::wstring(L"[S]\r\nint=12\r\nnone=\r\noff=0\r\non=1\r\ntext=a b\r\n"), text.str());

    const auto path = zultest::FreshDir() / "settings.ini";
    ASSERT_TRUE(zul_util::WriteIniFile(CZulString(path.wstring().c_str()), tree));
    zul_util::IniTree back;
    ASSERT_TRUE(zul_util::ReadIniFile(CZulString(path.wstring().c_str()), back));
    EXPECT_EQ(CZulString(L"a b"), sqlIniGetString(back, L"S", L"text", L""));
    EXPECT_EQ(12, sqlIniGetInt(back, L"S", L"int", 0));
    EXPECT_TRUE(sqlIniGetBool(back, L"S", L"on", false));
    EXPECT_FALSE(sqlIniGetBool(back, L"S", L"off", true));
}

TEST(SqlLayer, ModuleHandleIsTheLoadedLibrary) {
    void* handle = sqlLayerModuleHandle();
    ASSERT_NE(nullptr, handle);
    Dl_info info{};
    ASSERT_NE(0, dladdr(reinterpret_cast<void*>(&sqlLayerModuleHandle), &info));
    EXPECT_NE(nullptr, std::strstr(info.dli_fname, "sqlcore.so")) << info.dli_fname;
    void* again = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(handle, again);
    dlclose(again);
    // Its plain entry points are found through it.
    EXPECT_EQ(reinterpret_cast<void*>(&DbRegistMan), dlsym(handle, "DbRegistMan"));
}

TEST(SqlLayer, OpenAndCloseWaitForTheOpenCloseLock) {
    const auto dir = zultest::FreshDir();
    sql_open_close_lock_t& lock = sqlOpenCloseLock();
    ASSERT_TRUE(lock.lock());
    ASSERT_TRUE(lock.lock()); // recursive on one thread
    std::atomic<int> number{0};
    std::thread opener([&] { number = db_open(sqltest::W(dir / "locked.db").c_str(), false, true); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(0, number.load()); // still waiting
    lock.unlock();
    EXPECT_EQ(0, number.load());
    lock.unlock();
    opener.join();
    ASSERT_GE(number.load(), 1);
    EXPECT_TRUE(db_close(number.load()));
}
