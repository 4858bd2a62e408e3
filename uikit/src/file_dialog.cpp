// The framework's way into the platform's open-file dialog: folder and name in and out, with
// '/' as the only separator the screens see.
#include <algorithm>

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "mfcce/mfc_filedlg.h"
#include "uikit/dlgutils.h"

namespace {
constexpr size_t kPathChars = 260;

void CopyInto(std::vector<wchar_t>& buffer, const std::wstring& text) {
    std::fill(buffer.begin(), buffer.end(), L'\0');
    std::copy_n(text.begin(), std::min(text.size(), buffer.size() - 1), buffer.begin());
}
} // namespace

int ShowFileDialog(CWnd* parent, const zul_text::CZulStringT<wchar_t>& title, zul_text::CZulStringT<wchar_t>& folder,
                   zul_text::CZulStringT<wchar_t>& fileName, const wchar_t* defExt, const wchar_t* filter) {
    std::wstring dir = folder.str();
    std::replace(dir.begin(), dir.end(), L'\\', L'/');
    folder = zul_text::CZulString(dir);
    std::wstring start = dir + L"/" + fileName.str();
    // A start too long for the dialog's buffer would open some other folder: start in the
    // folder alone, or where the dialog starts by itself.
    if (start.size() >= kPathChars) {
        zul_Trace("ShowFileDialog: the start path is too long (%zu characters)", start.size());
        start = dir.size() + 1 < kPathChars ? dir + L"/" : std::wstring();
    }
    const zul_text::CZulString jobFiles = zul_text::Translate(L"Job Files (*.*) | *.*||");
    CFileDialog dlg(TRUE, defExt ? defExt : L"dez", nullptr, OFN_HIDEREADONLY, filter ? filter : jobFiles.c_str(),
                    parent);
    std::vector<wchar_t> path(kPathChars), name(kPathChars), initial(kPathChars);
    CopyInto(path, start);
    CopyInto(initial, dir);
    const std::wstring caption = title.str();
    dlg.m_ofn.lpstrFile = path.data();
    dlg.m_ofn.nMaxFile = static_cast<DWORD>(path.size());
    dlg.m_ofn.lpstrFileTitle = name.data();
    dlg.m_ofn.nMaxFileTitle = static_cast<DWORD>(name.size());
    dlg.m_ofn.lpstrInitialDir = initial.data();
    dlg.m_ofn.lpstrTitle = caption.c_str();
    int result = static_cast<int>(dlg.DoModal());
    if (result == IDOK) {
        fileName = zul_text::CZulString(name.data());
        std::wstring chosen = path.data();
        std::replace(chosen.begin(), chosen.end(), L'\\', L'/');
        size_t slash = chosen.rfind(L'/');
        folder = zul_text::CZulString(slash == std::wstring::npos ? std::wstring() : chosen.substr(0, slash));
    }
    return result;
}
