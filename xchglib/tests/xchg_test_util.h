// Helpers shared by the exchange data tests.
#pragma once

#include <string>

#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IEDrawProperties.h"

namespace xchgtest {

// Check reports of one source written while the capture lives.
inline size_t Checks(const zul_trace::CLogCapture& log, const std::wstring& source) {
    return log.Count(L"ASSERTION FAILED: " + source);
}

// An object that counts its own destruction, to see exactly when a holder deletes it.
template <class Base>
class Counted : public Base {
public:
    explicit Counted(int& deletions) : m_deletions(deletions) {}
    ~Counted() override { ++m_deletions; }

private:
    int& m_deletions;
};
using CountedLineStyle = Counted<CIEDrawPropertiesLine>;

} // namespace xchgtest
