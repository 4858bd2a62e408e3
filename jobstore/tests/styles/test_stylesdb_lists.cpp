// Style lists on a combo box and a report list view: which stored styles each edition offers,
// the kind column, and what a second fill does with and without clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "mfcce/mfc_commctrl.h"
#include "mfcce/mfc_dialog.h"
#include "styles/styles_test_env.h"

namespace {

using zul_text::CZulString;

struct TEntry {
    std::wstring name;
    std::wstring kind; // list view column 1
    bool operator==(const TEntry&) const = default;
};
void PrintTo(const TEntry& e, std::ostream* os) {
    *os << zul_text::ToUtf8(CZulString(e.name.c_str())).str() << "|"
        << zul_text::ToUtf8(CZulString(e.kind.c_str())).str();
}

class StyleLists : public styles_test::StyleEnvTest {
protected:
    void SetUp() override {
        StyleEnvTest::SetUp();
        MfcRegisterControlClasses();
        parent = CreateWindowEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 200, nullptr, nullptr, nullptr, nullptr);
        combo = CreateWindowEx(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 100, parent, nullptr,
                               nullptr, nullptr);
        list = CreateWindowEx(0, WC_LISTVIEW, L"", WS_CHILD | LVS_REPORT, 0, 100, 200, 100, parent, nullptr, nullptr,
                              nullptr);
        ASSERT_TRUE(parent && combo && list);
        for (int c = 0; c < 2; ++c) {
            LVCOLUMN col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.cx = 100;
            col.pszText = const_cast<LPWSTR>(c == 0 ? L"Name" : L"Type");
            SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
    }
    void TearDown() override {
        if (parent) DestroyWindow(parent);
        db.reset();
        CDezDbxStyles::releaseInstance();
        StyleEnvTest::TearDown();
    }
    // A styles file with only the styles a case adds (the defaults of every kind removed).
    void openEmpty(int edition) {
        setEnv(edition, styles_test::Controller::Plain);
        db = std::make_unique<CDezDbxStyles>();
        CZulString path;
        ASSERT_TRUE(db->openDatabase(GetStylesFilePath(path)));
        std::vector<int> ids;
        for (bool more = db->moveFirst(); more; more = db->moveNext()) {
            int type = STYLE_NONE;
            if (db->getStyleType(type) &&
                (type <= STYLE_OPTICAL || (type >= STYLE_STAKE_POINT && type <= STYLE_STAKE_SURFACE)))
                ids.push_back(db->getId());
        }
        for (int id : ids) ASSERT_TRUE(db->deleteStyle(id));
    }
    int addGnss(const wchar_t* name, int kind, int model = 1026) {
        VezSurveyStylePara s;
        s.name = name;
        s.kind = kind;
        s.roverReceiver.receiverModel = static_cast<zul_df::EReceiverModel>(model);
        const int id = db->addStyle(s);
        EXPECT_GT(id, 0) << name;
        return id;
    }
    int addOptical(const wchar_t* name, int kind) {
        TsSurveyStylePara s;
        s.name = name;
        s.kind = kind;
        const int id = db->addStyle(s);
        EXPECT_GT(id, 0);
        return id;
    }
    std::vector<std::wstring> comboNames() {
        std::vector<std::wstring> out;
        const int n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t buf[128] = {};
            SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
            out.emplace_back(buf);
        }
        return out;
    }
    std::vector<TEntry> listEntries() {
        std::vector<TEntry> out;
        const int n = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            TEntry e;
            for (int sub = 0; sub < 2; ++sub) {
                wchar_t buf[128] = {};
                LVITEM it{};
                it.iSubItem = sub;
                it.pszText = buf;
                it.cchTextMax = 128;
                SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
                (sub == 0 ? e.name : e.kind) = buf;
            }
            out.push_back(e);
        }
        return out;
    }
    LPARAM listData(int i) {
        LVITEM it{};
        it.mask = LVIF_PARAM;
        it.iItem = i;
        SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
        return it.lParam;
    }

    std::unique_ptr<CDezDbxStyles> db;
    HWND parent = nullptr, combo = nullptr, list = nullptr;
};

TEST_F(StyleLists, GnssStylesOfKindsWithoutCaptionAreNeverListed) {
    ASSERT_NO_FATAL_FAILURE(openEmpty(0));
    std::vector<int> ids;
    for (int kind = 0; kind <= 10; ++kind) ids.push_back(addGnss((L"K" + std::to_wstring(kind)).c_str(), kind));
    zul_trace::CLogCapture log;
    db->fillStyleLists(combo, list, StyleListFilter{STYLE_GNSS, false});
    EXPECT_EQ(comboNames(), (std::vector<std::wstring>{L"K0", L"K2", L"K3", L"K4", L"K5", L"K6", L"K10"}));
    EXPECT_EQ(listEntries(), (std::vector<TEntry>{{L"K0", L"RTK"},
                                                  {L"K2", L"Real Time DGPS/NMEA"},
                                                  {L"K3", L"PP DGPS"},
                                                  {L"K4", L"PP Static"},
                                                  {L"K5", L"PP Kinematic"},
                                                  {L"K6", L"Network RTK"},
                                                  {L"K10", L"Network DGPS"}}));
    // Item data is the row key, in the combo box and in the list view alike.
    const int listed[] = {0, 2, 3, 4, 5, 6, 10};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0), ids[static_cast<size_t>(listed[i])]);
        EXPECT_EQ(listData(i), ids[static_cast<size_t>(listed[i])]);
    }
}

