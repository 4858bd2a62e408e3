#include "xchglib/ieObjects/IEName.h"

namespace {

// The first UTF-16 unit of a character: characters beyond the basic plane are led by
// a high surrogate, which sorts below U+E000..U+FFFF.
unsigned FirstUnit(wchar_t ch) {
    const auto c = static_cast<unsigned>(ch);
    return c <= 0xFFFF ? c : 0xD800 + ((c - 0x10000) >> 10);
}

} // namespace

bool IENameLess::operator()(const CZulString& a, const CZulString& b) const {
    const auto& x = a.str();
    const auto& y = b.str();
    const size_t n = x.size() < y.size() ? x.size() : y.size();
    for (size_t i = 0; i < n; ++i) {
        if (x[i] == y[i]) continue;
        const unsigned ux = FirstUnit(x[i]);
        const unsigned uy = FirstUnit(y[i]);
        // Same high surrogate: the low surrogates order as the characters do.
        if (ux != uy) return ux < uy;
        return static_cast<unsigned>(x[i]) < static_cast<unsigned>(y[i]);
    }
    return x.size() < y.size();
}
