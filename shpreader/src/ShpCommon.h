// Small pieces shared by the shapefile and DBF readers and writers: the ANSI text of the
// files, opening shapelib handles from our wide paths, and safe names for files we make.
#pragma once

#include <shapefil.h>

#include <string>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

namespace zul_shp {

// Texts inside the files are in the device's ANSI page.
std::string ToAnsi(const CZulString& text);
// At most maxBytes bytes of the text's ANSI form.
std::string ToAnsi(const CZulString& text, size_t maxBytes);
CZulString FromAnsi(const char* text);
CZulString FromAnsi(const std::string& bytes);

// shapelib takes the base path without extension; ours are device paths, mapped here.
// Null when the path cannot be mapped or the files cannot be opened / created.
SHPHandle OpenShp(const CZulString& basePath, const char* access);
DBFHandle OpenDbf(const CZulString& basePath, const char* access);
SHPHandle CreateShp(const CZulString& basePath, int shapeType);
DBFHandle CreateDbf(const CZulString& basePath);

// A name from the data reduced to one plain file name: no folders, nothing a file name
// cannot hold, never "." or "..".
CZulString SafeFileName(const CZulString& name);

} // namespace zul_shp
