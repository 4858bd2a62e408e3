// Program and thread objects, frames, events, and the drawing wrappers.
#include "mfc_test_support.h"
#include "mfcce/mfc_app.h"
#include "mfcce/mfc_gdi.h"

using mfctest::MfcTest;

TEST_F(MfcTest, ImageListDrawsTheImagesOfALibraryStrip) {
    TMfcBitmapRes strip;
    strip.width = 12;
    strip.height = 4;
    const uint32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) strip.rgb.push_back(colours[x / 4]);
    ASSERT_TRUE(MfcRegisterBitmap(L"imgres.dll", 500, strip));
    TMfcBitmapRes bad = strip;
    bad.rgb.pop_back();
    EXPECT_FALSE(MfcRegisterBitmap(L"imgres.dll", 501, bad));

    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(500, MfcResourceLibrary(L"imgres.dll")));
    EXPECT_EQ(bmp.GetSize(), CSize(12, 4));
    CBitmap none;
    EXPECT_FALSE(none.LoadBitmap(501, MfcResourceLibrary(L"imgres.dll")));

    CImageList images;
    ASSERT_TRUE(images.Create(4, 4, ILC_COLOR24, 3, 0));
    EXPECT_EQ(images.Add(&bmp, RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 3);

    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap target;
    ASSERT_TRUE(target.CreateBitmap(8, 8, 1, 32, nullptr));
    mem.SelectObject(&target);
    CRect all(0, 0, 8, 8);
    mem.FillSolidRect(&all, RGB(0, 0, 0));
    EXPECT_TRUE(images.Draw(&mem, 1, CPoint(2, 2), ILD_NORMAL));
    EXPECT_FALSE(images.Draw(&mem, 3, CPoint(0, 0), ILD_NORMAL));
    EXPECT_EQ(GetPixel(mem, 3, 3), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));
    images.Draw(&mem, 0, CPoint(0, 0), ILD_NORMAL);
    EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 0, 0));
}

TEST(MfcApp, ProgramObjectBelongsToItsModuleStateAndThreadsRun) {
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app(L"Field");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_STREQ(AfxGetApp()->m_pszAppName, L"Field");
        AFX_MODULE_STATE other(L"other");
        {
            AFX_MANAGE_STATE(&other);
            EXPECT_EQ(AfxGetApp(), nullptr) << "another library's state has no program object";
        }
    }
    EXPECT_EQ(AfxGetApp(), nullptr);

    CEvent done(FALSE, TRUE);
    static int seen = 0;
    CWinThread* t = AfxBeginThread(
        [](LPVOID p) -> UINT {
            seen = 41;
            static_cast<CEvent*>(p)->SetEvent();
            return 7;
        },
        &done);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(done.Lock(5000));
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(seen, 41);
    delete t;
}

TEST(MfcApp, UiThreadRunsItsLoopUntilQuit) {
    struct CUiThread : public CWinThread {
        int idles = 0;
        BOOL InitInstance() override { return TRUE; }
        BOOL OnIdle(LONG) override {
            if (++idles == 1) ::PostQuitMessage(5);
            return FALSE;
        }
    } ui;
    ASSERT_TRUE(ui.CreateThread());
    ASSERT_EQ(WaitForSingleObject(ui.m_hThread, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeThread(ui.m_hThread, &code);
    EXPECT_EQ(code, 5u);
    EXPECT_GE(ui.idles, 1);
}

TEST_F(MfcTest, FrameWindowDeletesItselfWithItsWindow) {
    static bool gone = false;
    struct CMyFrame : public CFrameWnd {
        ~CMyFrame() override { gone = true; }
    };
    auto* f = new CMyFrame;
    ASSERT_TRUE(f->Create(nullptr, L"Main"));
    HWND h = f->m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(h), f);
    ::DestroyWindow(h);
    EXPECT_TRUE(gone);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}
