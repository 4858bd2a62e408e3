// Fonts and text over Pango. The fonts come from the font configuration beside the program
// ("zuldata/fonts/fonts.conf"), never from the machine's desktop settings, and glyphs are
// drawn unsmoothed with full hinting, so text looks the same on every machine.
// Pango runs only under the GDI mutex.
#include "wce_gdi_state.h"
#include "wce_state.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_string.h"
#include "baseutil/zul_trace.h"

namespace wce {

namespace {

struct TextEngine {
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    bool failed = false;
};

TextEngine& EngineLocked() {
    static TextEngine* e = nullptr;
    if (e) return *e;
    e = new TextEngine();
    // Beside the binaries: the folder of this library, which is the program folder.
    std::string conf = zul_text::ToUtf8(zul_util::GetExeDir()).str();
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&EngineLocked), &self) && self.dli_fname) {
        std::string lib = self.dli_fname;
        size_t slash = lib.rfind('/');
        if (slash != std::string::npos) conf = lib.substr(0, slash);
    }
    conf += "/zuldata/fonts/fonts.conf";
    FcConfig* cfg = FcConfigCreate();
    if (!cfg || !FcConfigParseAndLoad(cfg, reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue) ||
        !FcConfigBuildFonts(cfg)) {
        zul_Log(0, "win32ce: fonts: cannot load the font configuration %s", conf.c_str());
        e->failed = true;
    }
    e->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (cfg) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(e->map), cfg);
        FcConfigDestroy(cfg); // the font map holds its own reference
    }
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(e->map), 96.0);
    e->context = pango_font_map_create_context(e->map);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(opt, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(e->context, opt);
    cairo_font_options_destroy(opt);
    pango_context_set_round_glyph_positions(e->context, TRUE);
    return *e;
}

struct FontInfo {
    PangoFontDescription* desc = nullptr;
    bool underline = false, strike = false;
    int ascent = 0, descent = 0, em = 0, aveWidth = 0, maxWidth = 0;
};

std::string Utf8(const std::wstring& s) { return zul_text::ToUtf8(zul_text::CZulString(s)).str(); }

PangoFontDescription* Describe(const LOGFONT& lf, int emPixels) {
    PangoFontDescription* d = pango_font_description_new();
    std::wstring face = lf.lfFaceName[0] ? std::wstring(lf.lfFaceName) : std::wstring(L"Tahoma");
    pango_font_description_set_family(d, Utf8(face).c_str());
    pango_font_description_set_weight(
        d, static_cast<PangoWeight>(lf.lfWeight > 0 ? std::clamp<LONG>(lf.lfWeight, 100, 1000) : 400));
    pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, static_cast<double>(emPixels) * PANGO_SCALE);
    return d;
}

const FontInfo& InfoLocked(const Font& font) {
    static auto* cache = new std::map<std::wstring, FontInfo>();
    const LOGFONT& lf = font.log;
    std::wstring key = std::wstring(lf.lfFaceName) + L"|" + std::to_wstring(lf.lfHeight) + L"|" +
                       std::to_wstring(lf.lfWeight) + L"|" + std::to_wstring(lf.lfItalic) + L"|" +
                       std::to_wstring(lf.lfUnderline) + L"|" + std::to_wstring(lf.lfStrikeOut);
    if (auto it = cache->find(key); it != cache->end()) return it->second;
    TextEngine& e = EngineLocked();
    FontInfo info;
    LONG h = lf.lfHeight == 0 ? -11 : lf.lfHeight;
    int em = h < 0 ? -h : h;
    if (h > 0) {
        // A positive height is the cell height: find the em size whose cell has that height.
        PangoFontDescription* probe = Describe(lf, 1000);
        PangoFontMetrics* m = pango_context_get_metrics(e.context, probe, nullptr);
        double cell =
            (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / static_cast<double>(PANGO_SCALE);
        pango_font_metrics_unref(m);
        pango_font_description_free(probe);
        if (cell > 0) em = std::max(1, static_cast<int>(std::lround(h * 1000.0 / cell)));
    }
    info.em = em;
    info.desc = Describe(lf, em);
    info.underline = lf.lfUnderline != 0;
    info.strike = lf.lfStrikeOut != 0;
    PangoFontMetrics* m = pango_context_get_metrics(e.context, info.desc, nullptr);
    info.ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
    info.descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
    info.aveWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    info.maxWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_digit_width(m)) * 2;
    pango_font_metrics_unref(m);
    return cache->emplace(key, info).first->second;
}

