#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "baseutil/zul_process.h"
#include "zultest/zultest.h"

using zul_text::CZulString;

namespace {

// Runs tools/start.sh of the source tree on this build with the environment changed as
// given (an empty optional removes a variable); its exit code and standard output.
class StartScript : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = zultest::FreshDir();
        Set("BUILD_DIR", zultest::BinDir().parent_path().string());
    }
    void TearDown() override {
        for (const auto& [name, value] : m_kept) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, std::optional<std::string> value) {
        if (!m_kept.count(name)) {
            const char* old = std::getenv(name.c_str());
            m_kept[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
    int Run(std::string& out) {
        const std::filesystem::path output = m_dir / "out.txt";
        const std::string script = (zultest::SourceDir() / "tools" / "start.sh").string();
        int code = -1;
        zul_util::RunProcess(zul_util::TRunOptions{}, L"/bin/sh",
                             std::vector<CZulString>{L"-c", L"exec bash \"$0\" > \"$1\" 2>&1",
                                                     zul_text::FromUtf8(script), zul_text::FromUtf8(output.string())},
                             &code);
        out = zultest::ReadFileBytes(output);
        return code;
    }
    std::filesystem::path m_dir;
    std::map<std::string, std::optional<std::string>> m_kept;
};

TEST_F(StartScript, WithoutADisplayItSaysHowToGetAPicture) {
    Set("DISPLAY", std::nullopt);
    Set("ZUL_SCREENSHOT", std::nullopt);
    std::string out;
    EXPECT_EQ(Run(out), 0);
    EXPECT_NE(out.find("No display was found"), std::string::npos) << out;
    EXPECT_NE(out.find("ZUL_SCREENSHOT=/tmp/veltra-menu.png bash tools/run.sh"), std::string::npos) << out;
}

TEST_F(StartScript, ThePictureShowsTheIconMenuAndTheProgramEndsNormally) {
    const std::filesystem::path picture = m_dir / "menu.png";
    Set("ZUL_SCREENSHOT", picture.string());
    std::string out;
    EXPECT_EQ(Run(out), 0) << out;
    const std::string bytes = zultest::ReadFileBytes(picture);
    ASSERT_GT(bytes.size(), 8u) << out;
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST_F(StartScript, WithADisplayTheProgramAsksForItsWindow) {
    // A display that nobody serves: the program asks for its window and says that it stays
    // headless; the picture request ends it here.
    Set("DISPLAY", ":97");
    Set("ZUL_X11_SCREEN", std::nullopt);
    Set("ZUL_LOG_STDERR", "1");
    Set("ZUL_SCREENSHOT", (m_dir / "menu.png").string());
    std::string out;
    EXPECT_EQ(Run(out), 0) << out;
    EXPECT_NE(out.find("WceShowScreenWindow: no X11 display: staying headless"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "menu.png"));
}

} // namespace
