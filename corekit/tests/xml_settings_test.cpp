#include "corekit/zul_xml_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "baseutil/zul_file.h"
#include "corekit/zul_folders.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
namespace fs = std::filesystem;

namespace {

CZulString Wide(const fs::path& p) { return zul_text::FromUtf8(p.string()); }

fs::path FreshFile() { return zultest::FreshDir() / "settings.xml"; }

const std::string kHeader = "<?xml version=\"1.0\"?>\r\n";

std::string WrapRoot(const std::string& body) { return kHeader + "<zul_config>\r\n" + body + "</zul_config>\r\n"; }

} // namespace

TEST(XmlSettings, FileFormatOfEachType) {
    const fs::path file = FreshFile();
    {
        CXmlSettingsStore store(Wide(file));
        CConfigGroup* g = store.GetGroup(L"Stake");
        g->SetDouble(L"Height", 2.5);
        g->SetInt(L"Mode", -7);
        g->SetBool(L"On", true);
        g->SetString(L"Name", L"a<b & \"c\"");
        g->GetInt(L"Unset", 5); // typed by the getter, never given a value: not written
        g->GetGroup(L"Sub")->SetBool(L"Off", false);
    }
    EXPECT_EQ(zultest::ReadFileBytes(file),
              WrapRoot("<group name=\"Stake\">\r\n"
                       "<value name=\"Height\" type=\"dbl\">2.500000</value>\r\n"
                       "<value name=\"Mode\" type=\"int\">-7</value>\r\n"
                       "<value name=\"On\" type=\"bool\">1</value>\r\n"
                       "<value name=\"Name\" type=\"str\">a&lt;b &amp; &quot;c&quot;</value>\r\n"
                       "<group name=\"Sub\">\r\n"
                       "<value name=\"Off\" type=\"bool\">0</value>\r\n"
                       "</group>\r\n"
                       "</group>\r\n"));

    CXmlSettingsStore again(Wide(file));
    CConfigGroup* g = again.GetGroup(L"Stake");
    EXPECT_DOUBLE_EQ(g->GetDouble(L"Height", 0.0), 2.5);
    EXPECT_EQ(g->GetInt(L"Mode", 0), -7);
    EXPECT_TRUE(g->GetBool(L"On", false));
    CZulString name;
    EXPECT_EQ(g->GetString(name, L"Name"), L"a<b & \"c\"");
    EXPECT_EQ(g->GetInt(L"Unset", 5), 5);
    EXPECT_FALSE(g->GetGroup(L"Sub")->GetBool(L"Off", true));
    EXPECT_FALSE(again.IsModified());
}

TEST(XmlSettings, TextsRoundTripWhole) {
    const fs::path file = FreshFile();
    const wchar_t* texts[] = {L"a;b", L"<&>", L"  spaced  ", L"line\r\nbreak\rand\ttab", L"\u00e9\u4e2d\U0001F600",
                              L""};
    {
        CXmlSettingsStore store(Wide(file));
        int i = 0;
        for (const wchar_t* t : texts) store.GetGroup(L"T")->GetEntry(L"v", i++)->SetString(t);
        store.GetGroup(L"name with \"quotes\" & <tags>\t")->SetInt(L"x", 1);
    }
    CXmlSettingsStore store(Wide(file));
    int i = 0;
    for (const wchar_t* t : texts) {
        CZulString got(L"junk");
        CConfigEntry* e = store.GetGroup(L"T")->GetEntry(L"v", i++);
        EXPECT_TRUE(e->HasValue());
        EXPECT_EQ(std::wstring(e->GetString(got).c_str()), t);
    }
    EXPECT_EQ(store.GetGroupCount(), 2u);
    EXPECT_EQ(store.GetGroupAt(1)->GetName(), L"name with \"quotes\" & <tags>\t");
}

