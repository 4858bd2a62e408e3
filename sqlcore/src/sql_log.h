// Log lines of the SQL layer (program log, level 2).
#pragma once

#include <string>

// printf with the C library's own specifiers only (no wide or %I64 forms).
std::string sql_format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void sql_log(const std::string& line);
// "*** ERROR in <source>(<line>): <message>"
void sql_log_error(const char* source, int line, const std::string& message);
