#include "rtcmconv/RTCMDataSupport.h"

#include <cmath>
#include <mutex>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "rtcmgrids/rtcmgrids_api.h"

namespace zul::cs::rtcm2gff {

using namespace zul::cs::rtcm;
using zul_util::CZulLibrary;

namespace {

constexpr const char* kSource = "RTCMDataSupport";

// The plug-in shared by every converter of the process: each converter and each file
// object handed out holds a share, and the plug-in goes when the last share does.
std::mutex g_dllMutex;
std::weak_ptr<CZulLibrary> DLLdatum;
std::weak_ptr<CZulLibrary> DLLprojection;

long AcquirePlugin(std::weak_ptr<CZulLibrary>& slot, std::shared_ptr<CZulLibrary>& library) {
    std::lock_guard<std::mutex> lock(g_dllMutex);
    library = slot.lock();
    if (library) return RTCM_OK;
    CZulLibrary* raw = zul_util::LoadLibrary(kRtcmGridsLibrary);
    if (!raw || !raw->IsLoaded()) {
        if (raw) zul_util::ReleaseLibrary(raw);
        return RTCM_E_PLUGIN;
    }
    library.reset(raw, [](CZulLibrary* l) { zul_util::ReleaseLibrary(l); });
    slot = library;
    return RTCM_OK;
}

std::shared_ptr<CZulLibrary> LoadedPlugin(const std::weak_ptr<CZulLibrary>& slot) {
    std::lock_guard<std::mutex> lock(g_dllMutex);
    return slot.lock();
}

// A file object of the plug-in together with a share of the plug-in: the object's code
// lives there, so the plug-in stays until the last share of the object is gone.
struct TBorrowedFile {
    std::shared_ptr<CZulLibrary> library;
    TCSInFileKeyPtr file; // goes first
};

long GetPluginFile(std::weak_ptr<CZulLibrary>& slot, const char* entry, const CZulString& path, TCSInFileKeyPtr& file) {
    file.reset();
    std::shared_ptr<CZulLibrary> library;
    if (const long rc = AcquirePlugin(slot, library); rc != 0) return rc;
    auto* get = zul_util::GetFunction<PFN_GetPtrDatumGFF>(library.get(), entry);
    if (!get) return RTCM_E_PLUGIN;
    TCSInFileKeyPtr raw;
    const long rc = get(path.GetString(), &raw);
    if (raw) {
        auto holder = std::make_shared<TBorrowedFile>(TBorrowedFile{library, std::move(raw)});
        file = TCSInFileKeyPtr(holder, holder->file.get());
    }
    return rc;
}

void ResetPluginFile(const std::weak_ptr<CZulLibrary>& slot, const CZulString& path) {
    const std::shared_ptr<CZulLibrary> library = LoadedPlugin(slot);
    if (!library) return;
    if (auto* reset = zul_util::GetFunction<PFN_ResetRTCMFile>(library.get(), "ResetRTCMFile")) reset(path.GetString());
}

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

} // namespace

// ---- construction ----

RTCMDataSupport::RTCMDataSupport(const wchar_t* datumPath, const wchar_t* projectionPath)
    : m_datumPath(datumPath), m_projectionPath(projectionPath) {
    GetDatumTransformationDLL(m_dllDatum);
    GetPrjTransformationDLL(m_dllProjection);
}

RTCMDataSupport::RTCMDataSupport() : RTCMDataSupport(nullptr, nullptr) {}

RTCMDataSupport::RTCMDataSupport(const RTCMDataSupport& other) = default;
RTCMDataSupport& RTCMDataSupport::operator=(const RTCMDataSupport& other) = default;

// The members go, and with them this converter's shares of the plug-in: another
// converter keeps it loaded.
RTCMDataSupport::~RTCMDataSupport() = default;

// ---- binding to rtcmgrids ----

long RTCMDataSupport::GetDatumTransformationDLL(std::shared_ptr<CZulLibrary>& library) {
    return AcquirePlugin(DLLdatum, library);
}

long RTCMDataSupport::GetPrjTransformationDLL(std::shared_ptr<CZulLibrary>& library) {
    return AcquirePlugin(DLLprojection, library);
}

long RTCMDataSupport::GetUnlockedPtrDatumGFF(const CZulString& path, TCSInFileKeyPtr& file) {
    return GetPluginFile(DLLdatum, "GetPtrDatumGFF", path, file);
}

long RTCMDataSupport::GetUnlockedPtrProjectionGFF(const CZulString& path, TCSInFileKeyPtr& file) {
    return GetPluginFile(DLLprojection, "GetPtrProjectionGFF", path, file);
}

void RTCMDataSupport::ReleasePtrDatumGFF(const CZulString& path) { ResetPluginFile(DLLdatum, path); }

void RTCMDataSupport::ReleasePtrProjectionGFF(const CZulString& path) { ResetPluginFile(DLLprojection, path); }

// ---- datum conversion ----

const CZulString& RTCMDataSupport::SetRegionNameByPlateNumber(uint32_t plateNumber) {
    m_regionName = plateNumber == 1 ? L"Africa" : plateNumber == 7 ? L"Europe" : L"";
    return m_regionName;
}

CZulString RTCMDataSupport::DatumFilePath() const { return m_datumPath + m_datum.targetDatumName + kDatumExtension; }

long RTCMDataSupport::ParseDatumMessages(const Rtcm1021& m, const Rtcm1023* residuals) {
    m_datumAreaKeyName.Empty();
    // Without a name there is no file title: nothing may be written.
    if (m.targetName.IsEmpty()) return RTCM_E_NO_TARGET_NAME;
    if (residuals) ParseDatumResiduals(*residuals, m_datum.residuals);
    else if (m.utilizedIndicator & 1u) return RTCM_E_RESIDUALS_MISSING;

    m_datum.targetDatumName = SanitizeRtcmName(Latin1ToWide(m.targetName));
    m_datum.sourceDatumName = NormalizeSourceDatumName(Latin1ToWide(m.sourceName));
    SetRegionNameByPlateNumber(static_cast<uint32_t>(m.plateNumber));
    m_datum.sourceEllipsoid =
        Ellipsoid::FromAxes(scale::SemiMajor(m.sourceSemiMajor), scale::SemiMinor(m.sourceSemiMinor));
    m_datum.targetEllipsoid =
        Ellipsoid::FromAxes(scale::SemiMajor(m.targetSemiMajor), scale::SemiMinor(m.targetSemiMinor));

    m_datum.computationIndicator = static_cast<uint32_t>(m.computationIndicator);
    const double seven[7] = {m.dX * 0.001,   m.dY * 0.001,   m.dZ * 0.001,  m.R1 * 0.00002,
                             m.R2 * 0.00002, m.R3 * 0.00002, m.dS * 0.00001};
    for (int i = 0; i < 13; ++i) m_datum.parameters[i] = i < 7 ? seven[i] : 0.0;
    if (m_datum.computationIndicator > 3) return RTCM_E_METHOD;

    m_datum.latitudeOrigin = scale::From2ArcSeconds(m.latitudeOrigin);
    m_datum.longitudeOrigin = scale::From2ArcSeconds(m.longitudeOrigin);
    const double extLat = m.latitudeExtension ? scale::From2ArcSeconds(m.latitudeExtension) : M_PI;
    const double extLon = m.longitudeExtension ? scale::From2ArcSeconds(m.longitudeExtension) : 2 * M_PI;
    m_datum.areaOfValidity[0] = m_datum.latitudeOrigin - extLat / 2;
    m_datum.areaOfValidity[1] = extLat;
    m_datum.areaOfValidity[2] = m_datum.longitudeOrigin - extLon / 2;
    m_datum.areaOfValidity[3] = extLon;

    m_datum.heightIndicator = static_cast<uint32_t>(m.heightIndicator);
    if (m_datum.heightIndicator != 0 && !residuals) return RTCM_E_RESIDUALS_MISSING;

    if (residuals)
        m_datumAreaKeyName.Format(L"S_%d_%d_T_%d_%d", m.latitudeOrigin, m.longitudeOrigin, residuals->latitudeOrigin,
                                  residuals->longitudeOrigin);
    else m_datumAreaKeyName.Format(L"S_%d_%d", m.latitudeOrigin, m.longitudeOrigin);

    if (const long rc = InitDatumGFF(m_datum); rc != 0) return rc;
    long result = RTCM_E_DATUM_FILE;
    if (GFFDatumFile) {
        std::lock_guard<std::recursive_mutex> lock(GFFDatumFile->GetMutex());
        result = AddDatumToGFF(m_datum);
    }
    // The reload replaces the plug-in's file object: asked for only once the lock is off.
    ReleasePtrDatumGFF(DatumFilePath());
    return result;
}

long RTCMDataSupport::ParseDatumMessages(const Rtcm1022&, const Rtcm1023*) {
    zul_AssertFailed(kSource, __LINE__, L"message 1022 is not supported");
    return RTCM_E_FAIL;
}

long RTCMDataSupport::ParseProjectionMessages(const Rtcm1025&, const Rtcm1024*) {
    ZUL_SUBSYSTEM_MISSING("RTCM projection conversion", kSource);
    return static_cast<long>(0x80040638L);
}

long RTCMDataSupport::ParseRTCMMEssages(const MsgUtilized& messages) {
    m_lastMessages = messages;
    long result = RTCM_OK;
    if (messages.msg1021) {
        const Rtcm1021 copy = *messages.msg1021;
        if (messages.info.has1023 && !messages.msg1023) return RTCM_E_RESIDUALS_MISSING;
        result = ParseDatumMessages(copy, messages.info.has1023 ? messages.msg1023 : nullptr);
        m_keptTargetName = copy.targetName;
    } else {
        return messages.msg1022 ? RTCM_E_METHOD : RTCM_E_NO_DATUM_MESSAGE;
    }
    if (messages.msg1022) return RTCM_E_METHOD;
    if (result != 0) return result;
    if (m_keptTargetName.IsEmpty()) return RTCM_E_NO_TARGET_NAME;
    if (messages.info.has1025 && messages.msg1025) {
        const Rtcm1025 copy = *messages.msg1025;
        if (messages.info.has1024 && !messages.msg1024) return RTCM_E_PRJ_RESIDUALS_MISSING;
        result = ParseProjectionMessages(copy, messages.info.has1024 ? messages.msg1024 : nullptr);
    }
    return result;
}

UtilizedMsgInfo& RTCMDataSupport::GetUtilizedMessageInfo(const RtcmBasicTransformMessage& message) {
    const UtilizedMsgInfo keep = m_lastMessages.info;
    m_lastMessages = MsgUtilized();
    m_lastMessages.info = keep;
    UtilizedMsgInfo& info = m_lastMessages.info;
    bool* flags[5] = {&info.has1023, &info.has1024, &info.has1025, &info.has1026, &info.has1027};
    for (int bit = 0; bit < 5; ++bit) *flags[bit] = (message.utilizedIndicator >> bit) & 1u;
    info.systemId = static_cast<uint32_t>(message.systemId);
    return info;
}

long RTCMDataSupport::InitDatumGFF(const DatumData& datum) {
    if (!zul_util::IsDirectory(m_datumPath) && !zul_util::CreateDirectory(m_datumPath)) {
        zul_LogW(0, L"%S:%d cannot create the datum folder %s", kSource, __LINE__, m_datumPath.GetString());
        return RTCM_E_FOLDER;
    }
    const CZulString path = m_datumPath + datum.targetDatumName + kDatumExtension;
    if (zul_util::IsFileExists(path)) return InitWithExistedDatumGFF(path);
    const long rc = CreateNewDatumGFF(path, datum);
    return rc != 0 ? rc : InitWithExistedDatumGFF(path);
}

long RTCMDataSupport::CreateNewDatumGFF(const CZulString& path, const DatumData& datum) {
    return CreateRtcmKeyFile(path, ERtcmFileKind::Datum, datum.targetDatumName, m_datumAreaKeyName,
                             [&](TGenericRegistryKey& area) { return InitDatumRegKey(area, datum); });
}

long RTCMDataSupport::InitWithExistedDatumGFF(const CZulString& path) {
    GFFDatumFile.reset();
    if (const long rc = GetUnlockedPtrDatumGFF(path, GFFDatumFile); rc != 0) {
        ReleasePtrDatumGFF(path);
        return rc;
    }
    if (GFFDatumFile && GFFDatumFile->GetLoadStatus() == 0) return RTCM_OK;
    return RTCM_E_DATUM_FILE;
}

long RTCMDataSupport::InitDatumRegKey(TGenericRegistryKey& area, const DatumData& d) const {
    TRtcmDatumAreaValues v;
    v.targetAxes[0] = d.targetEllipsoid.a;
    v.targetAxes[1] = d.targetEllipsoid.b;
    v.standardMethod = d.computationIndicator;
    for (int i = 0; i < 13; ++i) v.parameters[i] = d.parameters[i];
    v.refDatumName = d.sourceDatumName;
    v.refAxes[0] = d.sourceEllipsoid.a;
    v.refAxes[1] = d.sourceEllipsoid.b;
    // The area's corner again from its centre and extents.
    v.standardBounds[0] = d.latitudeOrigin - d.areaOfValidity[1] / 2;
    v.standardBounds[1] = d.areaOfValidity[1];
    v.standardBounds[2] = d.longitudeOrigin - d.areaOfValidity[3] / 2;
    v.standardBounds[3] = d.areaOfValidity[3];
    v.heightIndicator = static_cast<int8_t>(d.heightIndicator);
    const RTCMResidualGrid& g = d.residuals;
    const double bounds[6] = {g.area.south,    g.area.extentNS, g.area.west,
                              g.area.extentEW, g.area.stepNS,   g.area.stepEW};
    for (int i = 0; i < 6; ++i) v.targetBounds[i] = bounds[i];
    v.applyHorShifts = g.horShift;
    v.applyVertShifts = g.vertShift;
    v.horInterpolation = static_cast<int8_t>(g.horInterpolation);
    v.vertInterpolation = static_cast<int8_t>(g.vertInterpolation);
    for (int i = 0; i < 3; ++i) v.meanOffsets[i] = g.meanOffsets[i];
    for (int i = 0; i < 16; ++i) {
        v.latResiduals[i] = g.latResiduals[i];
        v.lonResiduals[i] = g.lonResiduals[i];
        v.heightResiduals[i] = g.heightResiduals[i];
    }
    return WriteDatumAreaValues(area, v);
}

long RTCMDataSupport::AddDatumToGFF(const DatumData& datum) {
    if (!GFFDatumFile) return RTCM_E_DATUM_FILE;
    if (!CompareDatumData(m_datum, datum)) return RTCM_NOTHING_DONE;
    return AddRtcmArea(*GFFDatumFile, ERtcmFileKind::Datum, m_datumAreaKeyName,
                       [&](TGenericRegistryKey& area) { return InitDatumRegKey(area, datum); });
}

bool RTCMDataSupport::CompareDatumData(const DatumData& a, const DatumData& b) {
    for (int i = 0; i < 13; ++i)
        if (!Near(a.parameters[i], b.parameters[i], i >= 3 && i <= 5 ? 1e-7 : 1e-5)) return false;
    return a.sourceEllipsoid.first == b.sourceEllipsoid.first && a.sourceEllipsoid.second == b.sourceEllipsoid.second &&
           a.targetEllipsoid.first == b.targetEllipsoid.first && a.targetEllipsoid.second == b.targetEllipsoid.second &&
           a.computationIndicator == b.computationIndicator &&
           a.targetDatumName.CompareNoCase(b.targetDatumName.GetString()) == 0 &&
           a.sourceDatumName.CompareNoCase(b.sourceDatumName.GetString()) == 0;
}

bool RTCMDataSupport::GetCustomDatumData(CustomDatumData& data) const {
    data.ellipsoidName = m_datum.ellipsoidName;
    data.datumName = m_datum.targetDatumName;
    data.pluginFile = kRtcmGridsLibrary;
    return !m_datum.ellipsoidName.IsEmpty();
}

// ---- merging ----

long RTCMDataSupport::MergeRTCMDatumfiles(const CZulString& datumPath, const CZulString& sourcePath) {
    TCSInFileKeyPtr target;
    long rc = GetUnlockedPtrDatumGFF(datumPath, target);
    if (rc == 0) rc = target ? MergeRtcmKeyFiles(*target, sourcePath, ERtcmFileKind::Datum) : RTCM_E_DATUM_FILE;
    ReleasePtrDatumGFF(datumPath);
    return rc;
}

long RTCMDataSupport::MergeRTCMDatumfiles(TGenericRegistryKey& target, const TGenericRegistryKey& source) {
    return MergeRtcmEntries(target, source, ERtcmFileKind::Datum);
}

} // namespace zul::cs::rtcm2gff
