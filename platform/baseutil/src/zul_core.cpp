#include "baseutil/zul_core.h"

#include "baseutil/zul_format.h"
#include "baseutil/zul_trace.h"

namespace mandatory_error {

void TraceUncheckedError(int error) {
    zul_AssertFailed(__FILE__, __LINE__, zul_text::FormatString(L"error %d dropped without a check", error).c_str());
}

} // namespace mandatory_error

namespace zul_core {

runtime_exception::runtime_exception(const wchar_t* message)
    : std::runtime_error(zul_text::ToUtf8(zul_text::CZulString(message)).str()), m_message(message) {}

runtime_exception::runtime_exception(const zul_text::CZulString& message)
    : std::runtime_error(zul_text::ToUtf8(message).str()), m_message(message) {}

runtime_exception::runtime_exception(const std::string& utf8Message)
    : std::runtime_error(utf8Message), m_message(zul_text::FromUtf8(utf8Message)) {}

} // namespace zul_core
