// The connection screen, the software-update screen and the weekly update check.
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <mutex>
#include <utility>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "commscreens_private.h"
#include "mfcce/mfc_template.h"
#include "uikit/dlgbase.h"
#include "uikit/msgbox.h"

#define COMM_EXPORT extern "C" __attribute__((visibility("default")))

using zul_text::CZulString;

namespace zul_comm_screens {
namespace {

constexpr wchar_t kLibrary[] = L"commscreens.dll";

// One layout per display mode, below the title bar: rows from the top, buttons along the
// bottom. Template ids go firstId, +1, +2, +3 for modes 0, 3, 1, 2, as ResDefSet takes them.
struct TLayout {
    int mode, offset, cx, cy;
};
constexpr TLayout kLayouts[] = {{0, 0, 137, 183}, {3, 1, 183, 137}, {1, 2, 183, 137}, {2, 3, 292, 171}};
constexpr int kTop = 18, kMargin = 4, kRow = 10, kButton = 14;

void Declare(const wchar_t* caption, int firstId, void (*controls)(zul_mfc::CDialogDecl&, int cx, int cy)) {
    for (const TLayout& l : kLayouts) {
        zul_mfc::CDialogDecl d(caption, l.cx, l.cy);
        d.Id(l.mode, firstId + l.offset);
        d.Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
        controls(d, l.cx, l.cy);
        MfcRegisterDialog(kLibrary, d);
    }
}

// Buttons side by side along the bottom edge.
void BottomButtons(zul_mfc::CDialogDecl& d, int cx, int cy, std::initializer_list<std::pair<int, const wchar_t*>> buttons) {
    const int n = static_cast<int>(buttons.size()), gap = 4;
    const int w = (cx - 2 * kMargin - (n - 1) * gap) / n;
    int x = kMargin;
    for (const auto& [id, label] : buttons) {
        d.ControlAt(id, zul_mfc::ECtlKind::PushButton, label, x, cy - kMargin - kButton, w, kButton);
        x += w + gap;
    }
}

HINSTANCE Resources() {
    static std::once_flag once;
    std::call_once(once, [] {
        Declare(L"Connection", IDD_COMM_CONNECTION, [](zul_mfc::CDialogDecl& d, int cx, int cy) {
            using zul_mfc::ECtlKind;
            const int w = cx - 2 * kMargin;
            d.ControlAt(0xFFFF, ECtlKind::Static, L"Nimbrel", kMargin, kTop, w, kRow)
                .ControlAt(IDC_COMM_CLOUD_STATE, ECtlKind::Static, L"", kMargin + 6, kTop + kRow + 2, w - 6, kRow)
                .ControlAt(0xFFFF, ECtlKind::Static, L"File exchange", kMargin, kTop + 2 * kRow + 10, w, kRow)
                .ControlAt(IDC_COMM_EXCHANGE_STATE, ECtlKind::Static, L"", kMargin + 6, kTop + 3 * kRow + 12, w - 6,
                           kRow);
            BottomButtons(d, cx, cy, {{IDC_COMM_CONNECT, L"Connect"}, {IDC_COMM_DISCONNECT, L"Disconnect"}});
        });
        Declare(L"Software Updates", IDD_COMM_UPDATE, [](zul_mfc::CDialogDecl& d, int cx, int cy) {
            using zul_mfc::ECtlKind;
            const int w = cx - 2 * kMargin, notesTop = kTop + 2 * kRow + 8;
            d.ControlAt(IDC_COMM_INSTALLED, ECtlKind::Static, L"", kMargin, kTop, w, kRow)
                .ControlAt(IDC_COMM_AVAILABLE, ECtlKind::Static, L"", kMargin, kTop + kRow + 2, w, kRow)
                .ControlAt(IDC_COMM_NOTES, ECtlKind::MultiLineEdit, L"", kMargin, notesTop, w,
                           cy - notesTop - 2 * kMargin - kButton, ES_READONLY | WS_VSCROLL);
            BottomButtons(d, cx, cy, {{IDC_COMM_CHECK_NOW, L"Check Now"}});
        });
    });
    return MfcResourceLibrary(kLibrary);
}

ResDefSet Templates(int firstId) {
    return ResDefSet(static_cast<UINT>(firstId), static_cast<UINT>(firstId + 1), static_cast<UINT>(firstId + 2),
                     static_cast<UINT>(firstId + 3));
}

CZulString Caption() { return zul_text::Translate(L"Software Updates"); }

// Looks for the offered update and keeps the time of the look in the program's settings.
TUpdateInfo CheckForUpdate() {
    TUpdateInfo info = ReadUpdateInfo();
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) zul_Log(1, "software update check: the clock cannot be read");
    else if (Host()) Host()->StoreUpdateCheckTime(static_cast<double>(now));
    return info;
}

CZulString Installed() { return Host() ? Host()->GetInstalledVersion() : CZulString(); }

bool OffersNewer(const TUpdateInfo& info) { return info.found && IsNewerVersion(info.version, Installed()); }

class CConnectionDlg : public CDlgBase {
public:
    explicit CConnectionDlg(CWnd* parent) : CDlgBase(Templates(IDD_COMM_CONNECTION), parent, true) {}
    ~CConnectionDlg() override {
        if (s_open == this) {
            s_open = nullptr;
            SetOpenConnectionScreen(nullptr);
        }
    }
    BOOL OnInitDialog() override {
        CDlgBase::OnInitDialog();
        UseOkButton();
        s_open = this;
        SetOpenConnectionScreen([] {
            if (s_open) s_open->ShowStates();
        });
        ShowStates();
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        switch (LOWORD(wParam)) {
        case IDC_COMM_CONNECT: Connect(); return TRUE;
        case IDC_COMM_DISCONNECT:
            if (Host()) Host()->Disconnect();
            Changed();
            return TRUE;
        default: return CDlgBase::OnCommand(wParam, lParam);
        }
    }

private:
    void ShowStates() {
        const TLinkStates s = ReadHostStates();
        SetDlgItemText(IDC_COMM_CLOUD_STATE, StateText(s.cloud).c_str());
        SetDlgItemText(IDC_COMM_EXCHANGE_STATE,
                       (s.exchangeActive ? StateText(s.exchange) : zul_text::Translate(L"Not in use")).c_str());
        const bool down = s.cloud == COMM_STATE_OFFLINE || s.cloud == COMM_STATE_FAILED;
        EnableDlgItem(IDC_COMM_CONNECT, Host() && down);
        EnableDlgItem(IDC_COMM_DISCONNECT, Host() && !down);
    }
    void Connect() {
        if (!Host() || !Host()->Connect()) {
            ShowMessageBox(GetSafeHwnd(),
                           zul_text::Translate(L"No Nimbrel login is set up. Enter it in the connection options.").c_str(),
                           zul_text::Translate(L"Connection").c_str(), MB_ICONWARNING, MsgBoxOptions());
            return;
        }
        Changed();
    }
    // The screen and, through the frame, every status bar show the new states.
    void Changed() {
        ShowStates();
        if (IsWindow(Frame())) ::PostMessage(Frame(), COMM_MSG_LINK_CHANGED, COMM_LINK_CLOUD, 0);
    }

