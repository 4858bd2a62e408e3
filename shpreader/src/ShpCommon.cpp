#include "ShpCommon.h"

#include "baseutil/zul_paths.h"

namespace zul_shp {

std::string ToAnsi(const CZulString& text) { return zul_text::ToNarrow(text, zul_text::CP_1252).str(); }

std::string ToAnsi(const CZulString& text, size_t maxBytes) {
    std::string bytes = ToAnsi(text);
    if (bytes.size() > maxBytes) bytes.resize(maxBytes);
    return bytes;
}

CZulString FromAnsi(const char* text) { return text ? zul_text::ToWide(text, zul_text::CP_1252) : CZulString(); }

CZulString FromAnsi(const std::string& bytes) {
    return zul_text::ToWide(bytes.data(), bytes.size(), zul_text::CP_1252);
}

namespace {
// shapelib cuts whatever follows the last dot of the name before it adds its extensions,
// so a base like "ROAD.EDGE" is handed over with the extension already on.
bool FsPath(const CZulString& basePath, const char* extension, std::string& fsPath) {
    if (!zul_util::MapDevicePath(basePath, fsPath)) return false;
    fsPath += extension;
    return true;
}
} // namespace

SHPHandle OpenShp(const CZulString& basePath, const char* access) {
    std::string fs;
    return FsPath(basePath, ".shp", fs) ? SHPOpen(fs.c_str(), access) : nullptr;
}

DBFHandle OpenDbf(const CZulString& basePath, const char* access) {
    std::string fs;
    return FsPath(basePath, ".dbf", fs) ? DBFOpen(fs.c_str(), access) : nullptr;
}

SHPHandle CreateShp(const CZulString& basePath, int shapeType) {
    std::string fs;
    return FsPath(basePath, ".shp", fs) ? SHPCreate(fs.c_str(), shapeType) : nullptr;
}

DBFHandle CreateDbf(const CZulString& basePath) {
    std::string fs;
    return FsPath(basePath, ".dbf", fs) ? DBFCreate(fs.c_str()) : nullptr;
}

CZulString SafeFileName(const CZulString& name) {
    CZulString plain = name;
    plain.Replace(L'\\', L'/');
    return zul_util::MakeValidFileName(zul_util::GetFileName(plain));
}

} // namespace zul_shp
