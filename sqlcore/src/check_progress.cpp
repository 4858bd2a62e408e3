// The table check's progress window, made from template 9 of this library's own resources.
#include "check_progress.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

#include "baseutil/zul_trace.h"
#include "mfcce/mfc_commctrl.h"
#include "mfcce/mfc_dialog.h"
#include "mfcce/mfc_template.h"
#include "win32ce/wce_gdi.h"

namespace sqlcore_check {

struct TProgressRecord {
    HWND hwnd = nullptr;
    bool cancelled = false;
    std::wstring text;
};

namespace {
const char* const kSource = "misc_func2";
const wchar_t kLibrary[] = L"sqlcore.dll";
const wchar_t kRecordProp[] = L"86D16A76-06E4-4ED4-99FB-3A22924B927C";
constexpr int kTemplate = 9, kSkip = 1001, kBar = 1003;
constexpr unsigned long kQuietMs = 2000;

HINSTANCE Resources() {
    static std::once_flag once;
    std::call_once(once, [] {
        zul_mfc::CDialogDecl d(L"", 150, 60);
        d.Id(kTemplate)
            .Style(WS_POPUP | WS_BORDER | DS_SETFONT)
            .ControlAt(kSkip, zul_mfc::ECtlKind::PushButton, L"Skip", 110, 44, 38, 14)
            .CustomControlAt(kBar, PROGRESS_CLASS, 2, 46, 104, 10, WS_CHILD | WS_VISIBLE);
        MfcRegisterDialog(kLibrary, d);
    });
    return MfcResourceLibrary(kLibrary);
}

TProgressRecord* RecordOf(HWND h) { return static_cast<TProgressRecord*>(GetProp(h, kRecordProp)); }

// Bar along the bottom, Skip in the bottom-right corner, both 2 pixels in.
void Layout(HWND h) {
    RECT client;
    GetClientRect(h, &client);
    int right = client.right - 2;
    if (HWND skip = GetDlgItem(h, kSkip)) {
        SetWindowText(skip, L"Skip");
        RECT r;
        GetWindowRect(skip, &r);
        const int w = r.right - r.left, ht = r.bottom - r.top;
        MoveWindow(skip, client.right - 2 - w, client.bottom - 2 - ht, w, ht, TRUE);
        right = client.right - 2 - w - 2;
    }
    if (HWND bar = GetDlgItem(h, kBar)) {
        SetWindowLong(bar, GWL_EXSTYLE, GetWindowLong(bar, GWL_EXSTYLE) & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
        SetWindowLong(bar, GWL_STYLE, GetWindowLong(bar, GWL_STYLE) | WS_BORDER);
        SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        SendMessage(bar, PBM_SETPOS, 0, 0);
        RECT r;
        GetWindowRect(bar, &r);
        const int ht = r.bottom - r.top;
        MoveWindow(bar, 2, client.bottom - 4 - ht, std::max(0, right - 2), ht, TRUE);
    }
}

// Centred on the desktop, one pixel in, never larger than it.
void Centre(HWND h) {
    RECT desk, r;
    GetWindowRect(GetDesktopWindow(), &desk);
    InflateRect(&desk, -1, -1);
    GetWindowRect(h, &r);
    const int w = std::min(r.right - r.left, desk.right - desk.left);
    const int ht = std::min(r.bottom - r.top, desk.bottom - desk.top);
    MoveWindow(h, desk.left + (desk.right - desk.left - w) / 2, desk.top + (desk.bottom - desk.top - ht) / 2, w, ht,
               TRUE);
}

void PaintBackground(HWND h, HDC dc, const TProgressRecord& record) {
    RECT client;
    GetClientRect(h, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT text = client;
    if (HWND bar = GetDlgItem(h, kBar)) {
        RECT b;
        GetWindowRect(bar, &b);
        POINT top{b.left, b.top};
        ScreenToClient(h, &top);
        text.bottom = top.y;
    }
    InflateRect(&text, -1, -1);
    // Height of the wrapped text first, so it sits in the middle of the space above the bar.
    RECT measure = text;
    DrawText(dc, record.text.c_str(), -1, &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    const int used = measure.bottom - measure.top;
    if (used < text.bottom - text.top) text.top += (text.bottom - text.top - used) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawText(dc, record.text.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

INT_PTR CALLBACK ProgressProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* record = reinterpret_cast<TProgressRecord*>(lParam);
        record->hwnd = h;
        SetProp(h, kRecordProp, record);
        SetWindowText(h, record->text.c_str());
        Centre(h);
        Layout(h);
        ShowWindow(h, SW_SHOW);
        return TRUE;
    }
    case WM_ERASEBKGND:
        if (TProgressRecord* record = RecordOf(h)) {
            PaintBackground(h, reinterpret_cast<HDC>(wParam), *record);
            SetWindowLongPtr(h, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kSkip || LOWORD(wParam) == IDCANCEL)
            if (TProgressRecord* record = RecordOf(h)) record->cancelled = true;
        return TRUE;
    case WM_CLOSE:
        if (TProgressRecord* record = RecordOf(h)) record->cancelled = true;
        return TRUE;
    case WM_DESTROY:
        if (TProgressRecord* record = RecordOf(h)) record->hwnd = nullptr;
        RemoveProp(h, kRecordProp);
        return TRUE;
    default: return FALSE;
    }
}

// Runs what is pending for the window; true when the user asked to skip.
bool Pump(TProgressRecord& record) {
    MSG m;
    while (record.hwnd && PeekMessage(&m, record.hwnd, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessage(record.hwnd, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    return record.cancelled;
}
} // namespace

CTableCheckProgress::CTableCheckProgress(sqlite3* db) : m_db(db), m_start(GetTickCount()) {
    sqlite3_progress_handler(m_db, 500, &CTableCheckProgress::OnProgress, this);
}

CTableCheckProgress::~CTableCheckProgress() {
    sqlite3_progress_handler(m_db, 1, nullptr, nullptr);
    if (m_record && m_record->hwnd) DestroyWindow(m_record->hwnd);
}

int CTableCheckProgress::OnProgress(void* context) {
    auto* self = static_cast<CTableCheckProgress*>(context);
    if (GetTickCount() - self->m_start <= kQuietMs) return 0;
    if (!self->m_record) {
        self->m_record = std::make_unique<TProgressRecord>();
        self->m_record->text = L"Please WAIT! Checking JOB-DB integrity";
        // Without the template or a window the check goes on without display or Skip.
        if (!CreateDialogParam(Resources(), MAKEINTRESOURCE(kTemplate), nullptr, ProgressProc,
                               reinterpret_cast<LPARAM>(self->m_record.get())))
            zul_AssertFailed(kSource, __LINE__, L"the table check's progress window cannot be made");
        return 0;
    }
    return Pump(*self->m_record) ? 1 : 0;
}

void CTableCheckProgress::tableDone(int done, int total) {
    if (!m_record || !m_record->hwnd || total <= 0) return;
    if (HWND bar = GetDlgItem(m_record->hwnd, kBar)) {
        const int pos = static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
        const int now = static_cast<int>(SendMessage(bar, PBM_GETPOS, 0, 0));
        if (std::abs(pos - now) > 9) PostMessage(bar, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
    }
    Pump(*m_record);
}

bool CTableCheckProgress::cancelled() const { return m_record && m_record->cancelled; }

} // namespace sqlcore_check
