// Text conversions between engine text (UTF-8, 2-byte UTF-16) and wide text.
// Results live in per-thread buffers valid until the same thread fills the same
// buffer again. A length of (unsigned)-1 means "up to and including the terminator".
#pragma once

#include "baseutil/zul_string.h"

const wchar_t* utf8_2_utf16(const char* text, unsigned int length);
// The same conversion of a terminated text straight into the caller's string (its buffer is
// reused); false, with `out` left alone, where utf8_2_utf16 gives null.
bool utf8_2_wide(const char* text, std::wstring& out);
const wchar_t* char_2_utf16(const char* text, unsigned int length);
const char* utf16_2_utf8(const wchar_t* text, unsigned int length);
// The same conversion of a terminated text straight into the caller's string.
bool utf16_2_utf8_into(const wchar_t* text, std::string& out);
// The same conversion of n characters into out, which has room for 4 * n bytes; the bytes written.
size_t wide_2_utf8(const wchar_t* text, size_t n, char* out);
const char* utf16_2_char(const wchar_t* text, unsigned int length);
const char* char_2_utf8(const char* text, unsigned int length);
const char* utf8_2_char(const char* text, unsigned int length);
const char* bin2hex_utf8(const void* data, int size);
const wchar_t* bin2hex_utf16(const void* data, int size);

// A caller-owned scratch area for char16_2_char32.
struct tmpbuf_t {
    std::wstring text;
};
const wchar_t* char16_2_char32(const unsigned short* text, unsigned int length);
const wchar_t* char16_2_char32(const unsigned short* text, unsigned int length, tmpbuf_t* buf);
const unsigned short* char32_2_char16(const wchar_t* text, unsigned int length);

bool CopyCZulStringToChar16Array(const zul_text::CZulStringT<wchar_t>& source, unsigned short* destination,
                                 unsigned int sizeInBytes);
void CopyChar16ArrayToCZulString(const unsigned short* source, zul_text::CZulStringT<wchar_t>& destination, int count);