PangoLayout* LayoutLocked(const FontInfo& info, const std::wstring& text) {
    PangoLayout* layout = pango_layout_new(EngineLocked().context);
    pango_layout_set_font_description(layout, info.desc);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    std::string u = Utf8(text);
    pango_layout_set_text(layout, u.c_str(), static_cast<int>(u.size()));
    if (info.underline || info.strike) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (info.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (info.strike) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    return layout;
}

int WidthLocked(const FontInfo& info, const std::wstring& text) {
    if (text.empty()) return 0;
    PangoLayout* layout = LayoutLocked(info, text);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width;
}

// Draws one run with its cell's top-left corner at (x, y) of the surface, turned by `degrees`
// counter-clockwise about that corner.
void DrawRunLocked(Surface& s, const Region& clip, double x, double y, double degrees, const std::wstring& text,
                   const FontInfo& info, COLORREF color, const COLORREF* background) {
    cairo_surface_flush(s.image);
    cairo_t* cr = cairo_create(s.image);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const RECT& r : clip.rects) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    if (degrees != 0) cairo_rotate(cr, -degrees * M_PI / 180.0);
    TextEngine& e = EngineLocked();
    pango_cairo_update_context(cr, e.context);
    PangoLayout* layout = LayoutLocked(info, text);
    if (background) {
        PangoRectangle logical{};
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        cairo_set_source_rgb(cr, GetRValue(*background) / 255.0, GetGValue(*background) / 255.0,
                             GetBValue(*background) / 255.0);
        cairo_rectangle(cr, 0, 0, logical.width, info.ascent + info.descent);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    // The cell's top is the font's ascent above the baseline.
    int baseline = PANGO_PIXELS(pango_layout_get_baseline(layout));
    cairo_move_to(cr, 0, info.ascent - baseline);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(s.image);
}

std::shared_ptr<Dc> DcLocked(HDC hdc) { return FindAsLocked<Dc>(hdc, Kind::Dc); }

std::wstring Slice(LPCWSTR text, int count) {
    if (!text) return std::wstring();
    return count < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(count));
}

const Font& FontOf(const Dc& dc) { return dc.st.font ? *dc.st.font : *DefaultFontLocked(); }

// Text lines for DrawText: paragraphs split at line ends, words wrapped to `width`.
std::vector<std::wstring> BreakLines(const FontInfo& info, const std::wstring& text, UINT format, int width) {
    std::vector<std::wstring> paragraphs;
    if (format & DT_SINGLELINE) {
        std::wstring one;
        for (wchar_t ch : text)
            if (ch != L'\r' && ch != L'\n') one += ch;
        paragraphs.push_back(one);
    } else {
        std::wstring cur;
        for (size_t i = 0; i < text.size(); ++i) {
            wchar_t ch = text[i];
            if (ch == L'\r' || ch == L'\n') {
                paragraphs.push_back(cur);
                cur.clear();
                if (ch == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            } else {
                cur += ch;
            }
        }
        paragraphs.push_back(cur);
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return paragraphs;
    std::vector<std::wstring> lines;
    for (const std::wstring& p : paragraphs) {
        size_t pos = 0;
        if (p.empty()) {
            lines.push_back(p);
            continue;
        }
        while (pos < p.size()) {
            // Longest run of whole words from pos that fits; a word alone that is too wide stays whole.
            size_t end = pos, best = std::wstring::npos;
            while (end < p.size()) {
                size_t next = p.find(L' ', end);
                size_t wordEnd = next == std::wstring::npos ? p.size() : next;
                std::wstring candidate = p.substr(pos, wordEnd - pos);
                if (best != std::wstring::npos && WidthLocked(info, candidate) > width) break;
                best = wordEnd;
                if (next == std::wstring::npos) break;
                end = next + 1;
            }
            if (best == std::wstring::npos) best = p.size();
            std::wstring line = p.substr(pos, best - pos);
            while (!line.empty() && line.back() == L' ') line.pop_back();
            lines.push_back(line);
            pos = best;
            while (pos < p.size() && p[pos] == L' ') ++pos; // spaces at a break are dropped
        }
    }
    return lines;
}

std::wstring Ellipsized(const FontInfo& info, const std::wstring& line, int width) {
    if (WidthLocked(info, line) <= width) return line;
    std::wstring cut = line;
    while (!cut.empty() && WidthLocked(info, cut + L"...") > width) cut.pop_back();
    return cut + L"...";
}

std::wstring Prepared(const std::wstring& text, UINT format) {
    std::wstring out;
    int column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t ch = text[i];
        if (!(format & DT_NOPREFIX) && ch == L'&') {
            if (i + 1 < text.size() && text[i + 1] == L'&') {
                out += L'&';
                ++i;
                ++column;
            }
            continue; // a single ampersand marks the mnemonic and is not shown
        }
        if (ch == L'\t' && (format & DT_EXPANDTABS)) {
            do {
                out += L' ';
                ++column;
            } while (column % 8);
            continue;
        }
        out += ch;
        column = (ch == L'\n' || ch == L'\r') ? 0 : column + 1;
    }
    return out;
}

} // namespace

