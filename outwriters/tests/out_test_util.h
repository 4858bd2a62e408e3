// Job environments and measurements for the generator tests.
#pragma once

#include <memory>

#include "baseutil/zul_string.h"
#include "outwriters/OutJobTexts.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IETSRawData.h"
#include "xchglib/ieUtils/IEUtils.h"

using zul_text::CZulString;

// Units as the job gives them; -1 leaves the unit unset.
inline TIEJobEnvironment MakeEnvironment(int distanceUnit, int angleUnit) {
    TIEJobEnvironment env;
    if (distanceUnit >= 0) env.SetDistanceUnit(distanceUnit);
    if (angleUnit >= 0) env.SetAngleUnit(angleUnit);
    return env;
}

inline std::unique_ptr<CIETSRawData> Measurement(int kind, double v0, double v1 = 0.0, double v2 = 0.0,
                                                 bool observed = false) {
    auto m = std::make_unique<CIETSRawData>(kind);
    m->SetValue(0, v0);
    m->SetValue(1, v1);
    m->SetValue(2, v2);
    m->SetFlag(observed);
    return m;
}

// Owns a generator made by a factory and deletes it through its virtual destructor.
template <class T>
struct Made {
    T* p;
    explicit Made(T* made) : p(made) {}
    ~Made() { delete p; }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    T* operator->() const { return p; }
};

constexpr int kMeters = 0;
constexpr int kUsFeet = 1;
constexpr int kIntFeet = 2;
constexpr int kRadians = 0;
constexpr int kGon = 1;
constexpr int kMil = 2;
constexpr int kDecimalDegrees = 3;
constexpr int kPackedDms = 4;

#include <ostream>

namespace zul_text {
// Failures show the texts, with CR and LF made visible.
inline void PrintTo(const CZulStringT<wchar_t>& text, std::ostream* os) {
    CZulString shown(text);
    shown.Replace(L"\r", L"\\r");
    shown.Replace(L"\n", L"\\n");
    *os << '"' << ToNarrow(shown, CP_UTF8).c_str() << '"';
}
} // namespace zul_text