TEST(XmlSettings, ReadingValuesByType) {
    struct Case {
        const char* type;
        const char* text;
        int asInt;
        double asDouble;
        bool asBool;
        bool present;
    };
    const Case cases[] = {
        {"int", "12abc", 12, 0, false, true},
        {"int", "  -4", -4, 0, false, true},
        {"int", "", 0, 0, false, true},
        {"int", "x1", 0, 0, false, true},
        {"dbl", " 1.5e3xyz", 0, 1500.0, false, true},
        {"dbl", "-.25", 0, -0.25, false, true},
        {"dbl", "1e", 0, 1.0, false, true},
        {"dbl", "abc", 0, 0.0, false, true},
        {"bool", "1", 0, 0, true, true},
        {"bool", "0", 0, 0, false, true},
        {"bool", "", 0, 0, false, true},
        {"bool", "yes", 0, 0, false, true},
        {"bool", "12", 0, 0, true, true},
        {"long", "5", 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        const fs::path file = FreshFile();
        zultest::WriteFileBytes(file, WrapRoot(std::string("<group name=\"g\"><value name=\"v\" type=\"") + c.type +
                                               "\">" + c.text + "</value></group>"));
        CXmlSettingsStore store(Wide(file));
        CConfigGroup* g = store.GetGroup(L"g");
        EXPECT_EQ(g->GetEntryCount(), c.present ? 1u : 0u);
        if (!c.present) continue;
        CConfigEntry* e = g->GetEntryAt(0);
        const std::string type = c.type;
        if (type == "int") {
            EXPECT_EQ(e->GetInt(99), c.asInt);
        } else if (type == "dbl") {
            EXPECT_DOUBLE_EQ(e->GetDouble(99.0), c.asDouble);
        } else {
            EXPECT_EQ(e->GetBool(!c.asBool), c.asBool);
        }
    }
}

TEST(XmlSettings, UnknownTypeIsDroppedAndMissingAfterTheNextSave) {
    const fs::path file = FreshFile();
    zultest::WriteFileBytes(file, WrapRoot("<group name=\"g\"><value name=\"big\" type=\"long\">5</value>"
                                           "<value name=\"keep\" type=\"int\">3</value></group>"));
    {
        CXmlSettingsStore store(Wide(file));
        store.GetGroup(L"g")->SetInt(L"new", 1);
    }
    EXPECT_EQ(zultest::ReadFileBytes(file), WrapRoot("<group name=\"g\">\r\n"
                                                     "<value name=\"keep\" type=\"int\">3</value>\r\n"
                                                     "<value name=\"new\" type=\"int\">1</value>\r\n"
                                                     "</group>\r\n"));
}

TEST(XmlSettings, WhatTheReaderSkips) {
    const fs::path file = FreshFile();
    zultest::WriteFileBytes(
        file, WrapRoot("<value name=\"loose\" type=\"int\">1</value>"
                       "<group name=\"a\">text<value name=\"noType\">1</value><value type=\"int\">2</value>"
                       "<other><value name=\"hidden\" type=\"int\">3</value></other>"
                       "<group name=\"\"><value name=\"nameless\" type=\"int\">4</value></group>"
                       "<group name=\"b\"><group name=\"c\"><value name=\"deep\" type=\"str\">x</value></group>"
                       "<group name=\"d\"/></group>"
                       "<value name=\"last\" type=\"int\">5</value></group>"));
    CXmlSettingsStore store(Wide(file));
    ASSERT_EQ(store.GetGroupCount(), 1u);
    CConfigGroup* a = store.GetGroupAt(0);
    ASSERT_EQ(a->GetEntryCount(), 1u);
    EXPECT_EQ(a->GetEntryAt(0)->GetName(), L"last");
    ASSERT_EQ(a->GetGroupCount(), 1u);
    CConfigGroup* b = a->GetGroupAt(0);
    EXPECT_EQ(b->GetName(), L"b");
    ASSERT_EQ(b->GetGroupCount(), 2u);
    EXPECT_EQ(b->GetGroupAt(0)->GetName(), L"c");
    EXPECT_EQ(b->GetGroupAt(1)->GetName(), L"d");
    CZulString deep;
    EXPECT_EQ(b->GetGroupAt(0)->GetString(deep, L"deep"), L"x");
    EXPECT_FALSE(store.IsModified());
}

TEST(XmlSettings, AStoreOnlyReadIsNotWrittenBack) {
    const fs::path file = FreshFile();
    const std::string original = WrapRoot("<group   name=\"g\" ><value name=\"v\" type=\"int\">7</value></group>");
    zultest::WriteFileBytes(file, original);
    {
        CXmlSettingsStore store(Wide(file));
        EXPECT_EQ(store.GetGroup(L"g")->GetInt(L"v", 0), 7);
        store.GetGroup(L"g")->SetInt(L"v", 7); // the same value changes nothing
        EXPECT_EQ(store.GetGroup(L"g")->GetInt(L"missing", 3), 3);
        store.GetGroup(L"new group"); // made in memory only
    }
    EXPECT_EQ(zultest::ReadFileBytes(file), original);
}

TEST(XmlSettings, AnEmptyStoreWritesTheDeclarationAndAnEmptyRoot) {
    const fs::path file = FreshFile();
    CXmlSettingsStore store(Wide(file));
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(zultest::ReadFileBytes(file), kHeader + "<zul_config>\r\n</zul_config>\r\n");
}

TEST(XmlSettings, MissingFileGivesDefaultsAndTheFirstChangeCreatesIt) {
    const fs::path file = FreshFile();
    {
        CXmlSettingsStore store(Wide(file));
        EXPECT_EQ(store.GetGroup(L"g")->GetInt(L"v", 4), 4);
        EXPECT_FALSE(fs::exists(file));
        store.GetGroup(L"g")->SetInt(L"v", 5);
        EXPECT_TRUE(store.IsModified());
        store.Flush();
        EXPECT_FALSE(store.IsModified());
        EXPECT_TRUE(fs::exists(file));
    }
    CXmlSettingsStore copy(Wide(file));
    EXPECT_EQ(copy.GetGroup(L"g")->GetInt(L"v", 0), 5);
}

TEST(XmlSettings, AFailedWriteKeepsTheOldFile) {
    const fs::path file = FreshFile();
    const std::string original =
        WrapRoot("<group name=\"g\">\r\n<value name=\"v\" type=\"int\">1</value>\r\n</group>\r\n");
    zultest::WriteFileBytes(file, original);
    zul_util::SetAtomicWriteHook([](const CZulString&) { return false; });
    {
        CXmlSettingsStore store(Wide(file));
        store.GetGroup(L"g")->SetInt(L"v", 2);
        EXPECT_FALSE(store.Save());
    }
    zul_util::SetAtomicWriteHook(nullptr);
    EXPECT_EQ(zultest::ReadFileBytes(file), original);
    // Nothing is left beside it.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(XmlSettings, CopiesAndAssignment) {
    const fs::path file = FreshFile();
    auto first = std::make_unique<CXmlSettingsStore>(Wide(file));
    first->GetGroup(L"g")->SetInt(L"v", 1);
    // A copy has data of its own, read from the file (nothing saved yet).
    CXmlSettingsStore copy(*first);
    EXPECT_EQ(copy.GetPath(), first->GetPath());
    EXPECT_EQ(copy.GetGroup(L"g")->GetInt(L"v", 0), 0);
    first.reset();
    // Assignment flushes the copy (unchanged: nothing written) and shares the file's data.
    CXmlSettingsStore other(Wide(FreshFile()));
    other.GetGroup(L"h")->SetInt(L"w", 2);
    other = CXmlSettingsStore(Wide(file));
    EXPECT_EQ(other.GetGroup(L"g")->GetInt(L"v", 0), 1);
}

TEST(XmlSettings, SharedDataIsSavedByTheLastStore) {
    const fs::path file = FreshFile();
    auto first = std::make_unique<CXmlSettingsStore>(Wide(file));
    auto second = std::make_unique<CXmlSettingsStore>(Wide(FreshFile()));
    *second = *first;
    second->GetGroup(L"g")->SetInt(L"v", 9);
    second->Flush(); // still shared: not yet
    EXPECT_FALSE(fs::exists(file));
    first.reset();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(second->IsModified());
    second.reset();
    CXmlSettingsStore again(Wide(file));
    EXPECT_EQ(again.GetGroup(L"g")->GetInt(L"v", 0), 9);
}

TEST(XmlSettings, StakeoutSettingsLiveInTheSettingsFolder) {
    CXmlSettingsStore store;
    CZulString folder;
    EXPECT_EQ(store.GetPath(), GetFieldSettingsFolder(folder) + L"/StakeoutSettings.xml");
}