    static inline CConnectionDlg* s_open = nullptr;
};

class CUpdateDlg : public CDlgBase {
public:
    explicit CUpdateDlg(CWnd* parent) : CDlgBase(Templates(IDD_COMM_UPDATE), parent, true) {}
    BOOL OnInitDialog() override {
        CDlgBase::OnInitDialog();
        UseOkButton();
        Show(ReadUpdateInfo());
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) != IDC_COMM_CHECK_NOW) return CDlgBase::OnCommand(wParam, lParam);
        Show(CheckForUpdate());
        return TRUE;
    }

private:
    void Show(const TUpdateInfo& info) {
        CZulString installed, available;
        installed.Format(zul_text::Translate(L"Installed version: %s").c_str(), Installed().c_str());
        if (!info.found) available = zul_text::Translate(L"No update is offered.");
        else if (!OffersNewer(info)) available = zul_text::Translate(L"The software is up to date.");
        else available.Format(zul_text::Translate(L"Version %s is available.").c_str(), info.version.c_str());
        SetDlgItemText(IDC_COMM_INSTALLED, installed.c_str());
        SetDlgItemText(IDC_COMM_AVAILABLE, available.c_str());
        SetDlgItemText(IDC_COMM_NOTES, OffersNewer(info) ? info.notes.c_str() : L"");
    }
};

