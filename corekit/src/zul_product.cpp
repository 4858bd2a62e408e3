#include "corekit/zul_product.h"

#include <cstring>
#include <string>

#include "baseutil/zul_texts.h"
#include "corekit/zul_folders.h"

#ifndef ZUL_PRODUCT_VERSION
#error "ZUL_PRODUCT_VERSION comes from the build"
#endif
#ifndef ZUL_PRODUCT_BUILD
#error "ZUL_PRODUCT_BUILD comes from the build"
#endif

using zul_text::CZulString;

CZulString FormatBuildDate(const char* compilerDate) {
    if (!compilerDate || std::strlen(compilerDate) != 11 || compilerDate[3] != ' ' || compilerDate[6] != ' ')
        return CZulString();
    // Month, blank, two-digit day, comma, blank, year; the compiler's text is plain ASCII.
    std::wstring out(compilerDate, compilerDate + 6);
    if (out[4] == L' ') out[4] = L'0';
    out += L", ";
    out.append(compilerDate + 7, compilerDate + 11);
    return CZulString(out.c_str());
}

void GetProductVersionImpl(CZulString* product, CZulString* version, CZulString* date, CZulString* notice) {
    if (product) GetProductFullName(*product);
    // Fixed when this file is compiled, like the device's version resource.
    if (date) *date = FormatBuildDate(__DATE__);
    if (version) {
        *version =
            CZulString(L"" ZUL_PRODUCT_VERSION) +
            zul_text::FormatArgs(zul_text::Translate(L" (build {1})").c_str(), CZulString(L"" ZUL_PRODUCT_BUILD));
    }
    if (notice) {
        CZulString text;
        *notice = zul_text::Translate(GetCopyrightNoticeTwoLines(text).c_str());
    }
}

void GetProductVersion(CZulString* product, CZulString* version, CZulString* date, CZulString* notice) {
    GetProductVersionImpl(product, version, date, notice);
}
