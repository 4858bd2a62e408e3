// String bodies (type id 15), shared by the string serial classes and the free packers.
#pragma once

#include "baseutil/zul_string.h"
#include "sqlcore/stm/stm_stream.h"

namespace STM {

// Narrow strings write encoding 11 (ANSI bytes), wide strings encoding 12 (UTF-16LE
// units); readers take both. Lengths count bytes or UTF-16 units, no terminator.
long string_pack(const zul_text::CZulStringT<char>& value, irawstream_t* stream);
long string_pack(const zul_text::CZulStringT<wchar_t>& value, irawstream_t* stream);
// The target changes only on success; a length beyond the remaining bytes is E_FAIL.
long string_unpack(zul_text::CZulStringT<char>& value, irawstream_t* stream);
long string_unpack(zul_text::CZulStringT<wchar_t>& value, irawstream_t* stream);
long string_size(const zul_text::CZulStringT<char>& value, unsigned* size);
long string_size(const zul_text::CZulStringT<wchar_t>& value, unsigned* size);

} // namespace STM