CWnd* ParentOf(HWND parent) { return parent ? CWnd::FromHandle(parent) : nullptr; }

// Our templates are the current resources while one of our screens runs.
template <class D>
int RunScreen(HWND parent) {
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(Resources());
    D dialog(ParentOf(parent));
    const int result = static_cast<int>(dialog.DoModal());
    AfxSetResourceHandle(previous);
    return result;
}

} // namespace

CZulString UpdateFolder() {
    const char* folder = std::getenv("ZUL_UPDATE_FOLDER");
    if (folder && *folder) return zul_text::FromUtf8(folder);
    return zul_util::JoinPath(zul_util::GetProgramDataDir(), L"Updates");
}

TUpdateInfo ReadUpdateInfo() {
    TUpdateInfo info;
    std::string bytes;
    if (!zul_util::ReadFile(zul_util::JoinPath(UpdateFolder(), L"update.txt"), bytes)) return info;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    const size_t end = bytes.find('\n');
    std::string first = bytes.substr(0, end);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    info.version = zul_text::FromUtf8(first);
    info.version.Trim();
    if (end != std::string::npos) info.notes = zul_text::FromUtf8(bytes.substr(end + 1));
    // A file without a version offers nothing.
    info.found = !VersionNumbers(info.version).empty();
    return info;
}

std::vector<long> VersionNumbers(const CZulString& version) {
    std::vector<long> numbers;
    long n = 0;
    int digits = 0;
    for (int i = 0; i <= version.GetLength(); ++i) {
        const wchar_t c = version.GetAt(i);
        if (c >= L'0' && c <= L'9' && digits < 9) {
            n = n * 10 + (c - L'0');
            ++digits;
            continue;
        }
        if (digits) numbers.push_back(n);
        n = 0;
        digits = 0;
        if (c >= L'0' && c <= L'9') --i; // a tenth digit starts the next number
    }
    return numbers;
}

bool IsNewerVersion(const CZulString& offered, const CZulString& installed) {
    const std::vector<long> a = VersionNumbers(offered), b = VersionNumbers(installed);
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
}

} // namespace zul_comm_screens

using namespace zul_comm_screens;

COMM_EXPORT int CommShowConnectionScreen(HWND parent) { return RunScreen<CConnectionDlg>(parent); }

COMM_EXPORT int CommShowSoftwareUpdate(HWND parent) { return RunScreen<CUpdateDlg>(parent); }

COMM_EXPORT void CommWeeklyCheck(HWND frame) {
    const TUpdateInfo info = CheckForUpdate();
    zul_LogW(2, L"software update check: %s", info.found ? info.version.c_str() : L"nothing offered");
    if (OffersNewer(info) && IsWindow(frame)) ::PostMessage(frame, COMM_MSG_UPDATE_FOUND, 0, 0);
}

COMM_EXPORT void CommOnUpdateFound(HWND frame, WPARAM, LPARAM) {
    // Read again: the offer may have gone since the check posted the message.
    const TUpdateInfo info = ReadUpdateInfo();
    if (!OffersNewer(info)) return;
    CZulString text;
    text.Format(zul_text::Translate(L"Software update %s is available. Show it now?").c_str(), info.version.c_str());
    if (ShowMessageBox(frame, text.c_str(), Caption().c_str(), MB_YESNO | MB_ICONQUESTION, MsgBoxOptions()) == IDYES)
        CommShowSoftwareUpdate(frame);
}
