// Test support of the import/export screens: the framework on the virtual clock, fresh base
// folders, and import formats served by the driver's fake reader plug-in.
#pragma once

#include "baseutil/zul_paths.h"
#include "jx_fake_formats.h"
#include "jx_test_env.h"
#include "zultest/zultext.h"
#include "uikit_test_support.h"
#include "zultest/zultest.h"

namespace xguitest {

// Unique extensions: ".pt1" and ".pt2" are read by the fake reader; ".nop" names a plug-in
// that is not there.
constexpr wchar_t kFirstFormat[] = L"{FA0042A1-0000-4000-8000-000000000011}";
constexpr wchar_t kSecondFormat[] = L"{FA0042A1-0000-4000-8000-000000000002}";
constexpr wchar_t kMissingPluginFormat[] = L"{FA0042A1-0000-4000-8000-000000000003}";

inline void AddFakeFormat(const wchar_t* guidText, const wchar_t* title, const wchar_t* library,
                          const wchar_t* extension) {
    CIEFormatsData* formats = CIEFormatsData::GetInstance();
    if (formats->FindFormatIndexByGUID(guidText) >= 0) return;
    GUID guid{};
    ASSERT_TRUE(IEUtils::ParseGUID(guidText, guid));
    const zul_text::CZulString filter = zul_text::CZulString(title) + L" (*." + extension + L")";
    formats->AddFormat(new CIEFormat(&guid, title, IEFD_IMPORT, library, library, title, extension, filter,
                                     IEUtils::BitOf(IECFG_REGULAR), 0,
                                     IEUtils::BitOf(IEDT_POINTS) | IEUtils::BitOf(IEDT_MULTIPLE), 0, 0, 0));
}

inline void RegisterFakeFormats() {
    IEPluginAllowList::AddForTests(L"jxfakereader");
    IEPluginAllowList::AddForTests(L"jxnosuchreader");
    AddFakeFormat(kFirstFormat, L"Point lines one", L"jxfakereader", L"pt1");
    AddFakeFormat(kSecondFormat, L"Point lines two", L"jxfakereader", L"pt2");
    AddFakeFormat(kMissingPluginFormat, L"No reader", L"jxnosuchreader", L"nop");
}

class ScreenTest : public uitestsupport::UiTest {
protected:
    static void SetUpTestSuite() { RegisterFakeFormats(); }
    void SetUp() override {
        root = zultest::FreshDir();
        zultest::PointBaseFoldersAt(root);
        uitestsupport::UiTest::SetUp();
    }
    zul_text::CZulString writeFile(const std::string& name, const std::string& text) {
        zultest::WriteFileBytes(root / name, text);
        return zultest::W(root / name);
    }
    static std::filesystem::path PictureDir() {
        std::filesystem::path dir = zultest::BinDir().parent_path() / "test-output" / "xchgui";
        std::filesystem::create_directories(dir);
        return dir;
    }

    std::filesystem::path root;
};

} // namespace xguitest
