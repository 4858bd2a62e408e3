// The open and save file dialogs: a modal dialog that lists the folders and the files of a
// folder that match the chosen filter, with a name field, and returns the chosen path.
#pragma once

#include "mfcce/mfc_wnd.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

// Failure codes of CommDlgExtendedError.
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003

typedef struct tagOFNW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter; // pairs of texts, each ended by a NUL, the list by a second NUL
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1-based; 0 takes the first
    LPWSTR lpstrFile;   // in: the starting name (a path opens its folder); out: the chosen path
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle; // out: the chosen name
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
} OPENFILENAMEW, OPENFILENAME, *LPOPENFILENAME;

// TRUE when the user chose a file; FALSE when cancelled or failed (CommDlgExtendedError says
// which; 0 for a cancel).
BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);
DWORD CommDlgExtendedError();

// Control ids of the dialog, for programs and test scripts that drive it.
constexpr int kFileDlgFolder = 1088; // the folder shown
constexpr int kFileDlgList = 1120;   // folders ("[name]") first, then files
constexpr int kFileDlgName = 1152;
constexpr int kFileDlgType = 1136; // the filters
constexpr int kFileDlgUp = 1040;

class CFileDialog : public CDialog {
public:
    // The filter in the class library's form: "Text (*.txt)|*.txt|All (*.*)|*.*||".
    CFileDialog(BOOL openFileDialog, LPCWSTR defExt = nullptr, LPCWSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr, CWnd* parent = nullptr);
    // IDOK or IDCANCEL.
    INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    OPENFILENAME m_ofn{};

private:
    BOOL m_open;
    std::wstring m_filter; // with NUL separators
    std::wstring m_defExt;
    std::vector<wchar_t> m_file, m_title;
};
