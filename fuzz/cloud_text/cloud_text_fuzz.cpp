// Texts the cloud client decodes: ISO 8601 times and UTF-8 and UTF-16 runs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cloudsdk/cloud_connections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* first = reinterpret_cast<const char*>(data);
    const zul_text::CZulString wide = Utf8ToUtf16(first, first + size);
    (void)IsoTimeToMilliseconds(wide);

    // Whatever decodes, encodes back to the bytes it came from.
    std::u16string units = zul_text::ToUtf16(wide);
    const std::string back = Utf16ToUtf8(units.data(), units.data() + units.size());
    if (back != std::string(first, back.size())) std::abort();

    std::u16string raw(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2) raw[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    (void)Utf16ToUtf8(raw.data(), raw.data() + raw.size());
    return 0;
}
