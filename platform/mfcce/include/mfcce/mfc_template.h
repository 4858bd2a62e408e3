// Dialog templates declared in C++: one declaration covers every display mode and yields
// real dialog-template bytes (UTF-16, little-endian, DWORD-aligned items) for the mode in
// force, so code that reads a template's header or walks its items works on them.
//
// Resource libraries register their templates and bitmaps under their names; a library
// declared here gets a handle of its own (MfcResourceLibrary), and a library opened as a
// data file by the window system is matched by its file name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mfcce/mfc_consts.h"

namespace zul_mfc {

enum class ECtlKind {
    PushButton,
    DefPushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    OwnerDrawButton,
    Edit,
    MultiLineEdit,
    Static,
    Bitmap,
    ListBox,
    ComboDropDown,
    ComboDropList,
    Custom // a window class of the program's own, named in TCtlDecl::className
};

// Where an automatically placed control goes.
enum class ERow { Normal, Fill, Bottom };

struct TCtlDecl {
    int id = 0;
    ECtlKind kind = ECtlKind::Static;
    std::wstring label;
    DWORD extraStyle = 0;
    bool hasRect = false;
    RECT rect{}; // dialog units, when hasRect
    ERow row = ERow::Normal;
    std::wstring className; // Custom only
};

class CDialogDecl {
public:
    CDialogDecl(std::wstring caption, int cx, int cy);
    // Template id used in one display mode (0 VGA portrait, 1 QVGA, 2 1024 x 600, 3 VGA landscape).
    CDialogDecl& Id(int displayMode, int templateId);
    // The same id in every mode.
    CDialogDecl& Id(int templateId);
    // Size in dialog units for one mode (otherwise the declared size).
    CDialogDecl& Size(int displayMode, int cx, int cy);
    // No layout in this mode: DoModal answers -1.
    CDialogDecl& Absent(int displayMode);
    CDialogDecl& Style(DWORD style);
    CDialogDecl& Control(int id, ECtlKind kind, std::wstring label = {}, DWORD extraStyle = 0, ERow row = ERow::Normal);
    CDialogDecl& CustomControl(int id, std::wstring className, std::wstring label, DWORD style,
                               ERow row = ERow::Normal);
    CDialogDecl& CustomControlAt(int id, std::wstring className, int x, int y, int cx, int cy, DWORD style);
    CDialogDecl& ControlAt(int id, ECtlKind kind, std::wstring label, int x, int y, int cx, int cy,
                           DWORD extraStyle = 0);

    // Template bytes for a display mode; empty when the mode is absent.
    std::vector<uint8_t> Build(int displayMode) const;
    int TemplateId(int displayMode) const;
    bool IsAbsent(int displayMode) const;
    const std::vector<TCtlDecl>& Controls() const { return m_controls; }
    const std::map<int, int>& Ids() const { return m_ids; }

private:
    void Layout(int cx, int cy, std::vector<RECT>& out) const;
    std::wstring m_caption;
    int m_cx, m_cy;
    DWORD m_style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    std::map<int, int> m_ids; // display mode -> template id; key -1: every mode
    std::map<int, std::pair<int, int>> m_sizes;
    std::vector<int> m_absent;
    std::vector<TCtlDecl> m_controls;
};

// Class and style of a declared control kind.
void ControlClassAndStyle(ECtlKind kind, std::wstring& className, DWORD& style);

} // namespace zul_mfc

// The handle of a resource library declared in C++ (made on first call, kept for the process).
HINSTANCE MfcResourceLibrary(const wchar_t* name);
// Name of a resource library handle (declared or opened as a data file); empty when unknown.
std::wstring MfcResourceLibraryName(HINSTANCE module);
// Registers a declared dialog under every template id it has.
BOOL MfcRegisterDialog(const wchar_t* library, const zul_mfc::CDialogDecl& decl);
// Template bytes of a dialog for the current display mode. FALSE with ERROR_FILE_NOT_FOUND when
// the library has no such template, ERROR_NOT_SUPPORTED when it is marked absent in this mode.
BOOL MfcFindDialogTemplate(HINSTANCE module, LPCWSTR name, std::vector<uint8_t>& bytes);
// Bitmaps of a resource library: pixels 0x00RRGGBB, row by row from the top.
struct TMfcBitmapRes {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
};
BOOL MfcRegisterBitmap(const wchar_t* library, int id, const TMfcBitmapRes& bitmap);
// A bitmap found by its name ("IDB_...", matched without case) instead of a number.
BOOL MfcRegisterNamedBitmap(const wchar_t* library, const wchar_t* name, const TMfcBitmapRes& bitmap);
const TMfcBitmapRes* MfcFindBitmap(HINSTANCE module, LPCWSTR name);
// The display mode number of the current display profile.
int MfcDisplayMode();

// Reads back a dialog template (for the dialog manager and for tests).
struct TMfcDlgItem {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    std::wstring className;
    std::wstring title;
    WORD titleOrdinal = 0;
};
struct TMfcDlgTemplate {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring caption;
    WORD pointSize = 0;
    std::wstring fontName;
    std::vector<TMfcDlgItem> items;
};
BOOL MfcParseDialogTemplate(const uint8_t* bytes, size_t size, TMfcDlgTemplate& out);
