// Rows of the code list: name, then the description in italics in a second column.
#include "ptcodekit/CodeListPainter.h"

#include <algorithm>

#include "baseutil/zul_trace.h"
#include "uikit/dlgfonts.h"

namespace {
const char kSource[] = "CodeComboBox";
}

CCodeListPainter::CCodeListPainter() {
    m_highlight = ::GetSysColorBrush(COLOR_HIGHLIGHT);
    CFont* dialogFont = GetDialogFont();
    m_font = dialogFont ? static_cast<HFONT>(*dialogFont) : nullptr;
    HWND desktop = ::GetDesktopWindow();
    HDC screen = desktop ? ::GetDC(desktop) : nullptr;
    if (screen) {
        m_memDc = ::CreateCompatibleDC(screen);
        ::ReleaseDC(desktop, screen);
    }
    if (!m_memDc) {
        zul_AssertFailed(kSource, __LINE__, L"no memory context");
        return;
    }
    const SIZE blank = MeasureText(L" ");
    m_blankWidth = blank.cx;
    const SIZE sample = MeasureText(L"MWPQ");
    m_nameColumnWidth = sample.cx * 5 / 4;
    m_rowHeight = sample.cy;
}

CCodeListPainter::~CCodeListPainter() { Destroy(); }

void CCodeListPainter::Destroy() {
    if (m_memDc) ::DeleteDC(m_memDc);
    if (m_italic) ::DeleteObject(m_italic);
    m_memDc = nullptr;
    m_italic = nullptr;
}

SIZE CCodeListPainter::MeasureText(const zul_text::CZulString& text) {
    if (!m_memDc) {
        zul_AssertFailed(kSource, __LINE__, L"no memory context");
        return SIZE{0, 0};
    }
    HGDIOBJ old = m_font ? ::SelectObject(m_memDc, m_font) : nullptr;
    RECT r{0, 0, 0, 0};
    ::DrawText(m_memDc, text.c_str(), text.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE);
    if (old) ::SelectObject(m_memDc, old);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

zul_text::CZulString CCodeListPainter::MakeDisplayText(const zul_text::CZulString& name,
                                                       const zul_text::CZulString& description) {
    if (!m_memDc) {
        zul_AssertFailed(kSource, __LINE__, L"no memory context");
        return {};
    }
    if (description.IsEmpty()) return name;
    const int target = m_nameColumnWidth + 2 * m_blankWidth;
    int width = MeasureText(name).cx;
    zul_text::CZulString text = name;
    if (width >= target || m_blankWidth <= 0) return text + L" " + description;
    int blanks = 0;
    while (width < target) {
        width += m_blankWidth;
        ++blanks;
    }
    // Nearer to the column without the last blank.
    if (blanks > 1 && width - target > m_blankWidth / 2) --blanks;
    return text + zul_text::CZulString(L' ', blanks) + description;
}

SIZE CCodeListPainter::MeasureEntry(const zul_text::CZulString& name, const zul_text::CZulString& description) {
    if (!m_memDc) {
        zul_AssertFailed(kSource, __LINE__, L"no memory context");
        return SIZE{0, 0};
    }
    const int nameWidth = MeasureText(name).cx;
    if (description.IsEmpty()) return SIZE{nameWidth, m_rowHeight};
    const int width = std::max(nameWidth, m_nameColumnWidth) + MeasureText(description).cx + 2 * m_blankWidth;
    return SIZE{width, m_rowHeight};
}

void CCodeListPainter::NoteNameWidth(const zul_text::CZulString& name) {
    m_widestName = std::max(m_widestName, MeasureText(name).cx);
}

bool CCodeListPainter::DrawEntry(const zul_text::CZulString& name, const zul_text::CZulString& description,
                                 bool selected, HDC dc, const RECT& rect, HWND brushWindow) {
    if (!dc || !brushWindow || !::IsWindow(brushWindow)) return false;
    if (!m_listBrush) {
        m_listBrush = reinterpret_cast<HBRUSH>(::SendMessage(brushWindow, WM_CTLCOLORLISTBOX,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(brushWindow)));
        if (!m_listBrush) m_listBrush = ::GetSysColorBrush(COLOR_MENU);
        if (!m_listBrush) zul_AssertFailed(kSource, __LINE__, L"no list brush");
    }
    const int saved = ::SaveDC(dc);
    ::SetBkMode(dc, TRANSPARENT);
    HBRUSH fill = selected ? m_highlight : m_listBrush;
    if (fill) ::FillRect(dc, &rect, fill);
    if (m_font) ::SelectObject(dc, m_font);
    RECT r = rect;
    ::DrawText(dc, name.c_str(), name.GetLength(), &r, DT_SINGLELINE);
    if (!description.IsEmpty() && m_widestName >= MeasureText(name).cx) {
        RECT d = rect;
        d.left = rect.left + m_widestName + m_blankWidth;
        if (d.left < rect.right) {
            if (!m_italic && m_font) {
                LOGFONT lf{};
                if (::GetObject(m_font, sizeof lf, &lf)) {
                    lf.lfItalic = TRUE;
                    m_italic = ::CreateFontIndirect(&lf);
                }
            }
            if (m_italic) ::SelectObject(dc, m_italic);
            ::DrawText(dc, description.c_str(), description.GetLength(), &d, DT_SINGLELINE);
        }
    }
    ::RestoreDC(dc, saved);
    return true;
}
