// Dialog template declarations, their layout per display mode and their bytes.
#include "mfcce/mfc_template.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <cwctype>

#include "baseutil/zul_trace.h"
#include "win32ce/win32ce.h"

namespace zul_mfc {

namespace {

const int kMargin = 4;
const int kGap = 3;

int NaturalHeight(ECtlKind kind) {
    switch (kind) {
    case ECtlKind::PushButton:
    case ECtlKind::DefPushButton:
    case ECtlKind::OwnerDrawButton: return 14;
    case ECtlKind::CheckBox:
    case ECtlKind::RadioButton: return 10;
    case ECtlKind::Edit:
    case ECtlKind::ComboDropDown:
    case ECtlKind::ComboDropList: return 12;
    case ECtlKind::MultiLineEdit:
    case ECtlKind::ListBox:
    case ECtlKind::GroupBox: return 40;
    case ECtlKind::Bitmap: return 24;
    case ECtlKind::Static: return 8;
    case ECtlKind::Custom: return 14;
    }
    return 10;
}

// A dropped combo box reaches this far below its edit part.
const int kComboDrop = 60;

void PutWord(std::vector<uint8_t>& b, WORD w) {
    b.push_back(static_cast<uint8_t>(w & 0xFF));
    b.push_back(static_cast<uint8_t>(w >> 8));
}
void PutDword(std::vector<uint8_t>& b, DWORD d) {
    PutWord(b, static_cast<WORD>(d & 0xFFFF));
    PutWord(b, static_cast<WORD>(d >> 16));
}
// UTF-16 code units, surrogate pairs for characters past the first plane.
void PutText(std::vector<uint8_t>& b, const std::wstring& s) {
    for (wchar_t c : s) {
        uint32_t u = static_cast<uint32_t>(c);
        if (u >= 0x10000) {
            u -= 0x10000;
            PutWord(b, static_cast<WORD>(0xD800 | (u >> 10)));
            PutWord(b, static_cast<WORD>(0xDC00 | (u & 0x3FF)));
        } else {
            PutWord(b, static_cast<WORD>(u));
        }
    }
    PutWord(b, 0);
}
void AlignDword(std::vector<uint8_t>& b) {
    while (b.size() % 4) b.push_back(0);
}

} // namespace

void ControlClassAndStyle(ECtlKind kind, std::wstring& cls, DWORD& style) {
    style = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ECtlKind::PushButton:
        cls = L"BUTTON";
        style |= BS_PUSHBUTTON | WS_TABSTOP;
        break;
    case ECtlKind::DefPushButton:
        cls = L"BUTTON";
        style |= BS_DEFPUSHBUTTON | WS_TABSTOP;
        break;
    case ECtlKind::CheckBox:
        cls = L"BUTTON";
        style |= BS_AUTOCHECKBOX | WS_TABSTOP;
        break;
    case ECtlKind::RadioButton:
        cls = L"BUTTON";
        style |= BS_AUTORADIOBUTTON;
        break;
    case ECtlKind::GroupBox:
        cls = L"BUTTON";
        style |= BS_GROUPBOX;
        break;
    case ECtlKind::OwnerDrawButton:
        cls = L"BUTTON";
        style |= BS_OWNERDRAW | WS_TABSTOP;
        break;
    case ECtlKind::Edit:
        cls = L"EDIT";
        style |= ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        break;
    case ECtlKind::MultiLineEdit:
        cls = L"EDIT";
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_TABSTOP | WS_VSCROLL;
        break;
    case ECtlKind::Static:
        cls = L"STATIC";
        style |= SS_LEFT;
        break;
    case ECtlKind::Bitmap:
        cls = L"STATIC";
        style |= SS_BITMAP;
        break;
    case ECtlKind::ListBox:
        cls = L"LISTBOX";
        style |= LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
        break;
    case ECtlKind::ComboDropDown:
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
        break;
    case ECtlKind::ComboDropList:
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        break;
    case ECtlKind::Custom: cls.clear(); break;
    }
}

CDialogDecl::CDialogDecl(std::wstring caption, int cx, int cy) : m_caption(std::move(caption)), m_cx(cx), m_cy(cy) {}

