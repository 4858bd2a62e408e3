// The product's own texts: name, version with its build number, build date and legal notice.
#pragma once

#include "baseutil/zul_string.h"

// Fills the texts asked for (any pointer may be null): the product's full name, the version
// followed by " (build N)", the build date ("Mmm dd, yyyy") and the two-line legal notice.
void GetProductVersion(zul_text::CZulString* product, zul_text::CZulString* version, zul_text::CZulString* date,
                       zul_text::CZulString* notice);
void GetProductVersionImpl(zul_text::CZulString* product, zul_text::CZulString* version, zul_text::CZulString* date,
                           zul_text::CZulString* notice);

// The build date as the product shows it, from a compiler date ("Mmm dd yyyy", the day
// padded with a blank): "Mmm dd, yyyy" with a two-digit day. Empty for any other form.
zul_text::CZulString FormatBuildDate(const char* compilerDate);
