// UTF-8 text of SQLite and of the object stream <-> the program's wide text.
//
// Wide text holds one code point per wchar_t; a surrogate pair met in it (text that came
// from UTF-16) is joined into its code point. Invalid input raises TranscodingException.
#pragma once

#include <cstddef>

#include "baseutil/zul_string.h"

namespace zul::dbsdk {

zul_text::CZulStringA toUtf8(const wchar_t* text);
zul_text::CZulStringA toUtf8(const zul_text::CZulString& text);
// Stops at the first zero byte; a sequence cut short by it is an invalid start (code 0).
zul_text::CZulString fromUtf8(const char* text);
// The same over `length` bytes (the end counts as the terminator).
zul_text::CZulString fromUtf8(const char* text, size_t length);

} // namespace zul::dbsdk
