#include "rtcmgrids/rtcm_keyfile.h"

#include <mutex>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "rtcmgrids/rtcm_values.h"

namespace zul::cs::rtcm {

namespace {
constexpr const char* kSource = "rtcm_keyfile";
}

long RtcmFileError(ERtcmFileKind kind) { return kind == ERtcmFileKind::Datum ? RTCM_E_DATUM_FILE : RTCM_E_PRJ_FILE; }

const wchar_t* RtcmEntryValueName(ERtcmFileKind kind) {
    return kind == ERtcmFileKind::Datum ? L"rtcm_datumName" : L"rtcm_projectionName";
}

CZulString DefaultRtcmFolder(ERtcmFileKind kind) {
    return zul_util::GetProgramDataDir() + (kind == ERtcmFileKind::Datum ? kDatumSubFolder : kProjectionSubFolder);
}

TCSInFileKey::TCSInFileKey(const CZulString& path)
    : TGenericRegistryFile(path, kRtcmRootName, 0, true, kRtcmFileMode) {}

TCSInFileKey::~TCSInFileKey() = default;

long CreateRtcmKeyFile(const CZulString& path, ERtcmFileKind kind, const CZulString& entryName,
                       const CZulString& areaName, const RtcmAreaWriter& writer) {
    TGenericRegistryFile file(L"", kRtcmRootName, 0, false, kRtcmFileMode);
    if (file.GetLoadStatus() != 0) return RtcmFileError(kind);
    TGenericRegistryKey entry(file.GetRootKey(), entryName, true, 0);
    TGenericRegistryKey area(entry, areaName, true, 0);
    if (!entry.IsValid() || !area.IsValid()) {
        zul_LogW(0, L"%S:%d no key \"%s\" / \"%s\" for %s", kSource, __LINE__, entryName.GetString(),
                 areaName.GetString(), path.GetString());
        return RtcmFileError(kind);
    }
    entry.SetValue(RtcmEntryValueName(kind), RegValueString(entryName));
    if (const long rc = writer(area); rc != 0) return rc;
    // A file that did not reach the disk is no success: the caller would go on with
    // areas that nobody can read.
    if (!file.SaveAs(path)) {
        zul_LogW(0, L"%S:%d cannot write key file %s", kSource, __LINE__, path.GetString());
        return RTCM_E_VALUE;
    }
    return RTCM_OK;
}

long AddRtcmArea(TGenericRegistryFile& file, ERtcmFileKind kind, const CZulString& areaName,
                 const RtcmAreaWriter& writer) {
    std::lock_guard<std::recursive_mutex> lock(file.GetMutex());
    // An unusable file takes no area; saying so keeps the caller from counting it written.
    if (file.GetLoadStatus() != 0) return RtcmFileError(kind);
    TGenericRegistryKey entry = file.GetRootKey().GetChild(0);
    if (!entry.IsValid()) return RtcmFileError(kind);
    if (entry.Contains(areaName)) return RTCM_OK; // an area is written once, never updated
    TGenericRegistryKey area(entry, areaName, true, entry.GetCount());
    if (!area.IsValid()) return RtcmFileError(kind);
    if (const long rc = writer(area); rc != 0) return rc;
    if (!file.Save()) {
        zul_LogW(0, L"%S:%d cannot save key file %s", kSource, __LINE__, file.GetPath().GetString());
        return RTCM_E_VALUE;
    }
    return RTCM_OK;
}

long MergeRtcmEntries(TGenericRegistryKey& target, const TGenericRegistryKey& source, ERtcmFileKind kind) {
    if (!target.IsValid() || !source.IsValid()) return RtcmFileError(kind);
    // New areas go before the existing ones, in the source's order.
    int inserted = 0;
    for (int i = 0; i < source.GetCount(); ++i) {
        const TGenericRegistryKey child = source.GetChild(i);
        if (!child.IsValid()) return RtcmFileError(kind);
        if (target.Contains(child.GetName())) continue;
        TGenericRegistryKey copy(target, child.GetName(), true, inserted++);
        if (!copy.IsValid() || !copy.CopyFrom(child)) return RtcmFileError(kind);
    }
    return RTCM_OK;
}

long MergeRtcmKeyFiles(TGenericRegistryFile& target, const CZulString& sourcePath, ERtcmFileKind kind) {
    std::lock_guard<std::recursive_mutex> lock(target.GetMutex());
    TGenericRegistryKey targetEntry = target.GetRootKey().GetChild(0);
    if (!targetEntry.IsValid()) return RtcmFileError(kind);
    TGenericRegistryFile source(sourcePath, kRtcmRootName, 0, true, kRtcmFileMode);
    // A source that cannot be read merges nothing, and that is no success.
    if (source.GetLoadStatus() != 0) return RtcmFileError(kind);
    const TGenericRegistryKey sourceEntry = source.GetRootKey().GetChild(0);
    if (const long rc = MergeRtcmEntries(targetEntry, sourceEntry, kind); rc != 0) return rc;
    return target.Save() ? RTCM_OK : RtcmFileError(kind);
}

long WriteDatumAreaValues(TGenericRegistryKey& area, const TRtcmDatumAreaValues& v) {
    constexpr int32_t kSide = 4; // the grids are always 4 x 4
    TGenericRegistryKey standard(area, keys::kStandardDatum, true);
    TGenericRegistryKey target(area, keys::kTargetDatum, true);
    const bool ok =
        standard.IsValid() && target.IsValid() &&
        standard.SetValue(keys::kEllipsoid, RegValueBlock::FromDoubles(v.targetAxes, 2)) &&
        standard.SetValue(keys::kStandardMethod, RegValueUInt32(v.standardMethod)) &&
        standard.SetValue(keys::kDatumStandardParameters, RegValueBlock::FromDoubles(v.parameters, 13)) &&
        standard.SetValue(keys::kRefDatumName, RegValueString(v.refDatumName)) &&
        standard.SetValue(keys::kRefEllipsoid, RegValueBlock::FromDoubles(v.refAxes, 2)) &&
        standard.SetValue(keys::kBoundariesStandardDatum, RegValueBlock::FromDoubles(v.standardBounds, 4)) &&
        standard.SetValue(keys::kHtIndicator, RegValueInt8(v.heightIndicator)) &&
        target.SetValue(keys::kNRows, RegValueInt32(kSide)) && target.SetValue(keys::kNCols, RegValueInt32(kSide)) &&
        target.SetValue(keys::kBoundariesTargetDatum, RegValueBlock::FromDoubles(v.targetBounds, 6)) &&
        target.SetValue(keys::kApplyHorShifts, RegValueBool(v.applyHorShifts)) &&
        target.SetValue(keys::kApplyVertShifts, RegValueBool(v.applyVertShifts)) &&
        target.SetValue(keys::kHorInterpolation, RegValueInt8(v.horInterpolation)) &&
        target.SetValue(keys::kVertInterpolation, RegValueInt8(v.vertInterpolation)) &&
        target.SetValue(keys::kMeanValue, RegValueBlock::FromDoubles(v.meanOffsets, 3)) &&
        target.SetValue(keys::kLatData, RegValueBlock::FromDoubles(v.latResiduals, 16)) &&
        target.SetValue(keys::kLonData, RegValueBlock::FromDoubles(v.lonResiduals, 16)) &&
        target.SetValue(keys::kHeightData, RegValueBlock::FromDoubles(v.heightResiduals, 16));
    if (ok) return RTCM_OK;
    zul_LogW(0, L"%S:%d cannot write the values of area \"%s\"", kSource, __LINE__, area.GetName().GetString());
    return RTCM_E_VALUE;
}

CZulString Latin1ToWide(const CZulStringA& text) {
    CZulString out;
    for (int i = 0; i < text.GetLength(); ++i) out += static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return out;
}

bool IsRtcmNameChar(wchar_t ch) {
    if ((ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z')) return true;
    // Letters of Latin-1 Supplement: feminine and masculine ordinals, micro sign, and the
    // accented letters apart from the multiplication and division signs.
    return ch == 0xAA || ch == 0xB5 || ch == 0xBA || (ch >= 0xC0 && ch <= 0xFF && ch != 0xD7 && ch != 0xF7);
}

CZulString SanitizeRtcmName(const CZulString& name) {
    CZulString out;
    wchar_t last = 0;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t ch = IsRtcmNameChar(name[i]) ? name[i] : L'_';
        if (out.IsEmpty() || ch != last) out += ch;
        last = ch;
    }
    return out;
}

CZulString NormalizeSourceDatumName(const CZulString& name) {
    for (const wchar_t* known : {L"WGS84", L"ETRS89", L"ITRF"})
        if (name.Find(known) >= 0) return known;
    return name;
}

} // namespace zul::cs::rtcm
