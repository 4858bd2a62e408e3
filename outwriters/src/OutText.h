// Number and field helpers shared by the generators.
#pragma once

#include <set>

#include "baseutil/zul_string.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace zul_outwriters {

using zul_text::CZulString;

inline bool IsNoValue(double value) { return value == kIEUndefinedValue; }

// An angle in a unit: 0 radians, 1 gons, 2 mils, 4 packed degrees-minutes-seconds with the
// decimals as precision, any other unit degrees; written with the decimals. The value is
// not brought into one turn: the raw formats write a zero angle as a full turn.
CZulString& AngleInUnitToString(CZulString& out, int unit, double degrees, int decimals);

// A field of exactly `width` characters (empty for width 0 or less): cut to the width (one
// less with keepOnePad) and filled in front or behind.
CZulString& PadText(CZulString& out, wchar_t fill, int width, bool fillInFront, const CZulString& text,
                    bool keepOnePad);

// The digits zero-filled in front to the width. Digits beyond the width are kept and the
// field widens, so that no value is ever printed wrong; `source` names the trace.
CZulString ZeroFilledDigits(const CZulString& digits, int width, const char* source, int line);

// A base name with the number n behind it, the base cut so that the whole fits `width`
// characters (0: no limit).
CZulString NumberedName(const CZulString& base, int n, int width);

// The next number above `last` whose text is not among the issued names; `last` advances.
CZulString NextFreeNumber(int& last, const std::set<CZulString>& issued);

} // namespace zul_outwriters

#include <new>
#include "baseutil/zul_memory.h"

namespace zul_outwriters {

// A generator on the base library's heap, as the factories hand them out; null when the
// heap is exhausted. Callers delete it through its virtual destructor.
template <class T, class... A>
T* MakeOnHeap(A... args) {
    void* block = zul_alloc(sizeof(T));
    if (!block) return nullptr;
    return new (block) T(args...);
}

} // namespace zul_outwriters
