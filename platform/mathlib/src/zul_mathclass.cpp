#include "mathlib/zul_mathclass.h"

#include <algorithm>

int CMathPtrMap::Lookup(int oldId) const {
    const auto it = m_ids.find(oldId);
    return it == m_ids.end() ? 0 : it->second;
}

int CMathIntArray::Find(int value) const {
    const auto it = std::find(begin(), end(), value);
    return it == end() ? -1 : static_cast<int>(it - begin());
}

namespace zul_math {

// Separators of the exchange formats and the characters file names cannot hold.
const wchar_t* const kForbiddenNameChars = L"\"*,/:<>?\\|{}\t\r\n";

zul_text::CZulString NormaliseObjectName(const zul_text::CZulString& name) {
    zul_text::CZulString text = name;
    text.Replace(L'\t', L' ');
    text.Trim(L' ');
    while (text.Replace(L"  ", L" ") > 0) {
    }
    return text;
}

bool IsValidObjectName(const zul_text::CZulString& name) {
    return !name.IsEmpty() && zul_text::Utf16Length(name) <= static_cast<size_t>(kMaxObjectNameLength) &&
           name.FindOneOf(kForbiddenNameChars) < 0;
}

} // namespace zul_math