CDialogDecl& CDialogDecl::Id(int displayMode, int templateId) {
    m_ids[displayMode] = templateId;
    return *this;
}
CDialogDecl& CDialogDecl::Id(int templateId) {
    m_ids[-1] = templateId;
    return *this;
}
CDialogDecl& CDialogDecl::Size(int displayMode, int cx, int cy) {
    m_sizes[displayMode] = {cx, cy};
    return *this;
}
CDialogDecl& CDialogDecl::Absent(int displayMode) {
    m_absent.push_back(displayMode);
    return *this;
}
CDialogDecl& CDialogDecl::Style(DWORD style) {
    m_style = style | DS_SETFONT;
    return *this;
}

CDialogDecl& CDialogDecl::Control(int id, ECtlKind kind, std::wstring label, DWORD extraStyle, ERow row) {
    TCtlDecl c;
    c.id = id;
    c.kind = kind;
    c.label = std::move(label);
    c.extraStyle = extraStyle;
    c.row = row;
    m_controls.push_back(std::move(c));
    return *this;
}

CDialogDecl& CDialogDecl::CustomControl(int id, std::wstring className, std::wstring label, DWORD style, ERow row) {
    Control(id, ECtlKind::Custom, std::move(label), style, row);
    m_controls.back().className = std::move(className);
    return *this;
}

CDialogDecl& CDialogDecl::CustomControlAt(int id, std::wstring className, int x, int y, int cx, int cy, DWORD style) {
    ControlAt(id, ECtlKind::Custom, L"", x, y, cx, cy, style);
    m_controls.back().className = std::move(className);
    return *this;
}

CDialogDecl& CDialogDecl::ControlAt(int id, ECtlKind kind, std::wstring label, int x, int y, int cx, int cy,
                                    DWORD extraStyle) {
    Control(id, kind, std::move(label), extraStyle);
    m_controls.back().hasRect = true;
    m_controls.back().rect = RECT{x, y, x + cx, y + cy};
    return *this;
}

int CDialogDecl::TemplateId(int displayMode) const {
    auto it = m_ids.find(displayMode);
    if (it != m_ids.end()) return it->second;
    it = m_ids.find(-1);
    return it != m_ids.end() ? it->second : 0;
}

bool CDialogDecl::IsAbsent(int displayMode) const {
    return std::find(m_absent.begin(), m_absent.end(), displayMode) != m_absent.end();
}

// Rows in declaration order; the fill rows share what the normal and bottom rows leave; the
// bottom rows sit side by side along the lower edge. A layout taller than a landscape dialog
// goes into two columns.
void CDialogDecl::Layout(int cx, int cy, std::vector<RECT>& out) const {
    out.assign(m_controls.size(), RECT{});
    std::vector<size_t> normal, fill, bottom;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const TCtlDecl& c = m_controls[i];
        if (c.hasRect) out[i] = c.rect;
        else if (c.row == ERow::Fill) fill.push_back(i);
        else if (c.row == ERow::Bottom) bottom.push_back(i);
        else normal.push_back(i);
    }
    int bottomHeight = 0;
    for (size_t i : bottom) bottomHeight = std::max(bottomHeight, NaturalHeight(m_controls[i].kind));
    int bottomTop = cy - kMargin - bottomHeight;
    if (!bottom.empty()) {
        int n = static_cast<int>(bottom.size());
        int w = (cx - 2 * kMargin - (n - 1) * kGap) / n;
        for (int k = 0; k < n; ++k) {
            int x = kMargin + k * (w + kGap);
            out[bottom[static_cast<size_t>(k)]] = RECT{x, bottomTop, x + w, bottomTop + bottomHeight};
        }
    }
    int avail = (bottom.empty() ? cy - kMargin : bottomTop - kGap) - kMargin;
    int need = 0;
    for (size_t i : normal) need += NaturalHeight(m_controls[i].kind) + kGap;
    int minFill = static_cast<int>(fill.size()) * (20 + kGap);
    int columns = (need + minFill > avail && cx > cy && normal.size() > 1) ? 2 : 1;
    int colWidth = (cx - 2 * kMargin - (columns - 1) * kGap) / columns;
    // Normal rows: the first half in the first column when there are two.
    size_t perColumn = columns == 2 ? (normal.size() + 1) / 2 : normal.size();
    int y = kMargin, col = 0, maxY = kMargin;
    for (size_t k = 0; k < normal.size(); ++k) {
        if (columns == 2 && k == perColumn) {
            col = 1;
            y = kMargin;
        }
        const TCtlDecl& c = m_controls[normal[k]];
        int h = NaturalHeight(c.kind);
        int x = kMargin + col * (colWidth + kGap);
        int hh = (c.kind == ECtlKind::ComboDropDown || c.kind == ECtlKind::ComboDropList) ? h + kComboDrop : h;
        out[normal[k]] = RECT{x, y, x + colWidth, y + hh};
        y += h + kGap;
        maxY = std::max(maxY, y);
    }
    if (!fill.empty()) {
        int left = (bottom.empty() ? cy - kMargin : bottomTop - kGap) - maxY;
        int each = std::max(8, (left - static_cast<int>(fill.size() - 1) * kGap) / static_cast<int>(fill.size()));
        int fy = maxY;
        for (size_t i : fill) {
            out[i] = RECT{kMargin, fy, cx - kMargin, fy + each};
            fy += each + kGap;
        }
    }
}

