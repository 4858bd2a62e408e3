#include "corekit/zul_settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "zultest/zultest.h"

using zul_text::CZulString;

namespace {

CZulString PathIn(const std::filesystem::path& dir) { return zul_text::FromUtf8((dir / "VELTRA_Terra.ini").string()); }

zul_util::IniTree ReadBack(const CZulString& path) {
    zul_util::IniTree tree;
    EXPECT_TRUE(zul_util::ReadIniFile(path, tree));
    return tree;
}

std::wstring Value(const zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key) {
    return zul_util::GetIniTextOr(tree, section, key, L"<none>").c_str();
}

} // namespace

TEST(SettingsStore, ProcessStoreLivesInTheSettingsFolder) {
    ISettingsStore* store = GetSettingsStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store, GetSettingsStore());
    CZulString path;
    GetSettingsFilePath(path);
    EXPECT_EQ(static_cast<CSettingsStore*>(store)->GetPath(), path);

    int v = 0;
    EXPECT_FALSE(store->GetInt(2, &v));
    EXPECT_EQ(v, ZUL_SETTING_UNSET_INT);
    EXPECT_TRUE(store->SetInt(2, 1, true));
    EXPECT_EQ(Value(ReadBack(path), L"Settings", L"MenuType"), L"1");
    EXPECT_TRUE(store->Remove(2, true));
}

TEST(SettingsStore, TypedValuesRoundTripThroughTheFile) {
    const CZulString path = PathIn(zultest::FreshDir());
    {
        CSettingsStore store(path);
        int i = 0;
        double d = 0.0;
        CZulString s(L"junk");
        EXPECT_FALSE(store.GetInt(2, &i));
        EXPECT_EQ(i, -1111111111);
        EXPECT_FALSE(store.GetDouble(2044, &d));
        EXPECT_EQ(d, -1111111111.0);
        EXPECT_FALSE(store.GetBool(5, &i));
        EXPECT_EQ(i, 0);
        EXPECT_FALSE(store.GetString(2021, &s));
        EXPECT_TRUE(s.IsEmpty());

        EXPECT_TRUE(store.SetInt(2, 1, true));
        EXPECT_TRUE(store.SetBool(5, 5, false));
        EXPECT_TRUE(store.SetBool(6, -1, false));
        EXPECT_TRUE(store.SetDouble(2044, 0.1, false));
        EXPECT_TRUE(store.SetInt(2046, -7, false));
        EXPECT_TRUE(store.SetString(2048, L"w\u00E4hle", false));
        // Only the flushed value is in the file so far.
        const zul_util::IniTree early = ReadBack(path);
        EXPECT_EQ(Value(early, L"Settings", L"MenuType"), L"1");
        EXPECT_EQ(Value(early, L"Settings", L"BoldFont"), L"<none>");
        EXPECT_TRUE(store.Flush());
    }
    const zul_util::IniTree tree = ReadBack(path);
    EXPECT_EQ(Value(tree, L"Settings", L"BoldFont"), L"5");
    EXPECT_EQ(Value(tree, L"Settings", L"ShowStrings"), L"4294967295");
    EXPECT_EQ(Value(tree, L"Settings", L"LastFirmwareCheck2"), L"0.1");
    EXPECT_EQ(Value(tree, L"Settings", L"MapFontSize"), L"-7");
    EXPECT_EQ(Value(tree, L"DontAsk", L"WiFiDriverSettings"), L"w\u00E4hle");

    CSettingsStore again(path);
    int i = 0;
    double d = 0.0;
    CZulString s;
    EXPECT_TRUE(again.GetBool(5, &i));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(again.GetInt(2046, &i));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(again.GetDouble(2044, &d));
    EXPECT_EQ(d, 0.1);
    EXPECT_TRUE(again.GetString(2048, &s));
    EXPECT_EQ(std::wstring(s.c_str()), L"w\u00E4hle");

    // Removing the last key of a section removes the section.
    EXPECT_TRUE(again.Remove(2048, true));
    EXPECT_EQ(ReadBack(path).count(L"DontAsk"), 0u);
    EXPECT_TRUE(again.Remove(2048, true));
}

TEST(SettingsStore, BadIdsAndValuesFailClearly) {
    const auto dir = zultest::FreshDir();
    zultest::WriteFileBytes(dir / "VELTRA_Terra.ini",
                            "[Settings]\nMenuType=-1111111111\nBoldFont=yes\nShowStrings=2\nStakeIncPtBy=12abc\n"
                            "VerticalUI=\nmenutype=4\n");
    CSettingsStore store(PathIn(dir));
    zul_trace::CLogCapture log;

    for (int id : {0, 2049, -5}) {
        int v = 77;
        double d = 7.5;
        CZulString s(L"keep");
        EXPECT_FALSE(store.GetInt(id, &v));
        EXPECT_FALSE(store.GetBool(id, &v));
        EXPECT_FALSE(store.GetDouble(id, &d));
        EXPECT_FALSE(store.GetString(id, &s));
        EXPECT_EQ(v, 77); // out values untouched
        EXPECT_EQ(d, 7.5);
        EXPECT_EQ(std::wstring(s.c_str()), L"keep");
        EXPECT_FALSE(store.SetInt(id, 1, true));
        EXPECT_FALSE(store.SetBool(id, 1, true));
        EXPECT_FALSE(store.Remove(id, true));
    }
    EXPECT_GE(log.Count(L"SettingsStore"), 21u);

    // Unmapped ids: the default in the out value, false, nothing stored.
    for (int id : {7, 12, 1999, 2009, 2041}) {
        int v = 77;
        EXPECT_FALSE(store.GetInt(id, &v)) << id;
        EXPECT_EQ(v, -1111111111);
        EXPECT_FALSE(store.SetInt(id, 1, true)) << id;
        EXPECT_FALSE(store.SetBool(id, 1, true)) << id;
        EXPECT_FALSE(store.SetString(id, L"x", true)) << id;
        EXPECT_FALSE(store.Remove(id, true)) << id;
    }

    int v = 0;
    EXPECT_FALSE(store.GetInt(2, &v));  // the unset marker itself reads as unset
    EXPECT_FALSE(store.GetBool(5, &v)); // "yes" is no number
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(store.GetBool(6, &v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(store.GetInt(10, &v));
    EXPECT_EQ(v, -1111111111);
    CZulString s;
    EXPECT_FALSE(store.GetString(2021, &s));
}

TEST(SettingsStore, CorruptFileIsKeptAndAFailedWriteIsReported) {
    const auto dir = zultest::FreshDir();
    const std::string corrupt = "[Settings]\nMenuType=1\nthis line has no equals sign\n[Broken\n";
    zultest::WriteFileBytes(dir / "VELTRA_Terra.ini", corrupt);
    {
        zul_trace::CLogCapture log;
        CSettingsStore store(PathIn(dir));
        EXPECT_GE(log.Count(L"did not read cleanly"), 1u);
        int v = 0;
        EXPECT_TRUE(store.GetInt(2, &v)); // well-formed lines still count
        EXPECT_EQ(v, 1);
        EXPECT_TRUE(store.SetInt(10, 3, true));
    }
    EXPECT_EQ(zultest::ReadFileBytes(dir / "VELTRA_Terra.ini.bad"), corrupt);

    // A folder that does not exist: the value stays in memory, the write says false.
    CSettingsStore lost(PathIn(zultest::FreshDir() / "missing"));
    EXPECT_FALSE(lost.SetInt(2, 1, true));
    EXPECT_TRUE(lost.SetInt(2, 1, false));
    int v = 0;
    EXPECT_TRUE(lost.GetInt(2, &v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(lost.Flush());
}
