// Shared helpers of the jobexchange tests: fresh base folders per test and file texts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_paths.h"
#include "corekit/zul_folders.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace zul_text {
inline void PrintTo(const CZulString& s, std::ostream* os) {
    const std::wstring w(s.c_str());
    *os << '"' << std::string(w.begin(), w.end()) << '"';
}
} // namespace zul_text

// Every test gets its own program data, documents and default-files folders.
class FreshFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = zultest::FreshDir();
        zultest::PointBaseFoldersAt(root);
    }
    static zul_text::CZulString SettingsPath() {
        zul_text::CZulString path;
        return GetIESettingsIniPath(path);
    }
    static zul_util::IniTree ReadSettings() {
        zul_util::IniTree tree;
        EXPECT_TRUE(zul_util::ReadIniFile(SettingsPath(), tree));
        return tree;
    }
    static zul_text::CZulString Value(const zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key) {
        return zul_util::GetIniTextOr(tree, section, key, L"<missing>");
    }
    static void WriteSettings(const zul_util::IniTree& tree) {
        zul_text::CZulString folder;
        zul_util::CreateDirectory(GetFileSettingsFolder(folder));
        ASSERT_TRUE(zul_util::WriteIniFile(SettingsPath(), tree));
    }

    std::filesystem::path root;
};