std::vector<uint8_t> CDialogDecl::Build(int displayMode) const {
    std::vector<uint8_t> b;
    if (IsAbsent(displayMode)) return b;
    int cx = m_cx, cy = m_cy;
    if (auto it = m_sizes.find(displayMode); it != m_sizes.end()) {
        cx = it->second.first;
        cy = it->second.second;
    }
    std::vector<RECT> rects;
    Layout(cx, cy, rects);
    PutDword(b, m_style);
    PutDword(b, 0);
    PutWord(b, static_cast<WORD>(m_controls.size()));
    PutWord(b, 0);
    PutWord(b, 0);
    PutWord(b, static_cast<WORD>(cx));
    PutWord(b, static_cast<WORD>(cy));
    PutWord(b, 0); // no menu
    PutWord(b, 0); // the dialog class
    PutText(b, m_caption);
    if (m_style & DS_SETFONT) {
        PutWord(b, 8);
        PutText(b, L"Tahoma");
    }
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const TCtlDecl& c = m_controls[i];
        std::wstring cls;
        DWORD style = 0;
        ControlClassAndStyle(c.kind, cls, style);
        style |= c.extraStyle;
        // A radio button that starts a run of radio buttons starts a group.
        if (c.kind == ECtlKind::RadioButton && (i == 0 || m_controls[i - 1].kind != ECtlKind::RadioButton))
            style |= WS_GROUP | WS_TABSTOP;
        if (c.kind != ECtlKind::RadioButton && i > 0 && m_controls[i - 1].kind == ECtlKind::RadioButton)
            style |= WS_GROUP;
        AlignDword(b);
        PutDword(b, style);
        PutDword(b, 0);
        const RECT& r = rects[i];
        PutWord(b, static_cast<WORD>(r.left));
        PutWord(b, static_cast<WORD>(r.top));
        PutWord(b, static_cast<WORD>(r.right - r.left));
        PutWord(b, static_cast<WORD>(r.bottom - r.top));
        PutWord(b, static_cast<WORD>(c.id));
        if (c.kind == ECtlKind::Custom) {
            PutText(b, c.className);
        } else {
            WORD atom = cls == L"BUTTON"    ? 0x80
                        : cls == L"EDIT"    ? 0x81
                        : cls == L"STATIC"  ? 0x82
                        : cls == L"LISTBOX" ? 0x83
                                            : 0x85;
            PutWord(b, 0xFFFF);
            PutWord(b, atom);
        }
        PutText(b, c.label);
        PutWord(b, 0); // no creation data
    }
    return b;
}

} // namespace zul_mfc

namespace {

struct TLibrary {
    std::wstring name;
    std::map<int, const zul_mfc::CDialogDecl*> byId;
    std::map<int, TMfcBitmapRes> bitmaps;
    std::map<std::wstring, TMfcBitmapRes> named; // upper-case name
};

struct TRegistry {
    std::mutex mu;
    std::map<std::wstring, TLibrary> libraries; // lower-case name
    std::map<HINSTANCE, std::wstring> declared; // our own handles
    std::vector<std::unique_ptr<zul_mfc::CDialogDecl>> decls;
    std::vector<std::unique_ptr<int>> handles;
};

TRegistry& R() {
    static TRegistry r;
    return r;
}

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
    return s;
}