SIZE MeasureLocked(const Font& font, const std::wstring& text) {
    const FontInfo& info = InfoLocked(font);
    return SIZE{WidthLocked(info, text), info.ascent + info.descent};
}

void FontMetricsLocked(const Font& font, TEXTMETRIC* tm) {
    const FontInfo& info = InfoLocked(font);
    std::memset(tm, 0, sizeof *tm);
    tm->tmAscent = info.ascent;
    tm->tmDescent = info.descent;
    tm->tmHeight = info.ascent + info.descent;
    tm->tmInternalLeading = std::max(0, tm->tmHeight - info.em);
    tm->tmAveCharWidth = info.aveWidth;
    tm->tmMaxCharWidth = std::max(info.maxWidth, WidthLocked(info, L"W"));
    tm->tmWeight = font.log.lfWeight ? font.log.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = L'?';
    tm->tmBreakChar = L' ';
    tm->tmItalic = font.log.lfItalic;
    tm->tmUnderlined = font.log.lfUnderline;
    tm->tmStruckOut = font.log.lfStrikeOut;
    tm->tmPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    tm->tmCharSet = font.log.lfCharSet;
}

void DrawTextLineLocked(Dc& dc, int x, int y, const std::wstring& text, const Font& font, COLORREF color,
                        const Region& clip) {
    DrawRunLocked(*dc.surface, clip, x, y, 0, text, InfoLocked(font), color, nullptr);
}

} // namespace wce

using namespace wce;

