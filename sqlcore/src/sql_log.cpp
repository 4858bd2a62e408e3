#include "sql_log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "baseutil/zul_trace.h"

std::string sql_format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(ap2);
    return out;
}

void sql_log(const std::string& line) { zul_Log(2, "%s", line.c_str()); }

void sql_log_error(const char* source, int line, const std::string& message) {
    sql_log(sql_format("*** ERROR in %s(%d): %s", source, line, message.c_str()));
}
