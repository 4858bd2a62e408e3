// The splash: a full-screen picture of the edition with the notice line at its foot and,
// in the main program, a progress bar above it. At most one per process.
#pragma once

#include "baseutil/zul_string.h"
#include "mfcce/mfc_commctrl.h"
#include "mfcce/mfc_wnd.h"

// What differs between the programs that show the splash.
struct TSplashHost {
    int (*edition)() = nullptr;                                // edition id of the running program
    void (*imagesFolder)(zul_text::CZulString& out) = nullptr; // folder of the splash pictures
    int (*displayMode)() = nullptr;                            // 0 VGA, 1 QVGA, 2 1024x600, 3 VGA landscape
    HBITMAP (*loadPicture)(const wchar_t* path) = nullptr;
    void (*noticeLine)(zul_text::CZulString& out) = nullptr;
    void (*failedCheck)(int line, const wchar_t* what) = nullptr;
    // The main program's stack of top-level windows, the parents of its message boxes.
    void (*pushTopLevel)(HWND wnd) = nullptr;
    void (*removeTopLevel)(HWND wnd) = nullptr;
};
void SetSplashHost(const TSplashHost& host);

// The picture's file name: images folder + "/" + edition key + screen suffix. A value out of
// the tables is reported and leaves its part out.
zul_text::CZulString GetSplashFileName(const zul_text::CZulString& folder, int edition, int displayMode,
                                       int screenHeight);
int GetSplashProgressBarHeight(int displayMode, int screenHeight);

void ShowSplashScreen(bool withProgress);
void HideSplashScreen();
void HideSplashWindow();
void SetSplashProgressRange(int steps);
void StepSplashProgress();
bool IsSplashProgressRequested();
void MakeSplashFullScreen(CWnd* wnd);

class CSplashWnd : public CWnd {
public:
    ~CSplashWnd() override;
    // Shows the picture unless a splash is up already.
    static void Show(HBITMAP bitmap, bool withProgress);
    static CSplashWnd* GetCurrent();
    // The progress bar (id 1), or null when the splash has none.
    CProgressCtrl* GetProgressBar();
    // Where the notice line is drawn, in client coordinates.
    RECT GetNoticeRect() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    CSplashWnd() = default;
    BOOL CreateSplash();
    int OnCreate();
    void OnPaint();

    CProgressCtrl m_progress;
};