extern "C" {

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const int* dx) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !dc->surface) return FALSE;
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::wstring s = text ? std::wstring(text, count) : std::wstring();
    Surface& surf = *dc->surface;
    surf.SyncIn();
    const Font& font = FontOf(*dc);
    const FontInfo& info = InfoLocked(font);
    int ox = dc->st.viewport.x + dc->origin.x, oy = dc->st.viewport.y + dc->origin.y;
    Region clip = EffectiveClipLocked(*dc);
    if (options & ETO_OPAQUE) {
        Region fill = clip;
        fill.Intersect(RECT{rect->left + ox, rect->top + oy, rect->right + ox, rect->bottom + oy});
        cairo_surface_flush(surf.image);
        uint32_t p = ToPixel(dc->st.bk);
        for (const RECT& r : fill.rects)
            for (int yy = r.top; yy < r.bottom; ++yy)
                for (int xx = r.left; xx < r.right; ++xx) surf.Row(yy)[xx] = p;
        cairo_surface_mark_dirty(surf.image);
    }
    if (options & ETO_CLIPPED)
        clip.Intersect(RECT{rect->left + ox, rect->top + oy, rect->right + ox, rect->bottom + oy});
    if (!s.empty()) {
        int width = 0;
        if (dx)
            for (UINT i = 0; i < count; ++i) width += dx[i];
        else width = WidthLocked(info, s);
        int height = info.ascent + info.descent;
        double degrees = font.log.lfEscapement / 10.0;
        UINT align = dc->st.align;
        POINT ref = (align & TA_UPDATECP) ? dc->st.pos : POINT{x, y};
        // Offsets of the cell's top-left corner from the reference point, along the text's direction.
        double ax = 0, ay = 0;
        if ((align & TA_CENTER) == TA_CENTER) ax = -width / 2.0;
        else if (align & TA_RIGHT) ax = -width;
        if ((align & TA_BASELINE) == TA_BASELINE) ay = -info.ascent;
        else if (align & TA_BOTTOM) ay = -height;
        double rad = degrees * M_PI / 180.0;
        double cx = ref.x + ox + ax * std::cos(rad) + ay * std::sin(rad);
        double cy = ref.y + oy - ax * std::sin(rad) + ay * std::cos(rad);
        COLORREF bk = dc->st.bk;
        const COLORREF* background = (dc->st.bkMode == OPAQUE && !(options & ETO_OPAQUE)) ? &bk : nullptr;
        if (dx) {
            double step = 0;
            for (UINT i = 0; i < count; ++i) {
                DrawRunLocked(surf, clip, std::round(cx + step * std::cos(rad)), std::round(cy - step * std::sin(rad)),
                              degrees, s.substr(i, 1), info, dc->st.text, background);
                step += dx[i];
            }
        } else {
            DrawRunLocked(surf, clip, std::round(cx), std::round(cy), degrees, s, info, dc->st.text, background);
        }
        if (align & TA_UPDATECP) {
            if (!(align & TA_RIGHT)) dc->st.pos.x += width;
            else if ((align & TA_CENTER) != TA_CENTER) dc->st.pos.x -= width;
        }
    }
    surf.SyncOut();
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCWSTR text, int count) {
    if (count < 0 || (!text && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

int DrawText(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    if (!rect || (!text && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc || !dc->surface) return 0;
    const Font& font = FontOf(*dc);
    const FontInfo& info = InfoLocked(font);
    std::wstring s = Prepared(Slice(text, count), format);
    int width = rect->right - rect->left;
    std::vector<std::wstring> lines = BreakLines(info, s, format, width);
    int lineHeight = info.ascent + info.descent;
    // A word too long for its line is cut with an ellipsis in either mode.
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (auto& l : lines) l = Ellipsized(info, l, width);
    int total = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (auto& l : lines) widest = std::max(widest, WidthLocked(info, l));
        if (!(format & DT_WORDBREAK) || widest > width) rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
    }
    Surface& surf = *dc->surface;
    surf.SyncIn();
    int ox = dc->st.viewport.x + dc->origin.x, oy = dc->st.viewport.y + dc->origin.y;
    Region clip = EffectiveClipLocked(*dc);
    if (!(format & DT_NOCLIP))
        clip.Intersect(RECT{rect->left + ox, rect->top + oy, rect->right + ox, rect->bottom + oy});
    COLORREF bk = dc->st.bk;
    const COLORREF* background = dc->st.bkMode == OPAQUE ? &bk : nullptr;
    int y = top;
    for (const auto& l : lines) {
        int w = WidthLocked(info, l);
        int x = rect->left;
        if (format & DT_CENTER) x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT) x = rect->right - w;
        if (!l.empty()) DrawRunLocked(surf, clip, x + ox, y + oy, 0, l, info, dc->st.text, background);
        y += lineHeight;
    }
    surf.SyncOut();
    return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - rect->top + total : total;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    if (!size || count < 0 || (!text && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return FALSE;
    *size = MeasureLocked(FontOf(*dc), Slice(text, count));
    return TRUE;
}

BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
    if (!size || count < 0 || (!text && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return FALSE;
    const Font& font = FontOf(*dc);
    std::wstring s = Slice(text, count);
    *size = MeasureLocked(font, s);
    int fits = 0;
    for (int i = 1; i <= count; ++i) {
        int w = MeasureLocked(font, s.substr(0, static_cast<size_t>(i))).cx;
        if (dx) dx[i - 1] = w;
        if (w <= maxExtent) fits = i;
        else if (!dx) break;
    }
    if (fit) *fit = fits;
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC metrics) {
    if (!metrics) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return FALSE;
    FontMetricsLocked(FontOf(*dc), metrics);
    return TRUE;
}

int GetTextFace(HDC hdc, int count, LPWSTR face) {
    std::lock_guard<std::mutex> g(GdiMutex());
    auto dc = DcLocked(hdc);
    if (!dc) return 0;
    std::wstring name = FontOf(*dc).log.lfFaceName[0] ? FontOf(*dc).log.lfFaceName : L"Tahoma";
    if (!face) return static_cast<int>(name.size()) + 1;
    if (count <= 0) return 0;
    size_t n = std::min<size_t>(name.size(), static_cast<size_t>(count - 1));
    name.copy(face, n);
    face[n] = 0;
    return static_cast<int>(n);
}

} // extern "C"
