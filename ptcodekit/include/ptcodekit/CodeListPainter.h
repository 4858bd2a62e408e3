// The text painter of a code box's list: measures and draws rows of a name and an italic
// description, and builds the same two columns as plain text with blanks.
#pragma once

#include "baseutil/zul_string.h"
#include "mfcce/mfc_wnd.h"

class CCodeListPainter {
public:
    CCodeListPainter();
    ~CCodeListPainter();
    CCodeListPainter(const CCodeListPainter&) = delete;
    CCodeListPainter& operator=(const CCodeListPainter&) = delete;

    zul_text::CZulString MakeDisplayText(const zul_text::CZulString& name, const zul_text::CZulString& description);
    SIZE MeasureText(const zul_text::CZulString& text);
    SIZE MeasureEntry(const zul_text::CZulString& name, const zul_text::CZulString& description);
    void NoteNameWidth(const zul_text::CZulString& name);
    bool DrawEntry(const zul_text::CZulString& name, const zul_text::CZulString& description, bool selected, HDC dc,
                   const RECT& rect, HWND brushWindow);
    void Destroy();

    int m_widestName = 0;
    int m_blankWidth = 0;
    int m_mode = 0;
    int m_nameColumnWidth = 0;
    int m_rowHeight = 0;

private:
    HBRUSH m_highlight = nullptr;
    HBRUSH m_listBrush = nullptr;
    HFONT m_font = nullptr;
    HFONT m_italic = nullptr;
    HDC m_memDc = nullptr;
};