// A name without folder and with the ".dll" / ".so" suffix kept as given.
std::wstring BaseName(const std::wstring& path) {
    size_t p = path.find_last_of(L"/\\");
    return p == std::wstring::npos ? path : path.substr(p + 1);
}

std::wstring Stem(const std::wstring& name) {
    std::wstring s = Lower(BaseName(name));
    size_t dot = s.rfind(L'.');
    return dot == std::wstring::npos ? s : s.substr(0, dot);
}

TLibrary* FindLibraryLocked(HINSTANCE module) {
    TRegistry& r = R();
    std::wstring name;
    if (auto it = r.declared.find(module); it != r.declared.end()) name = it->second;
    else {
        wchar_t buf[1024];
        DWORD n = module ? GetModuleFileName(module, buf, 1024) : 0;
        if (n == 0) return nullptr;
        name = std::wstring(buf, n);
    }
    auto it = r.libraries.find(Stem(name));
    return it == r.libraries.end() ? nullptr : &it->second;
}

std::wstring UpperName(LPCWSTR name) {
    std::wstring out;
    for (const wchar_t* p = name; *p; ++p) out += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*p)));
    return out;
}

int IdOfName(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<uintptr_t>(name));
    if (name[0] == L'#') return static_cast<int>(wcstol(name + 1, nullptr, 10));
    return -1;
}

} // namespace

HINSTANCE MfcResourceLibrary(const wchar_t* name) {
    TRegistry& r = R();
    std::lock_guard<std::mutex> g(r.mu);
    for (auto& [h, n] : r.declared)
        if (Stem(n) == Stem(name)) return h;
    // The address of a cell of ours: never a value the window system hands out.
    r.handles.push_back(std::make_unique<int>(0));
    auto h = reinterpret_cast<HINSTANCE>(r.handles.back().get());
    r.declared[h] = name;
    r.libraries[Stem(name)].name = name;
    return h;
}

std::wstring MfcResourceLibraryName(HINSTANCE module) {
    std::lock_guard<std::mutex> g(R().mu);
    TLibrary* lib = FindLibraryLocked(module);
    return lib ? lib->name : std::wstring();
}

