// The open and save file dialogs. The folder is shown as the program gave it (device paths
// included) and read through the device-path mapping, so a program sees its own paths back.
#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "mfcce/mfc_filedlg.h"

namespace {

thread_local DWORD t_lastError = 0;
const wchar_t kStateProp[] = L"ZulFileDialog";

struct TFilter {
    std::wstring label;
    std::vector<std::wstring> patterns;
};

struct TFileDlgState {
    LPOPENFILENAME ofn = nullptr;
    bool open = true;
    std::wstring folder;
    std::vector<TFilter> filters;
};

std::wstring Trim(const std::wstring& s) {
    size_t b = s.find_first_not_of(L" \t"), e = s.find_last_not_of(L" \t");
    return b == std::wstring::npos ? std::wstring() : s.substr(b, e - b + 1);
}

// Pairs of NUL-ended texts up to an empty one; patterns are separated by ';'.
std::vector<TFilter> ParseFilter(LPCWSTR f) {
    std::vector<TFilter> out;
    while (f && *f) {
        std::wstring label = f;
        f += label.size() + 1;
        if (!*f) break; // a label without patterns ends the list
        std::wstring spec = f;
        f += spec.size() + 1;
        TFilter flt{Trim(label), {}};
        size_t start = 0;
        while (start <= spec.size()) {
            size_t end = spec.find(L';', start);
            std::wstring p = Trim(spec.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (!p.empty()) flt.patterns.push_back(p);
            if (end == std::wstring::npos) break;
            start = end + 1;
        }
        out.push_back(std::move(flt));
    }
    return out;
}

// '*' and '?' wildcards, letters compared without case; "*.*" takes names without a dot too.
bool Matches(const wchar_t* p, const wchar_t* n) {
    if (std::wcscmp(p, L"*.*") == 0) return true;
    for (; *p; ++p, ++n) {
        if (*p == L'*') {
            for (const wchar_t* k = n;; ++k) {
                if (Matches(p + 1, k)) return true;
                if (!*k) return false;
            }
        }
        if (!*n) return false;
        if (*p != L'?' && std::towlower(*p) != std::towlower(*n)) return false;
    }
    return *n == 0;
}

bool LessNoCase(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return std::towlower(x) < std::towlower(y); });
}

std::wstring Slashed(std::wstring s) {
    std::replace(s.begin(), s.end(), L'\\', L'/');
    while (s.size() > 1 && s.back() == L'/') s.pop_back();
    return s;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    return folder.back() == L'/' ? folder + name : folder + L"/" + name;
}

std::string FsPath(const std::wstring& path) {
    std::string fs;
    return zul_util::MapDevicePath(zul_text::CZulString(path), fs) ? fs : std::string();
}

bool IsFolder(const std::wstring& path) {
    std::error_code ec;
    std::string fs = FsPath(path);
    return !fs.empty() && std::filesystem::is_directory(fs, ec);
}

bool IsFile(const std::wstring& path) {
    std::error_code ec;
    std::string fs = FsPath(path);
    return !fs.empty() && std::filesystem::is_regular_file(fs, ec);
}

TFileDlgState* State(HWND dlg) { return static_cast<TFileDlgState*>(GetProp(dlg, kStateProp)); }

void Fill(HWND dlg, TFileDlgState& st) {
    SetDlgItemText(dlg, kFileDlgFolder, st.folder.c_str());
    HWND list = GetDlgItem(dlg, kFileDlgList);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    std::vector<std::wstring> folders, files;
    std::string fs = FsPath(st.folder);
    std::error_code ec;
    if (!fs.empty())
        for (std::filesystem::directory_iterator it(fs, ec), end; !ec && it != end; it.increment(ec)) {
            std::wstring name = zul_text::FromUtf8(it->path().filename().string()).str();
            if (name.empty() || name[0] == L'.') continue;
            std::error_code e2;
            if (it->is_directory(e2)) folders.push_back(name);
            else files.push_back(name);
        }
    if (ec) zul_Trace("File dialog: cannot list %s (%s)", fs.c_str(), ec.message().c_str());
    int sel = static_cast<int>(SendDlgItemMessage(dlg, kFileDlgType, CB_GETCURSEL, 0, 0));
    const TFilter* filter =
        sel >= 0 && static_cast<size_t>(sel) < st.filters.size() ? &st.filters[static_cast<size_t>(sel)] : nullptr;
    files.erase(std::remove_if(files.begin(), files.end(),
                               [filter](const std::wstring& n) {
                                   if (!filter || filter->patterns.empty()) return false;
                                   for (const auto& p : filter->patterns)
                                       if (Matches(p.c_str(), n.c_str())) return false;
                                   return true;
                               }),
                files.end());
    std::sort(folders.begin(), folders.end(), LessNoCase);
    std::sort(files.begin(), files.end(), LessNoCase);
    for (const auto& f : folders) {
        std::wstring row = L"[" + f + L"]";
        int i = static_cast<int>(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str())));
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 1);
    }
    for (const auto& f : files) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
}

