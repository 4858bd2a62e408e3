#include "corekit/zul_edition.h"

#include <gtest/gtest.h>

#include <string>

#include "baseutil/zul_texts.h"
#include "corekit/zul_wording.h"
#include "win32ce/win32ce.h"

namespace {

using Query = bool (*)();
struct NamedQuery {
    const char* name;
    Query query;
};
const NamedQuery kQueries[] = {
    {"IsNotLayoutGisOrEdition8", IsNotLayoutGisOrEdition8},
    {"IsNotSiteOrLayoutEdition", IsNotSiteOrLayoutEdition},
    {"IsNotLayoutEdition", IsNotLayoutEdition},
    {"IsNotSiteGisOrEdition8", IsNotSiteGisOrEdition8},
    {"IsNotGisOrExchangeEdition", IsNotGisOrExchangeEdition},
    {"IsNotGisEdition", IsNotGisEdition},
    {"IsNotLayoutOrGisEdition", IsNotLayoutOrGisEdition},
    {"IsLayoutEdition", IsLayoutEdition},
    {"IsNotEdition8", IsNotEdition8},
};

} // namespace

// Runs first in its own process state: nothing has set the edition yet.
TEST(Edition, DefaultsBeforeTheHostSetsTheEdition) {
    EXPECT_EQ(GetProductEdition(), 0);
    EXPECT_EQ(GetHostResources(), nullptr);
    for (const auto& q : kQueries) EXPECT_EQ(q.query(), std::string(q.name) != "IsLayoutEdition") << q.name;

    EXPECT_EQ(GetMenuType(), 0);
    EXPECT_EQ(SetMenuType(5), 5);
    EXPECT_EQ(GetMenuType(), 5);
    EXPECT_EQ(ToggleMenuType(), 0);
    EXPECT_EQ(ToggleMenuType(), 1);
    EXPECT_EQ(GetMenuType(), 1);
    SetMenuType(0);

    EXPECT_EQ(std::wstring(GetSecondCopyLockName().c_str()), L"ZUL_SECOND_COPY_LOCK_");
    EXPECT_EQ(std::wstring(GetLoaderSecondCopyLockName().c_str()), L"ZUL_LOADER_SECOND_COPY_LOCK_");
    const auto names = GetStatusAlarmServerWindowNames();
    EXPECT_EQ(std::wstring(names.first.c_str()), L"StatusAlarmServer");
    EXPECT_EQ(std::wstring(names.second.c_str()), L"StatusAlarmServer");
}

TEST(Edition, QueriesAnswerByTheEditionId) {
    // Expected answers per edition, in the order of kQueries.
    struct Row {
        int edition;
        bool answers[9];
    };
    const Row rows[] = {
        {0, {true, true, true, true, true, true, true, false, true}},
        {1, {true, false, true, false, true, true, true, false, true}},
        {2, {false, false, false, true, true, true, false, true, true}},
        {3, {true, true, true, true, false, true, true, false, true}},
        {4, {true, true, true, true, true, true, true, false, true}},
        {5, {true, true, true, true, false, true, true, false, true}},
        {6, {false, true, true, false, false, false, false, false, true}},
        {7, {true, true, true, true, true, true, true, false, true}},
        {8, {false, true, true, false, true, true, true, false, false}},
        {99, {true, true, true, true, true, true, true, false, true}},
    };
    auto* host = reinterpret_cast<IHostResources*>(0x1234);
    for (const auto& r : rows) {
        SetProductEdition(r.edition, host);
        EXPECT_EQ(GetProductEdition(), r.edition);
        for (size_t i = 0; i < std::size(kQueries); ++i)
            EXPECT_EQ(kQueries[i].query(), r.answers[i]) << "edition " << r.edition << " " << kQueries[i].name;
        EXPECT_FALSE(UsesLayerTerminology());
        EXPECT_FALSE(IsDesktopBuild());
        EXPECT_FALSE(UsesPlainLayers());
    }
    EXPECT_EQ(GetHostResources(), host);
    SetProductEdition(0, nullptr);
}

TEST(Edition, TheFirstEditionSetInstallsItsWording) {
    SetProductEdition(6, nullptr);
    EXPECT_EQ(std::wstring(zul_text::Translate(L"Code").c_str()), L"Feature");
    EXPECT_EQ(std::wstring(zul_text::Translate(L"By Code String").c_str()), L"By Feature String");
    // The table stays that of the first edition; the words follow the id.
    SetProductEdition(0, nullptr);
    EXPECT_EQ(std::wstring(zul_text::Translate(L"Code").c_str()), L"Feature");
    EXPECT_EQ(std::wstring(GetCodeTerm(0, false).c_str()), L"Code");
}

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeTopWindow(const wchar_t* className, const wchar_t* title) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    return CreateWindowEx(0, className, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

TEST(StatusAlarmServerWindow, FoundOnlyUnderThePrefixedClassAndItsTitle) {
    EXPECT_EQ(FindStatusAlarmServerWindow(), nullptr);

    // Right title, class without the platform prefix: someone else's window.
    HWND bare = MakeTopWindow(L"StatusAlarmServer", L"StatusAlarmServer");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(FindStatusAlarmServerWindow(), nullptr);

    HWND wrongTitle = MakeTopWindow(L"WCE_StatusAlarmServer", L"Other");
    ASSERT_NE(wrongTitle, nullptr);
    EXPECT_EQ(FindStatusAlarmServerWindow(), nullptr);

    HWND server = CreateWindowEx(0, L"WCE_StatusAlarmServer", L"StatusAlarmServer", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(FindStatusAlarmServerWindow(), server);

    DestroyWindow(server);
    EXPECT_EQ(FindStatusAlarmServerWindow(), nullptr);
    DestroyWindow(wrongTitle);
    DestroyWindow(bare);
}