BOOL MfcRegisterDialog(const wchar_t* library, const zul_mfc::CDialogDecl& decl) {
    if (!library || decl.Ids().empty()) {
        zul_Trace("MfcRegisterDialog: a dialog needs a library and a template id");
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TRegistry& r = R();
    std::lock_guard<std::mutex> g(r.mu);
    TLibrary& lib = r.libraries[Stem(library)];
    if (lib.name.empty()) lib.name = library;
    r.decls.push_back(std::make_unique<zul_mfc::CDialogDecl>(decl));
    for (auto& [mode, id] : decl.Ids()) lib.byId[id] = r.decls.back().get();
    return TRUE;
}

BOOL MfcFindDialogTemplate(HINSTANCE module, LPCWSTR name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    TRegistry& r = R();
    std::lock_guard<std::mutex> g(r.mu);
    TLibrary* lib = FindLibraryLocked(module);
    int id = name ? IdOfName(name) : -1;
    auto it = lib ? lib->byId.find(id) : decltype(lib->byId.end()){};
    if (!lib || it == lib->byId.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    int mode = MfcDisplayMode();
    if (it->second->IsAbsent(mode)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    bytes = it->second->Build(mode);
    return TRUE;
}

namespace {
bool BitmapIsWhole(const TMfcBitmapRes& bitmap) {
    if (bitmap.width > 0 && bitmap.height > 0 &&
        bitmap.rgb.size() == static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height))
        return true;
    zul_Trace("MfcRegisterBitmap: size and pixels do not match");
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}
} // namespace

BOOL MfcRegisterBitmap(const wchar_t* library, int id, const TMfcBitmapRes& bitmap) {
    if (!library || !BitmapIsWhole(bitmap)) return FALSE;
    std::lock_guard<std::mutex> g(R().mu);
    TLibrary& lib = R().libraries[Stem(library)];
    if (lib.name.empty()) lib.name = library;
    lib.bitmaps[id] = bitmap;
    return TRUE;
}

BOOL MfcRegisterNamedBitmap(const wchar_t* library, const wchar_t* name, const TMfcBitmapRes& bitmap) {
    if (!library || !name || IS_INTRESOURCE(name) || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!BitmapIsWhole(bitmap)) return FALSE;
    std::lock_guard<std::mutex> g(R().mu);
    TLibrary& lib = R().libraries[Stem(library)];
    if (lib.name.empty()) lib.name = library;
    lib.named[UpperName(name)] = bitmap;
    return TRUE;
}

const TMfcBitmapRes* MfcFindBitmap(HINSTANCE module, LPCWSTR name) {
    std::lock_guard<std::mutex> g(R().mu);
    TLibrary* lib = FindLibraryLocked(module);
    if (!lib || !name) return nullptr;
    if (!IS_INTRESOURCE(name) && name[0] != L'#') {
        auto named = lib->named.find(UpperName(name));
        return named == lib->named.end() ? nullptr : &named->second;
    }
    auto it = lib->bitmaps.find(IdOfName(name));
    return it == lib->bitmaps.end() ? nullptr : &it->second;
}

int MfcDisplayMode() {
    WceDisplayProfile p{};
    WceGetDisplayProfile(&p);
    return p.displayMode;
}

namespace {

struct Reader {
    const uint8_t* p;
    size_t n, at = 0;
    bool ok = true;
    WORD Word() {
        if (at + 2 > n) {
            ok = false;
            return 0;
        }
        WORD w = static_cast<WORD>(p[at] | (p[at + 1] << 8));
        at += 2;
        return w;
    }
    DWORD Dword() {
        DWORD lo = Word();
        return lo | (static_cast<DWORD>(Word()) << 16);
    }
    std::wstring Text() {
        std::wstring s;
        for (;;) {
            WORD w = Word();
            if (!ok || w == 0) break;
            if (w >= 0xD800 && w < 0xDC00) {
                WORD lo = Word();
                s.push_back(static_cast<wchar_t>(0x10000 + ((w - 0xD800) << 10) + (lo - 0xDC00)));
            } else {
                s.push_back(static_cast<wchar_t>(w));
            }
        }
        return s;
    }
    // A name field: 0, 0xFFFF + ordinal, or text.
    std::wstring NameOrOrdinal(WORD& ordinal) {
        ordinal = 0;
        WORD first = Word();
        if (first == 0) return {};
        if (first == 0xFFFF) {
            ordinal = Word();
            return {};
        }
        at -= 2;
        return Text();
    }
    void Align() { at = (at + 3) & ~size_t(3); }
};

} // namespace

BOOL MfcParseDialogTemplate(const uint8_t* bytes, size_t size, TMfcDlgTemplate& out) {
    out = TMfcDlgTemplate{};
    if (!bytes) return FALSE;
    Reader r{bytes, size};
    out.style = r.Dword();
    out.exStyle = r.Dword();
    WORD count = r.Word();
    out.x = static_cast<short>(r.Word());
    out.y = static_cast<short>(r.Word());
    out.cx = static_cast<short>(r.Word());
    out.cy = static_cast<short>(r.Word());
    WORD ord = 0;
    r.NameOrOrdinal(ord); // menu
    r.NameOrOrdinal(ord); // class
    out.caption = r.Text();
    if (out.style & DS_SETFONT) {
        out.pointSize = r.Word();
        out.fontName = r.Text();
    }
    for (WORD i = 0; i < count && r.ok; ++i) {
        r.Align();
        TMfcDlgItem it;
        it.style = r.Dword();
        it.exStyle = r.Dword();
        it.x = static_cast<short>(r.Word());
        it.y = static_cast<short>(r.Word());
        it.cx = static_cast<short>(r.Word());
        it.cy = static_cast<short>(r.Word());
        it.id = r.Word();
        WORD atom = 0;
        it.className = r.NameOrOrdinal(atom);
        if (atom) {
            static const wchar_t* names[] = {L"BUTTON", L"EDIT", L"STATIC", L"LISTBOX", L"SCROLLBAR", L"COMBOBOX"};
            if (atom >= 0x80 && atom <= 0x85) it.className = names[atom - 0x80];
        }
        it.title = r.NameOrOrdinal(it.titleOrdinal);
        WORD extra = r.Word();
        r.at += extra;
        out.items.push_back(std::move(it));
    }
    if (!r.ok) {
        zul_Trace("MfcParseDialogTemplate: the template ends early");
        return FALSE;
    }
    return TRUE;
}
