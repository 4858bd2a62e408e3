#include "corekit/zul_edition.h"

#include <gtest/gtest.h>

#include <string>

#include "baseutil/zul_texts.h"

namespace {

using Query = bool (*)();
struct NamedQuery { const char* name; Query query; };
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
    for (const auto& q : kQueries)
        EXPECT_EQ(q.query(), std::string(q.name) != "IsLayoutEdition") << q.name;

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
    struct Row { int edition; bool answers[9]; };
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

TEST(Edition, NoEditionWordingIsInstalledYet) {
    SetProductEdition(6, nullptr);
    EXPECT_EQ(std::wstring(zul_text::Translate(L"Code").c_str()), L"Code");
    EXPECT_EQ(std::wstring(zul_text::Translate(L"By Code String").c_str()), L"By Code String");
    SetProductEdition(0, nullptr);
}
