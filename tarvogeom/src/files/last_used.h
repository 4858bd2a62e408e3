// The "Last used" value of the machine-control models: the last file's path as a
// zero-terminated wide text of at most 260 characters, 522 bytes under the model's key.
#pragma once

#include "baseutil/zul_string.h"

namespace mc_lastused {

// The stored path, or an empty text when the key has none.
zul_text::CZulStringT<wchar_t> Load(const zul_text::CZulStringT<wchar_t>& key);
// A path longer than 260 characters is not stored.
void Store(const zul_text::CZulStringT<wchar_t>& key, const zul_text::CZulStringT<wchar_t>& path);

} // namespace mc_lastused