void EnterFolder(HWND dlg, TFileDlgState& st, const std::wstring& folder) {
    st.folder = folder;
    SetDlgItemText(dlg, kFileDlgName, L"");
    Fill(dlg, st);
}

std::wstring RowText(HWND list, int i) {
    std::vector<wchar_t> buf(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1);
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
    return buf.data();
}

// The folder name of a "[name]" row, empty for a file row or no selection.
std::wstring SelectedFolder(HWND dlg) {
    HWND list = GetDlgItem(dlg, kFileDlgList);
    int i = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (i < 0 || SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) != 1) return {};
    std::wstring row = RowText(list, i);
    return row.size() > 2 ? row.substr(1, row.size() - 2) : std::wstring();
}

bool CopyOut(const std::wstring& text, LPWSTR buffer, DWORD size) {
    if (!buffer) return true;
    if (text.size() + 1 > size) return false;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return true;
}

void Choose(HWND dlg, TFileDlgState& st) {
    std::wstring name = Trim(MfcWindowText(GetDlgItem(dlg, kFileDlgName)));
    std::replace(name.begin(), name.end(), L'\\', L'/');
    if (name.empty()) {
        std::wstring sub = SelectedFolder(dlg);
        if (!sub.empty()) EnterFolder(dlg, st, Join(st.folder, sub));
        return;
    }
    std::wstring path = name[0] == L'/' ? Slashed(name) : Join(st.folder, name);
    if (IsFolder(path)) {
        EnterFolder(dlg, st, Slashed(path));
        return;
    }
    LPOPENFILENAME ofn = st.ofn;
    std::wstring title = path.substr(path.rfind(L'/') == std::wstring::npos ? 0 : path.rfind(L'/') + 1);
    if (title.find(L'.') == std::wstring::npos && ofn->lpstrDefExt && *ofn->lpstrDefExt) {
        title += L"." + std::wstring(ofn->lpstrDefExt);
        path += L"." + std::wstring(ofn->lpstrDefExt);
    }
    std::wstring caption = MfcWindowText(dlg);
    if (st.open && (ofn->Flags & OFN_FILEMUSTEXIST) && !IsFile(path)) {
        std::wstring text = title + L"\nFile not found.\nCheck the file name and try again.";
        MessageBox(dlg, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!st.open && (ofn->Flags & OFN_OVERWRITEPROMPT) && IsFile(path)) {
        std::wstring text = title + L" already exists.\nDo you want to replace it?";
        if (MessageBox(dlg, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    }
    if (!CopyOut(path, ofn->lpstrFile, ofn->nMaxFile) || !CopyOut(title, ofn->lpstrFileTitle, ofn->nMaxFileTitle)) {
        // The caller's buffer cannot take the path: a failure, never a cut path.
        t_lastError = FNERR_BUFFERTOOSMALL;
        EndDialog(dlg, IDCANCEL);
        return;
    }
    size_t slash = path.rfind(L'/'), dot = path.rfind(L'.');
    ofn->nFileOffset = static_cast<WORD>(slash == std::wstring::npos ? 0 : slash + 1);
    ofn->nFileExtension = static_cast<WORD>(
        dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? path.size() : dot + 1);
    int sel = static_cast<int>(SendDlgItemMessage(dlg, kFileDlgType, CB_GETCURSEL, 0, 0));
    ofn->nFilterIndex = sel >= 0 ? static_cast<DWORD>(sel + 1) : 0;
    EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK FileDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* st = reinterpret_cast<TFileDlgState*>(lParam);
        SetProp(dlg, kStateProp, st);
        HWND types = GetDlgItem(dlg, kFileDlgType);
        for (const auto& f : st->filters)
            SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.label.c_str()));
        DWORD index = st->ofn->nFilterIndex ? st->ofn->nFilterIndex - 1 : 0;
        if (!st->filters.empty()) SendMessage(types, CB_SETCURSEL, index < st->filters.size() ? index : 0, 0);
        std::wstring start = st->ofn->lpstrFile ? st->ofn->lpstrFile : L"";
        std::replace(start.begin(), start.end(), L'\\', L'/');
        size_t slash = start.rfind(L'/');
        SetDlgItemText(dlg, kFileDlgName, start.substr(slash == std::wstring::npos ? 0 : slash + 1).c_str());
        Fill(dlg, *st);
        return TRUE;
    }
    TFileDlgState* st = State(dlg);
    if (!st || message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK: Choose(dlg, *st); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case kFileDlgUp:
        // "/a/b" -> "/a", "/a" -> "/"; the root and a bare name stay.
        if (code == BN_CLICKED && st->folder.size() > 1) {
            size_t slash = st->folder.rfind(L'/');
            if (slash != std::wstring::npos) EnterFolder(dlg, *st, slash == 0 ? L"/" : st->folder.substr(0, slash));
        }
        return TRUE;
    case kFileDlgType:
        if (code == CBN_SELCHANGE) Fill(dlg, *st);
        return TRUE;
    case kFileDlgList:
        if (code == LBN_SELCHANGE) {
            HWND list = GetDlgItem(dlg, kFileDlgList);
            int i = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
            if (i >= 0 && SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == 0)
                SetDlgItemText(dlg, kFileDlgName, RowText(list, i).c_str());
        } else if (code == LBN_DBLCLK) {
            std::wstring sub = SelectedFolder(dlg);
            if (!sub.empty()) EnterFolder(dlg, *st, Join(st->folder, sub));
        }
        return TRUE;
    default: return FALSE;
    }
}

