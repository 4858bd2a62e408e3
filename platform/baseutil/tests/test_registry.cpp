// Registry values kept in registry.ini under the device root.
#include <gtest/gtest.h>

#include <cstring>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_registry.h"
#include "baseutil/zul_trace.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
using namespace zul_util;
namespace fs = std::filesystem;

namespace {

// Each test starts from its own empty device root.
class Registry : public testing::Test {
protected:
    void SetUp() override {
        m_root = zultest::FreshDir("device");
        m_old = std::getenv("ZUL_DEVICE_ROOT") ? std::getenv("ZUL_DEVICE_ROOT") : "";
        setenv("ZUL_DEVICE_ROOT", (m_root / "dev").c_str(), 1); // not created yet
    }
    void TearDown() override { setenv("ZUL_DEVICE_ROOT", m_old.c_str(), 1); }
    fs::path File() const { return m_root / "dev" / "registry.ini"; }
    fs::path m_root;
    std::string m_old;
};

} // namespace

TEST_F(Registry, StringsAndNumbersRoundTripInTheIniFile) {
    EXPECT_EQ(GetRegistryFile(), zul_text::FromUtf8(File().string()));
    ASSERT_TRUE(
        WriteRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Veltra\\Paths", L"DataDir", L"\\Storage Card\\x"));
    ASSERT_TRUE(WriteRegistryString(ZUL_HKEY_CLASSES_ROOT, L".vjx", L"", L"Veltra.Job"));
    ASSERT_TRUE(WriteRegistryDword(ZUL_HKEY_LOCAL_MACHINE, L"System/Power/", L"PowerMode", 0xA0u));
    ASSERT_TRUE(WriteRegistryString(ZUL_HKEY_CURRENT_USER, L"X", L"Looks", L"dword:00000001"));

    // Names match without case; "/" reads as "\"; an empty value name is the default value.
    CZulString text;
    EXPECT_TRUE(ReadRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"software\\VELTRA\\paths", L"datadir", text));
    EXPECT_EQ(text, L"\\Storage Card\\x");
    EXPECT_TRUE(ReadRegistryString(ZUL_HKEY_CLASSES_ROOT, L"\\.VJX", L"", text));
    EXPECT_EQ(text, L"Veltra.Job");
    uint32_t value = 0;
    EXPECT_TRUE(ReadRegistryDword(ZUL_HKEY_LOCAL_MACHINE, L"System\\Power", L"powermode", value));
    EXPECT_EQ(value, 0xA0u);
    EXPECT_TRUE(ReadRegistryString(ZUL_HKEY_CURRENT_USER, L"X", L"Looks", text));
    EXPECT_EQ(text, L"dword:00000001");

    // Types do not mix; missing values leave the out value alone.
    text = L"unchanged";
    value = 7;
    EXPECT_FALSE(ReadRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"System\\Power", L"PowerMode", text));
    EXPECT_FALSE(ReadRegistryDword(ZUL_HKEY_CURRENT_USER, L"X", L"Looks", value));
    EXPECT_FALSE(ReadRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Veltra\\Paths", L"Other", text));
    EXPECT_FALSE(ReadRegistryString(ZUL_HKEY_CURRENT_USER, L"Software\\Veltra\\Paths", L"DataDir", text));
    EXPECT_FALSE(ReadRegistryString(0x1234, L"Software", L"x", text));
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(value, 7u);

    EXPECT_TRUE(RegistryKeyExists(ZUL_HKEY_LOCAL_MACHINE, L"SYSTEM\\power"));
    EXPECT_TRUE(RegistryKeyExists(ZUL_HKEY_LOCAL_MACHINE, L"System")); // a parent key
    EXPECT_FALSE(RegistryKeyExists(ZUL_HKEY_LOCAL_MACHINE, L"Sys"));
    EXPECT_FALSE(RegistryKeyExists(ZUL_HKEY_USERS, L"System\\Power"));

    // The file is an ordinary INI file with one section per key path.
    IniTree tree;
    ASSERT_TRUE(ReadIniFile(GetRegistryFile(), tree));
    EXPECT_EQ(GetIniTextOr(tree, L"HKEY_LOCAL_MACHINE\\Software\\Veltra\\Paths", L"DataDir", L""),
              L"\\Storage Card\\x");
    EXPECT_EQ(GetIniTextOr(tree, L"HKEY_CLASSES_ROOT\\.vjx", L"@", L""), L"Veltra.Job");
    EXPECT_EQ(GetIniTextOr(tree, L"HKEY_LOCAL_MACHINE\\System\\Power", L"PowerMode", L""), L"dword:000000a0");
}

