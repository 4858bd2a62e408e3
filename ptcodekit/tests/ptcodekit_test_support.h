// Test support: the framework on the virtual clock, a parent window, an open job with codes
// and a code box subclassing a platform combo box.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "ptcodekit/CodeComboBox.h"
#include "ptcodekit/StationTypeIconList.h"
#include "uikit/dlgdef.h"
#include "uikit/keyboard.h"
#include "uikit/resslots.h"
#include "uikit/titlebar.h"
#include "uikit_test_support.h"
#include "win32ce/wce_host.h"
#include "zultest/zultest.h"

namespace ptcodetest {

inline std::string Narrow(const zul_text::CZulString& s) { return zul_text::ToUtf8(s).str(); }

// The survey style's code-type setting for the boxes made while it lives.
class CStyleCodeType {
public:
    explicit CStyleCodeType(int setting) : m_saved(CDezDbxStyles::instance()->getCurrentStyle()) {
        StylePreferences style = m_saved;
        style.e_2 = setting;
        CDezDbxStyles::instance()->setCurrentStyle(style);
    }
    ~CStyleCodeType() { CDezDbxStyles::instance()->setCurrentStyle(m_saved); }

private:
    StylePreferences m_saved;
};

// The framework's fixture with a parent window for the controls; the job is closed at the end.
class UiTest : public uitestsupport::UiTest {
protected:
    void SetUp() override {
        uitestsupport::UiTest::SetUp();
        ASSERT_TRUE(GetPtCodeKitApp().InitInstance());
        ASSERT_TRUE(m_parent.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
    }
    void TearDown() override {
        uitestsupport::UiTest::TearDown();
        GetPtCodeKitApp().ExitInstance();
        CloseJob();
    }

    // The display profile can only change while no window exists: the parent is made again
    // after the switch, and the library's resources follow the new layout.
    void UseProfile(WceProfileId id) {
        if (m_parent.GetSafeHwnd()) m_parent.DestroyWindow();
        GetPtCodeKitApp().ExitInstance();
        SelectProfile(id);
        ASSERT_TRUE(GetPtCodeKitApp().InitInstance());
        ASSERT_TRUE(m_parent.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
    }

    VeltraJob* OpenJob() {
        const std::filesystem::path dir = zultest::FreshDir();
        zultest::PointBaseFoldersAt(dir);
        const std::wstring path = (dir / L"Codes.vqr").wstring();
        EXPECT_TRUE(VeltraJob::instance()->open(path.c_str()));
        return VeltraJob::instance();
    }
    static void CloseJob() {
        if (VeltraJob* job = VeltraJob::existingInstance(); job && job->isOpen()) job->close();
    }
    // A code of the open job's library; its id.
    static int AddJobCode(const wchar_t* name, int codeType, const wchar_t* description = L"") {
        Jox::CCodeDefs* defs = VeltraJob::instance()->getCodeDefs();
        Jox::CCodeDef code{name};
        code.setCodeType(codeType);
        return defs ? defs->addCode(code, name, description) : 0;
    }
    static const Jox::CCodeDef* JobCode(const wchar_t* name) {
        Jox::CCodeDefs* defs = VeltraJob::instance()->getCodeDefs();
        return defs ? defs->findByName(name) : nullptr;
    }

    // A drop-down code box on the parent, subclassed by `box`.
    void MakeBox(CCodeComboBox& box, DWORD extraStyle = 0, UINT id = 77) {
        HWND h = CreateWindowEx(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | extraStyle, 10, 10, 200,
                                150, m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                                nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(box.SubclassWindow(h));
        box.SendMessage(WM_NULL); // the first message initialises the box
    }
    // A plain combo box beside the code box, for its code string.
    void MakeStringBox(CWnd& box) {
        ASSERT_TRUE(box.CreateEx(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, RECT{10, 40, 200, 60},
                                 &m_parent, 78));
    }
    static std::wstring RowText(CCodeComboBox& box, int row) {
        const int length = static_cast<int>(box.SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(row)));
        if (length < 0) return L"<CB_ERR>";
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        box.SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        return text.c_str();
    }
    static std::vector<std::wstring> Rows(CCodeComboBox& box) {
        std::vector<std::wstring> rows;
        for (int i = 0; i < box.GetCount(); ++i) rows.push_back(RowText(box, i));
        return rows;
    }
    static std::wstring Text(CWnd& wnd) {
        wchar_t buffer[256] = {};
        ::GetWindowText(wnd.GetSafeHwnd(), buffer, 255);
        return buffer;
    }

    CWnd m_parent;
};

} // namespace ptcodetest
