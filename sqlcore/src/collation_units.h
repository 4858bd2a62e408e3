// Shared by the collations: views of text as code units.
#pragma once

namespace collation_detail {

// Read byte by byte: the engine does not promise 2-byte alignment.
struct Utf16LeView {
    const unsigned char* p;
    unsigned operator[](int i) const {
        return static_cast<unsigned>(p[2 * i]) | (static_cast<unsigned>(p[2 * i + 1]) << 8);
    }
};

struct WideView {
    const wchar_t* p;
    unsigned operator[](int i) const { return static_cast<unsigned>(p[i]); }
};

bool utf8ToThreadBuffer(const void* key, const char* text, int bytes, const wchar_t*& out, int& length);

} // namespace collation_detail