BOOL RunFileDialog(LPOPENFILENAME ofn, bool open) {
    t_lastError = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
        t_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    TFileDlgState st;
    st.ofn = ofn;
    st.open = open;
    st.filters = ParseFilter(ofn->lpstrFilter);
    std::wstring start = ofn->lpstrFile;
    std::replace(start.begin(), start.end(), L'\\', L'/');
    size_t slash = start.rfind(L'/');
    if (slash != std::wstring::npos) st.folder = Slashed(slash == 0 ? L"/" : start.substr(0, slash));
    else if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) st.folder = Slashed(ofn->lpstrInitialDir);
    else st.folder = Slashed(zul_util::GetDocumentsDir().str());
    if (st.folder.empty()) st.folder = L"/";

    const wchar_t* caption = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : open ? L"Open" : L"Save As";
    // Sizes that fill most of each screen in its dialog units.
    zul_mfc::CDialogDecl decl(caption, 128, 160);
    decl.Id(0).Size(1, 150, 100).Size(3, 172, 112).Size(2, 280, 150);
    decl.Control(kFileDlgFolder, zul_mfc::ECtlKind::Static)
        .Control(kFileDlgName, zul_mfc::ECtlKind::Edit)
        .Control(kFileDlgType, zul_mfc::ECtlKind::ComboDropList)
        .Control(kFileDlgList, zul_mfc::ECtlKind::ListBox, {}, 0, zul_mfc::ERow::Fill)
        .Control(kFileDlgUp, zul_mfc::ECtlKind::PushButton, L"Up", 0, zul_mfc::ERow::Bottom)
        .Control(IDOK, zul_mfc::ECtlKind::DefPushButton, open ? L"Open" : L"Save", 0, zul_mfc::ERow::Bottom)
        .Control(IDCANCEL, zul_mfc::ECtlKind::PushButton, L"Cancel", 0, zul_mfc::ERow::Bottom);
    std::vector<uint8_t> bytes = decl.Build(MfcDisplayMode());
    INT_PTR r =
        DialogBoxIndirectParam(nullptr, bytes.data(), ofn->hwndOwner, FileDlgProc, reinterpret_cast<LPARAM>(&st));
    if (r == -1 && !t_lastError) t_lastError = CDERR_INITIALIZATION;
    return r == IDOK;
}

} // namespace

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return RunFileDialog(ofn, true); }
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return RunFileDialog(ofn, false); }
DWORD CommDlgExtendedError() { return t_lastError; }

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defExt, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                         CWnd* parent)
    : m_open(openFileDialog), m_defExt(defExt ? defExt : L""), m_file(260, 0), m_title(260, 0) {
    m_pParentWnd = parent;
    // The class library's form separates with '|'; the dialog wants NULs.
    if (filter) {
        m_filter = filter;
        std::replace(m_filter.begin(), m_filter.end(), L'|', L'\0');
        m_filter.push_back(L'\0');
    }
    if (fileName) {
        std::wstring f = fileName;
        f.resize(std::min(f.size(), m_file.size() - 1));
        std::copy(f.begin(), f.end(), m_file.begin());
    }
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    m_ofn.lpstrFilter = filter ? m_filter.c_str() : nullptr;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    m_ofn.lpstrFileTitle = m_title.data();
    m_ofn.nMaxFileTitle = static_cast<DWORD>(m_title.size());
    m_ofn.lpstrDefExt = defExt ? m_defExt.c_str() : nullptr;
    m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
    m_ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : MfcTopModalDialog();
    BOOL ok = m_open ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    if (!ok && CommDlgExtendedError())
        zul_Trace("File dialog failed: error 0x%04X", static_cast<unsigned>(CommDlgExtendedError()));
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : L""); }
CString CFileDialog::GetFileName() const { return zul_util::GetFileName(GetPathName()); }
CString CFileDialog::GetFileExt() const { return zul_util::GetExtension(GetPathName()); }
CString CFileDialog::GetFileTitle() const { return zul_util::GetFileTitle(GetPathName()); }
