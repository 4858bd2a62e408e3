#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DrevikMenu/MenuCatalogue.h"
#include "DrevikMenu/XmlMenu.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_string.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {

fs::path TempDir() {
    fs::path d = fs::temp_directory_path() / ("xmlmenu-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

CZulString W(const fs::path& p) { return zul_text::FromUtf8(p.string()); }

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string ReadText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string MenuFile(const std::string& version, const std::string& mainId, const std::string& children) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n<menu_version>" + version +
           "</menu_version>\r\n<menu name=\"Main\" id=\"" + mainId + "\" state=\"enabled\">\r\n" + children +
           "</menu>\r\n</root>\r\n";
}

std::string Item(const std::string& name, const std::string& ids, const std::string& state = "enabled") {
    return "<menu_item name=\"" + name + "\" " + ids + " state=\"" + state +
           "\">\r\n<platforms>\r\n<platform id=\"controller\"/>\r\n</platforms>\r\n</menu_item>\r\n";
}

TEST(MenuCatalogue, KeysCommandsAndBitmaps) {
    EXPECT_EQ(FindCatalogueIndex(L"menu_job"), 0);
    EXPECT_EQ(FindCatalogueIndex(L"nimbrl_job"), 160);
    for (const wchar_t* k : {L"", L"Menu_job", L"no_such_key"})
        EXPECT_EQ(FindCatalogueIndex(k), kCatalogueDummyItem) << k;
    EXPECT_EQ(GetCatalogueCommand(FindCatalogueIndex(L"config_menus")), 34519);
    EXPECT_EQ(GetCatalogueCommand(kCatalogueDummyItem), 0);
    for (int i = 0; i < kCatalogueSize; ++i)
        if (GetCatalogueKey(i).str().rfind(L"menu_", 0) == 0) {
            EXPECT_EQ(GetCatalogueCommand(i), 0) << i;
        }
    const int job = FindCatalogueIndex(L"menu_job");
    const int vga = GetCatalogueBitmapFor(job, 0);
    EXPECT_EQ(GetCatalogueBitmapFor(job, 3), vga);
    EXPECT_NE(GetCatalogueBitmapFor(job, 2), vga);
    EXPECT_NE(GetCatalogueBitmapFor(job, 1), vga);
    // Rows that show one picture share it.
    EXPECT_EQ(GetCatalogueBitmapFor(FindCatalogueIndex(L"job_edit"), 0),
              GetCatalogueBitmapFor(FindCatalogueIndex(L"job_save_as"), 0));
    EXPECT_EQ(GetCatalogueKey(200), CZulString());
}

TEST(XmlMenuFile, UnknownKeyVersionAndSingleIdRoundTrip) {
    const fs::path dir = TempDir();
    WriteText(dir / "in.xml",
              MenuFile("7", "menu_main",
                       Item("Odd", "id=\"no_such_entry\"") + Item("Both", "id_vez=\"job_open\" id_ts=\"job_open\"") +
                           Item("Ts only", "id_ts=\"job_new\"") + Item("Override", "id=\"job_info\" id_vez=\"chat\"")));
    XmlMenuFile file;
    ASSERT_TRUE(file.Load(W(dir / "in.xml")));
    XmlMenu& root = file.GetRoot();
    ASSERT_EQ(root.GetChildCount(), 4);
    EXPECT_EQ(root.GetChild(0)->GetId(0), kCatalogueDummyItem);
    EXPECT_EQ(root.GetChild(3)->GetId(0), FindCatalogueIndex(L"chat"));
    EXPECT_EQ(root.GetChild(3)->GetId(1), FindCatalogueIndex(L"job_info"));
    EXPECT_EQ(file.GetVersion(), 7);

    const CZulString out = W(dir / "out.xml");
    ASSERT_TRUE(file.SaveAs(out));
    const std::string text = ReadText(dir / "out.xml");
    EXPECT_NE(text.find("<menu_version>7</menu_version>"), std::string::npos);
    EXPECT_NE(text.find("id=\"dummy_item\""), std::string::npos);
    EXPECT_NE(text.find("name=\"Both\" id=\"job_open\" state"), std::string::npos);
    EXPECT_EQ(text.find("id_vez=\"job_open\""), std::string::npos);
    EXPECT_NE(text.find("name=\"Ts only\" id_ts=\"job_new\" state"), std::string::npos);

    // Read back: the same tree, written the same way.
    XmlMenuFile again;
    ASSERT_TRUE(again.Load(out));
    ASSERT_EQ(again.GetRoot().GetChildCount(), 4);
    EXPECT_EQ(again.GetRoot().GetChild(1)->GetId(0), again.GetRoot().GetChild(1)->GetId(1));
    ASSERT_TRUE(again.SaveAs(W(dir / "out2.xml")));
    EXPECT_EQ(ReadText(dir / "out2.xml"), text);
}

TEST(XmlMenuFile, VersionZeroOrNegativeKeepsOne) {
    const fs::path dir = TempDir();
    for (const char* v : {"0", "-3"}) {
        WriteText(dir / "v.xml", MenuFile(v, "menu_main", Item("A", "id=\"chat\"")));
        XmlMenuFile file;
        ASSERT_TRUE(file.Load(W(dir / "v.xml")));
        EXPECT_EQ(file.GetVersion(), 1) << v;
    }
}

TEST(XmlMenuFile, FailedLoadKeepsThePreviousMenu) {
    const fs::path dir = TempDir();
    WriteText(dir / "good.xml", MenuFile("1", "menu_main", Item("A", "id=\"chat\"") + Item("B", "id=\"timecard\"")));
    WriteText(dir / "nomain.xml", MenuFile("1", "menu_other", Item("C", "id=\"rss_news\"")));
    WriteText(dir / "broken.xml", "<root><menu id=\"menu_main\"");
    XmlMenuFile file;
    ASSERT_TRUE(file.Load(W(dir / "good.xml")));
    XmlMenuNode* first = file.GetRoot().GetChild(0);
    for (const char* bad : {"nomain.xml", "broken.xml", "missing.xml"}) {
        EXPECT_FALSE(file.Load(W(dir / bad))) << bad;
        ASSERT_EQ(file.GetRoot().GetChildCount(), 2) << bad;
        // The very same node objects: nothing that points at them dangles.
        EXPECT_EQ(file.GetRoot().GetChild(0), first) << bad;
        EXPECT_EQ(file.GetPath(), W(dir / "good.xml")) << bad;
    }
}

TEST(XmlMenuFile, FailedSaveKeepsFlagAndOldFile) {
    const fs::path dir = TempDir();
    WriteText(dir / "good.xml", MenuFile("1", "menu_main", Item("A", "id=\"chat\"")));
    XmlMenuFile file;
    ASSERT_TRUE(file.Load(W(dir / "good.xml")));
    file.SetModified();
    // The user's folder is not writable here: a file stands where the folder should be.
    const CZulString user = GetUserMenuPath();
    const fs::path userPath(zul_text::ToUtf8(user).str());
    fs::remove_all(userPath);
    fs::create_directories(userPath); // a folder where the file should be: the write fails
    EXPECT_FALSE(file.SaveIfModified());
    EXPECT_TRUE(file.IsModified());
    fs::remove_all(userPath);
    EXPECT_TRUE(file.SaveIfModified());
    EXPECT_FALSE(file.IsModified());
    EXPECT_TRUE(fs::exists(userPath));
    // A failing save over an existing file leaves that file whole.
    const std::string before = ReadText(userPath);
    file.GetRoot().SetTranslated(L"changed");
    // The write is cut off after the temporary file is complete, before it replaces the old one.
    zul_util::SetAtomicWriteHook([](const CZulString&) { return false; });
    const bool wrote = file.Save();
    zul_util::SetAtomicWriteHook(nullptr);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(ReadText(userPath), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(userPath.parent_path()), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST(XmlMenuFile, MoveIntoOwnSubtreeIsRefused) {
    const fs::path dir = TempDir();
    WriteText(
        dir / "tree.xml",
        MenuFile("1", "menu_main",
                 "<menu name=\"Cogo\" id=\"menu_cogo\" state=\"enabled\">\r\n<menu name=\"Area\" id=\"menu_cogo_area\" "
                 "state=\"enabled\">\r\n" +
                     Item("Pts", "id=\"cogo_area_by_pts\"") + "</menu>\r\n</menu>\r\n" + Item("Chat", "id=\"chat\"")));
    XmlMenuFile file;
    ASSERT_TRUE(file.Load(W(dir / "tree.xml")));
    XmlMenuNode* cogo = file.GetRoot().GetChild(0);
    XmlMenuNode* area = cogo->GetChild(0);
    XmlMenuNode* pts = area->GetChild(0);
    EXPECT_FALSE(MoveNode(file, cogo, pts));
    EXPECT_FALSE(file.IsModified());
    XmlMenuNode* chat = file.GetRoot().GetChild(1);
    EXPECT_TRUE(MoveNode(file, chat, pts));
    EXPECT_EQ(area->GetChildCount(), 2);
    EXPECT_EQ(area->GetChild(0), chat);
    EXPECT_TRUE(file.IsModified());
}

} // namespace
