// Point-name order: names are runs of digits and runs of other characters; digit runs
// compare as numbers, text runs without regard to case.
#include "sqlcore/collation.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "baseutil/zul_string.h"
#include "baseutil/zul_trace.h"
#include "collation_units.h"
#include "sqlcore/sql_layer.h"
#include "sqlcore/text_conv.h"

namespace {

const char* const kSource = "collation";

// Digit runs up to this length fit a 64-bit integer.
constexpr int kMaxNumericDigits = 18;

inline bool isDigit(unsigned u) { return u >= '0' && u <= '9'; }

// The order of two characters as their UTF-16 code units order, so indexes built over
// wide text match those the device built over 2-byte units.
inline int utf16UnitOrder(unsigned x, unsigned y) {
    if (x == y) return 0;
    const bool sx = x >= 0x10000, sy = y >= 0x10000;
    if (sx == sy) return x < y ? -1 : 1;
    const unsigned lx = sx ? 0xD800 + ((x - 0x10000) >> 10) : x;
    const unsigned ly = sy ? 0xD800 + ((y - 0x10000) >> 10) : y;
    if (lx != ly) return lx < ly ? -1 : 1;
    return sx ? 1 : -1; // the pair has a second unit after the equal first one
}

inline unsigned foldChar(unsigned u) { return static_cast<unsigned>(zul_text::ToLowerChar(static_cast<wchar_t>(u))); }

template <class View>
int compareTextRuns(const View& a, int sa, int la, const View& b, int sb, int lb) {
    const int n = la < lb ? la : lb;
    for (int i = 0; i < n; ++i) {
        int c = utf16UnitOrder(foldChar(a[sa + i]), foldChar(b[sb + i]));
        if (c != 0) return c;
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

template <class View>
int compareDigitRuns(const View& a, int sa, int la, const View& b, int sb, int lb) {
    if (la <= kMaxNumericDigits && lb <= kMaxNumericDigits) {
        uint64_t va = 0, vb = 0;
        for (int i = 0; i < la; ++i) va = va * 10 + (a[sa + i] - '0');
        for (int i = 0; i < lb; ++i) vb = vb * 10 + (b[sb + i] - '0');
        if (va != vb) return va < vb ? -1 : 1;
    } else {
        // Align at the right: the shorter run counts as padded with zeros on the left.
        const int width = la > lb ? la : lb;
        for (int i = 0; i < width; ++i) {
            const int ia = i - (width - la), ib = i - (width - lb);
            const unsigned da = ia < 0 ? '0' : a[sa + ia];
            const unsigned db = ib < 0 ? '0' : b[sb + ib];
            if (da != db) return da < db ? -1 : 1;
        }
    }
    // Equal numbers: more leading zeros sort first (007 < 07 < 7).
    return la == lb ? 0 : (la > lb ? -1 : 1);
}

template <class View>
int runEnd(const View& v, int start, int length) {
    const bool digits = isDigit(v[start]);
    int i = start + 1;
    while (i < length && isDigit(v[i]) == digits) ++i;
    return i;
}

template <class View>
int pointNameCompare(const View& a, int la, const View& b, int lb) {
    int pa = 0, pb = 0;
    while (pa < la && pb < lb) {
        const int ea = runEnd(a, pa, la), eb = runEnd(b, pb, lb);
        const bool da = isDigit(a[pa]), db = isDigit(b[pb]);
        int c;
        if (da != db) c = da ? -1 : 1; // a number sorts before text
        else if (da) c = compareDigitRuns(a, pa, ea - pa, b, pb, eb - pb);
        else c = compareTextRuns(a, pa, ea - pa, b, pb, eb - pb);
        if (c != 0) return c < 0 ? -1 : 1;
        pa = ea;
        pb = eb;
    }
    if (pa >= la && pb >= lb) return 0;
    return pa < la ? 1 : -1;
}


char g_utf8Key1, g_utf8Key2;

} // namespace

using collation_detail::WideView;

int PointName_CI_Compare(int length1, const wchar_t* name1, int length2, const wchar_t* name2) {
    if (!name1 || length1 < 0) length1 = 0;
    if (!name2 || length2 < 0) length2 = 0;
    static const wchar_t empty[] = L"";
    return pointNameCompare(WideView{name1 ? name1 : empty}, length1, WideView{name2 ? name2 : empty}, length2);
}

namespace collation_detail {

// UTF-8 text as wide characters in one of the thread's buffers (the conversion's own
// buffer is shared, so the first name must be copied before the second is converted).
bool utf8ToThreadBuffer(const void* key, const char* text, int bytes, const wchar_t*& out, int& length) {
    static const wchar_t empty[] = L"";
    out = empty;
    length = 0;
    if (!text || bytes <= 0) return true;
    const wchar_t* w = utf8_2_utf16(text, static_cast<unsigned>(bytes));
    tls_impl::TlsBuffer* buf = perThreadBuffer(key);
    if (!w || !buf) return false;
    const size_t n = std::wcslen(w);
    if (!buf->reserve(static_cast<unsigned>((n + 1) * sizeof(wchar_t)))) return false;
    std::memcpy(buf->data, w, (n + 1) * sizeof(wchar_t));
    out = static_cast<const wchar_t*>(buf->data);
    length = static_cast<int>(n);
    return true;
}

} // namespace collation_detail

int PointName_CI_Compare(int length1, const char* name1, int length2, const char* name2) {
    const wchar_t *w1 = nullptr, *w2 = nullptr;
    int n1 = 0, n2 = 0;
    if (!collation_detail::utf8ToThreadBuffer(&g_utf8Key1, name1, length1, w1, n1) ||
        !collation_detail::utf8ToThreadBuffer(&g_utf8Key2, name2, length2, w2, n2)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return 0;
    }
    return PointName_CI_Compare(n1, w1, n2, w2);
}

int pointNameCollationUtf8(void*, int bytes1, const void* text1, int bytes2, const void* text2) {
    return PointName_CI_Compare(bytes1, static_cast<const char*>(text1), bytes2, static_cast<const char*>(text2));
}

int pointNameCollationUtf16(void*, int bytes1, const void* text1, int bytes2, const void* text2) {
    // Compared in place over the engine's 2-byte units.
    collation_detail::Utf16LeView a{static_cast<const unsigned char*>(text1)};
    collation_detail::Utf16LeView b{static_cast<const unsigned char*>(text2)};
    return pointNameCompare(a, text1 ? bytes1 / 2 : 0, b, text2 ? bytes2 / 2 : 0);
}
