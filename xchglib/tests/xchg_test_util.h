// Helpers shared by the exchange data tests.
#pragma once

#include <string>

#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IEDrawProperties.h"

namespace xchgtest {

// Check reports of one source written while the capture lives.
inline size_t Checks(const zul_trace::CLogCapture& log, const std::wstring& source)
{
    return log.Count(L"ASSERTION FAILED: " + source);
}

// A line style that counts its own destruction, to see exactly when a holder deletes it.
class CountedLineStyle : public CIEDrawPropertiesLine {
public:
    explicit CountedLineStyle(int& deletions) : m_deletions(deletions) {}
    ~CountedLineStyle() override { ++m_deletions; }

private:
    int& m_deletions;
};

} // namespace xchgtest