TEST_F(StyleLists, SecondFillAppendsUnlessStakeConfigurationsAskForClearing) {
    ASSERT_NO_FATAL_FAILURE(openEmpty(0));
    addGnss(L"Rover A", 0);
    addGnss(L"Rover B", 6);
    StakeReportConfig point = StakeReportConfig::ForStyleType(STYLE_STAKE_POINT);
    point.name = L"Point report";
    ASSERT_GT(db->addStyle(point), 0);
    StakeReportConfig line = StakeReportConfig::ForStyleType(STYLE_STAKE_LINE_ARC);
    line.name = L"Line report";
    ASSERT_GT(db->addStyle(line), 0);

    db->fillStyleLists(combo, list, StyleListFilter{STYLE_GNSS, false});
    db->fillStyleLists(combo, list, StyleListFilter{STYLE_GNSS, true}); // no clearing for GNSS styles
    EXPECT_EQ(comboNames(), (std::vector<std::wstring>{L"Rover A", L"Rover B", L"Rover A", L"Rover B"}));
    EXPECT_EQ(listEntries().size(), 4u);

    for (int pass = 0; pass < 2; ++pass) db->fillStyleLists(combo, list, StyleListFilter{STYLE_STAKE_POINT, true});
    EXPECT_EQ(comboNames(), (std::vector<std::wstring>{L"Point report"}));
    EXPECT_EQ(listEntries(), (std::vector<TEntry>{{L"Point report", L"Point"}}));

    // Each fill inserts from the top: what is already listed moves down.
    db->fillStyleListView(list, StyleListFilter{STYLE_STAKE_LINE_ARC, false});
    EXPECT_EQ(listEntries(), (std::vector<TEntry>{{L"Line report", L"Line/Arc"}, {L"Point report", L"Point"}}));
    db->fillStyleCombo(combo, StyleListFilter{STYLE_STAKE_LINE_ARC, true});
    EXPECT_EQ(comboNames(), (std::vector<std::wstring>{L"Line report"}));
}

TEST_F(StyleLists, EditionsOfferOnlyTheStylesTheirReceiversRun) {
    struct Case {
        int edition;
        std::vector<std::wstring> gnss;
        std::vector<std::wstring> optical;
    };
    const Case cases[] = {
        {0,
         {L"RTK 1026", L"RTK 1022", L"DGPS 1022", L"DGPS 1028", L"Static 1026", L"Network 1028"},
         {L"Conv 0", L"Conv 1", L"Robotic", L"Level", L"Motorized"}},
        {1, {L"RTK 1026", L"RTK 1022", L"DGPS 1022", L"Network 1028"}, {L"Conv 0", L"Robotic", L"Motorized"}},
        {2,
         {L"RTK 1026", L"DGPS 1022", L"DGPS 1028", L"Network 1028"},
         {L"Conv 0", L"Conv 1", L"Robotic", L"Level", L"Motorized"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        SendMessage(combo, CB_RESETCONTENT, 0, 0);
        ASSERT_NO_FATAL_FAILURE(openEmpty(c.edition));
        addGnss(L"RTK 1026", 0, 1026);
        addGnss(L"RTK 1022", 0, 1022);
        addGnss(L"DGPS 1022", 2, 1022);
        addGnss(L"DGPS 1028", 2, 1028);
        addGnss(L"Static 1026", 4, 1026);
        addGnss(L"Network 1028", 6, 1028);
        addOptical(L"Conv 0", 0);
        addOptical(L"Conv 1", 1);
        addOptical(L"Robotic", 2);
        addOptical(L"Level", 3);
        addOptical(L"Motorized", 4);
        addOptical(L"Kind 5", 5);
        db->fillStyleCombo(combo, StyleListFilter{STYLE_GNSS, false});
        EXPECT_EQ(comboNames(), c.gnss);
        SendMessage(combo, CB_RESETCONTENT, 0, 0);
        db->fillStyleCombo(combo, StyleListFilter{STYLE_OPTICAL, false});
        EXPECT_EQ(comboNames(), c.optical);
        db.reset();
        CDezDbxStyles::releaseInstance();
    }
}

TEST_F(StyleLists, ListViewWithoutKindColumnShowsNamesOnlyAndNoControlIsReported) {
    ASSERT_NO_FATAL_FAILURE(openEmpty(0));
    addOptical(L"Robotic", 2);
    SendMessage(list, LVM_DELETECOLUMN, 1, 0);
    db->fillStyleListView(list, StyleListFilter{STYLE_OPTICAL, false});
    ASSERT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(listEntries(), (std::vector<TEntry>{{L"Robotic", L""}}));

    zul_trace::CLogCapture log;
    db->fillStyleLists(nullptr, nullptr, StyleListFilter{STYLE_OPTICAL, false});
    EXPECT_EQ(log.Count(L"style list without a control"), 1u);
}

} // namespace
