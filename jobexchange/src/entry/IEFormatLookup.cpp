#include "jobexchange/IEFormatLookup.h"

#include "corekit/zul_edition.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"

namespace {

// Formats that no screen of the field program offers.
const wchar_t* const kNeverOffered[] = {
    L"{C144E2ED-E0F1-4b21-ACEC-9D5FB675621A}", L"{F88F8F25-6C90-4c97-82FB-9B8DBA1616D2}",
    L"{BBC45CD5-DF04-47d2-AA28-8F647CCE92AF}", L"{285EFB43-69EE-43f9-BFA4-1FA98F4C940A}",
    L"{8C7E3B7A-7A2F-457e-A923-25E11FE15CB2}", L"{56E103AF-31B7-4697-8553-F21D10E2AE5B}",
    L"{913F733B-685A-40aa-B4B3-E87024B1A46F}", L"{1FA0A2C0-EDA8-4274-9A69-42240824CA0A}",
    L"{E1EE3440-4E57-491c-B580-2CC94DFDCD82}",
};
constexpr const wchar_t* kCivil3D = L"{3F1A4B66-C474-4eed-B50B-7031DACB588C}";
constexpr const wchar_t* kMapExchange = L"{E61D009F-1968-4b92-80C2-CF2559B7E614}";
constexpr int kActivatedRoads = 2;

uint64_t Bit(int n) { return uint64_t{1} << n; }

} // namespace

bool IsFormatOffered(const CIEFormat& format, EIEOperationType operation) {
    for (const wchar_t* guid : kNeverOffered)
        if (format.IsID(guid)) return false;
    if (format.IsID(kCivil3D)) return operation == IE_OP_EXPORT_CIVIL3D;
    if (format.IsID(kMapExchange)) return operation == IE_OP_EXPORT_MAP || operation == IE_OP_IMPORT_MAP;
    return true;
}

const CIEFormat* GetSupportedFormatByInd(int index, EIEOperationType operation) {
    const CIEFormatsData* formats = CIEFormatsData::GetInstance();
    const CIEFormat* format = formats && index >= 0 ? formats->GetFormatAt(static_cast<unsigned>(index)) : nullptr;
    return format && IsFormatOffered(*format, operation) ? format : nullptr;
}

void GetIEFilters(bool, EIEOperationType operation, int, uint64_t& configurations, uint64_t& usingModes) {
    configurations = Bit(IECFG_REGULAR);
    usingModes = Bit(IEUM_ONBOARD_WITH_SCANNING) | Bit(IEUM_EXPORT_IN_JAPAN);
    const int edition = GetProductEdition();
    if ((edition != 2 && edition != 6 && edition != 8) || operation == IE_OP_EXPORT_WITH_ROADS ||
        operation == IE_OP_IMPORT_WITH_ROADS)
        usingModes |= Bit(kActivatedRoads);
}

void IEGetSupportedFormats(bool import, std::vector<int>& indices) {
    indices.clear();
    uint64_t configurations = 0, usingModes = 0;
    GetIEFilters(import, import ? IE_OP_IMPORT : IE_OP_EXPORT, 0, configurations, usingModes);
    if (const CIEFormatsData* formats = CIEFormatsData::GetInstance())
        formats->GetSuitableFormats(indices, import ? IEFD_IMPORT : IEFD_EXPORT, configurations, usingModes);
}

bool IEFindFormatByExtension(const CZulString& extension, bool withDot, bool import, std::list<CZulString>& guids) {
    if (extension.IsEmpty()) return false;
    std::vector<int> indices;
    IEGetSupportedFormats(import, indices);
    const EIEOperationType operation = import ? IE_OP_IMPORT : IE_OP_EXPORT;
    for (int index : indices) {
        const CIEFormat* format = GetSupportedFormatByInd(index, operation);
        CZulString own;
        if (!format || format->GetExtension(own, withDot).CompareNoCase(extension) != 0) continue;
        CZulString guid;
        guids.push_back(format->GetGUIDString(guid));
    }
    return !guids.empty();
}

bool IEFindFormatByExtensionExplicitLoading(const CZulString& extension, bool withDot, bool import,
                                            std::list<CZulString>& guids) {
    return IEFindFormatByExtension(extension, withDot, import, guids);
}

CZulString IEGetUniqueFormatByFilename(const CZulString& fileName) {
    const int dot = fileName.ReverseFind(L'.');
    if (dot < 0) return CZulString();
    std::list<CZulString> candidates;
    IEFindFormatByExtension(fileName.Mid(dot), true, true, candidates);
    return candidates.size() == 1 ? candidates.front() : CZulString();
}
