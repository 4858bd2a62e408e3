#include <gtest/gtest.h>

#include <filesystem>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "xchglib/ieDefinitions/IERunObjects.h"
#include "xchglib/ieUtils/IEFileUtils.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;

namespace {

class AskedQuestion : public IIEOverwriteQuestion {
public:
    AskedQuestion(int answer, CZulString& asked) : m_answer(answer), m_asked(asked) {}
    IIEOverwriteQuestion* clone() const override { return new AskedQuestion(m_answer, m_asked); }
    int ask(void*, const CZulString& question) const override {
        m_asked = question;
        return m_answer;
    }

private:
    int m_answer;
    CZulString& m_asked;
};

} // namespace

TEST(IEFileUtils, OutputPaths) {
    struct Case {
        const wchar_t* base;
        bool folder;
        const wchar_t* path;
    } cases[] = {
        {L"/data/out", true, L"/data/out\\a"},
        {L"/data/out\\", true, L"/data/out\\a"},
        {L"/data/out/", true, L"/data/out/a"},
        {L"/data/out/file.txt", false, L"/data/out/a"},
        {L"file.txt", false, L"a"},
    };
    for (const auto& c : cases) {
        CZulString out;
        EXPECT_EQ(IEUtils::MakeOutputPath(out, c.base, L"a", c.folder), CZulString(c.path)) << c.base;
    }
}

TEST(IEFileUtils, OverwriteQuestion) {
    const fs::path dir = zultest::FreshDir();
    const CZulString missing = zultest::W(dir / "missing.txt");
    const CZulString present = zultest::W(dir / "present.txt");
    zultest::WriteFileBytes(dir / "present.txt", "x");

    CZulString asked;
    const AskedQuestion yes(6, asked), no(7, asked);
    EXPECT_TRUE(IEUtils::ConfirmOverwrite(missing, &no, nullptr));
    EXPECT_TRUE(asked.IsEmpty());
    EXPECT_TRUE(IEUtils::ConfirmOverwrite(present, &yes, nullptr));
    EXPECT_FALSE(asked.IsEmpty());
    EXPECT_FALSE(IEUtils::ConfirmOverwrite(present, &no, nullptr));

    // Without a question object the message service asks.
    std::wstring text;
    zul_util::SetMessageAnswerProvider([&](zul_util::EMessageKind, const wchar_t* t, unsigned) {
        text = t;
        return 6;
    });
    EXPECT_TRUE(IEUtils::ConfirmOverwrite(present, nullptr, nullptr));
    zul_util::SetMessageAnswerProvider(nullptr);
    EXPECT_EQ(text.rfind(L"File ", 0), 0u);
    EXPECT_NE(text.find(L"present.txt already exists. Overwrite?"), std::wstring::npos);
    EXPECT_FALSE(IEUtils::ConfirmOverwrite(present, nullptr, nullptr));
}

TEST(IEFileUtils, AssistFolderAndWideText) {
    CZulString folder;
    EXPECT_EQ(IEUtils::GetAssistFolder(folder), zul_util::GetExeDir() + L"/zuldata/ie_assist");
    IEUtils::SetAssistFolder(L"/data/ie_assist");
    EXPECT_EQ(IEUtils::GetAssistFolder(folder), CZulString(L"/data/ie_assist"));
    IEUtils::SetAssistFolder(L"");

    const fs::path dir = zultest::FreshDir();
    zul_util::CZulFile file;
    EXPECT_FALSE(IEUtils::WriteWideText(file, L"x"));
    ASSERT_TRUE(file.Create(zultest::W(dir / "w.txt")));
    EXPECT_TRUE(IEUtils::WriteWideText(file, L"A\x00E9\U0001F600"));
    file.Close();
    EXPECT_EQ(zultest::ReadFileBytes(dir / "w.txt"), std::string("A\0\xE9\0\x3D\xD8\x00\xDE", 8));
}