TEST_F(Registry, OverwriteKeepsTheFirstSpellingAndDeleteRemoves) {
    ASSERT_TRUE(WriteRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"Software\\A", L"Name", L"one"));
    ASSERT_TRUE(WriteRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"SOFTWARE\\a", L"NAME", L"two"));
    IniTree tree;
    ASSERT_TRUE(ReadIniFile(GetRegistryFile(), tree));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(GetIniTextOr(tree, L"HKEY_LOCAL_MACHINE\\Software\\A", L"Name", L""), L"two");

    EXPECT_TRUE(DeleteRegistryValue(ZUL_HKEY_LOCAL_MACHINE, L"software\\a", L"name"));
    EXPECT_TRUE(DeleteRegistryValue(ZUL_HKEY_LOCAL_MACHINE, L"software\\a", L"name")); // already gone
    CZulString text;
    EXPECT_FALSE(ReadRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"Software\\A", L"Name", text));
}

TEST_F(Registry, BrokenFileIsNeverOverwritten) {
    fs::create_directories(File().parent_path());
    std::string broken = "[HKEY_LOCAL_MACHINE\\Software\\A]\nName=kept\nnot a line\n";
    zultest::WriteFileBytes(File(), broken);
    zul_trace::CLogCapture capture;
    EXPECT_FALSE(WriteRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"Software\\A", L"Other", L"x"));
    EXPECT_EQ(zultest::ReadFileBytes(File()), broken);
    EXPECT_GE(capture.Count(L"registry file"), 1u);
    CZulString text;
    EXPECT_FALSE(ReadRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"Software\\A", L"Name", text));
}

TEST_F(Registry, BinaryValuesKeepEveryByteAndStayApartFromText) {
    const uint8_t bytes[] = {0x00, 0xff, 0x10, 0x0a, 0x80};
    ASSERT_TRUE(WriteRegistryBinary(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Surfaces", L"Blob", bytes, sizeof bytes));
    ASSERT_TRUE(WriteRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Surfaces", L"Text", L"hex:01,02"));
    uint8_t out[8] = {};
    size_t size = 99;
    ASSERT_TRUE(ReadRegistryBinary(ZUL_HKEY_LOCAL_MACHINE, L"software\\surfaces", L"blob", out, sizeof out, size));
    ASSERT_EQ(size, 5u);
    EXPECT_EQ(0, std::memcmp(out, bytes, sizeof bytes));
    // A short buffer takes the leading bytes only.
    uint8_t two[2] = {};
    ASSERT_TRUE(ReadRegistryBinary(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Surfaces", L"Blob", two, 2, size));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(two[1], 0xff);
    // A text that looks binary stays text, and binary is no text.
    CZulString text;
    EXPECT_TRUE(ReadRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Surfaces", L"Text", text));
    EXPECT_EQ(text, L"hex:01,02");
    EXPECT_FALSE(ReadRegistryBinary(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Surfaces", L"Text", out, 8, size));
    EXPECT_FALSE(ReadRegistryString(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Surfaces", L"Blob", text));
    // An empty value reads as zero bytes; a damaged one does not read.
    ASSERT_TRUE(WriteRegistryBinary(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Surfaces", L"Empty", nullptr, 0));
    ASSERT_TRUE(ReadRegistryBinary(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Surfaces", L"Empty", out, 8, size));
    EXPECT_EQ(size, 0u);
    IniTree tree;
    ASSERT_TRUE(ReadIniFile(GetRegistryFile(), tree, 2));
    for (const wchar_t* bad : {L"hex:0g", L"hex:012", L"hex:01;02", L"hex:1"}) {
        SetIniText(tree, L"HKEY_LOCAL_MACHINE\\Software\\Surfaces", L"Bad", bad);
        ASSERT_TRUE(WriteIniFile(GetRegistryFile(), tree, 2));
        size = 99;
        EXPECT_FALSE(ReadRegistryBinary(ZUL_HKEY_LOCAL_MACHINE, L"Software\\Surfaces", L"Bad", out, 8, size)) << bad;
        EXPECT_EQ(size, 99u) << bad;
    }
}
