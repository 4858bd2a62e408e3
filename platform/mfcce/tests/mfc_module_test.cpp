// Module states: one per shared library, switched for calls into a library, nesting.
#include "mfc_test_support.h"

extern "C" AFX_MODULE_STATE* Module_aState();
extern "C" AFX_MODULE_STATE* Module_bState();
extern "C" void Module_aCall(void (*inner)(), std::wstring* before, std::wstring* after);
extern "C" void Module_bCall(void (*inner)(), std::wstring* before, std::wstring* after);

namespace {
std::wstring g_innerBefore, g_innerAfter;
void CallB() { Module_bCall(nullptr, &g_innerBefore, &g_innerAfter); }
} // namespace

TEST(MfcModule, EachLibraryHasItsOwnStateAndSwitchesNest) {
    AFX_MODULE_STATE* program = AfxGetModuleState();
    ASSERT_NE(Module_aState(), Module_bState());
    EXPECT_EQ(Module_aState()->m_name, L"module_a");
    EXPECT_EQ(Module_bState()->m_name, L"module_b");
    EXPECT_NE(Module_aState(), program);

    std::wstring before, after;
    Module_aCall(&CallB, &before, &after);
    EXPECT_EQ(before, L"module_a");
    EXPECT_EQ(g_innerBefore, L"module_b");
    EXPECT_EQ(after, L"module_a") << "leaving the inner library gives the outer one its state back";
    EXPECT_EQ(AfxGetModuleState(), program);
}

TEST(MfcModule, ResourceHandlesFollowTheStateAndSlotsFindTemplates) {
    using namespace zul_mfc;
    HINSTANCE resA = MfcResourceLibrary(L"modres_a.dll");
    HINSTANCE resB = MfcResourceLibrary(L"modres_b.dll");
    CDialogDecl d(L"In B", 80, 40);
    d.Id(7100).Control(IDOK, ECtlKind::PushButton, L"OK");
    ASSERT_TRUE(MfcRegisterDialog(L"modres_b.dll", d));
    Module_aState()->m_hCurrentResourceHandle = resA;
    {
        AFX_MANAGE_STATE(Module_aState());
        EXPECT_EQ(AfxGetResourceHandle(), resA);
        // Not in the library's own resources: found through a numbered slot.
        EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(7100), nullptr), resA);
        ASSERT_TRUE(MfcSetResourceSlot(2, resB));
        EXPECT_EQ(MfcGetResourceSlot(2), resB);
        EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(7100), nullptr), resB);
    }
    EXPECT_NE(AfxGetResourceHandle(), resA);
    MfcSetResourceSlot(2, nullptr);
    EXPECT_EQ(MfcGetResourceSlot(2), nullptr);
    EXPECT_FALSE(MfcSetResourceSlot(-1, resA));
}
