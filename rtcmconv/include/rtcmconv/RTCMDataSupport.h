// The RTCM converter: turns RTCM 3 datum transformation messages into areas of the datum
// key files that the rtcmgrids plug-in transforms with. It edits the very file objects
// the plug-in holds, under each object's mutex, and asks the plug-in to reread them.
#pragma once

#include <memory>

#include "baseutil/zul_library.h"
#include "rtcmconv/rtcm_records.h"
#include "rtcmgrids/rtcm_keyfile.h"

namespace zul::cs::rtcm2gff {

using zul::cs::rtcm::TCSInFileKeyPtr;
using zul_settings::TGenericRegistryKey;

class RTCMDataSupport {
public:
    // The datum and projection folders end in "/" (a null folder stays empty). Each
    // converter holds a share of the plug-in; the last one to go unloads it.
    RTCMDataSupport(const wchar_t* datumPath, const wchar_t* projectionPath);
    RTCMDataSupport();
    RTCMDataSupport(const RTCMDataSupport& other);
    RTCMDataSupport& operator=(const RTCMDataSupport& other);
    ~RTCMDataSupport();

    // Binding to rtcmgrids. The loaders hand out a share of the loaded plug-in (0), or
    // 0x80040644 when it cannot be loaded.
    static long GetDatumTransformationDLL(std::shared_ptr<zul_util::CZulLibrary>& library);
    static long GetPrjTransformationDLL(std::shared_ptr<zul_util::CZulLibrary>& library);
    // The file object the plug-in holds for the path; the share handed out keeps the
    // plug-in loaded. The caller locks the object itself.
    static long GetUnlockedPtrDatumGFF(const CZulString& path, TCSInFileKeyPtr& file);
    static long GetUnlockedPtrProjectionGFF(const CZulString& path, TCSInFileKeyPtr& file);
    // Has the plug-in reread the file (when the plug-in is loaded).
    static void ReleasePtrDatumGFF(const CZulString& path);
    static void ReleasePtrProjectionGFF(const CZulString& path);

    // Datum conversion; 0 on success (also when the area existed), else a code.
    long ParseDatumMessages(const Rtcm1021& message, const Rtcm1023* residuals);
    long ParseDatumMessages(const Rtcm1022& message, const Rtcm1023* residuals);
    long ParseRTCMMEssages(const MsgUtilized& messages);
    // Projection conversion: handled by a part of the converter that is not built yet.
    long ParseProjectionMessages(const Rtcm1025& message, const Rtcm1024* residuals);
    UtilizedMsgInfo& GetUtilizedMessageInfo(const RtcmBasicTransformMessage& message);

    long InitDatumGFF(const DatumData& datum);
    long CreateNewDatumGFF(const CZulString& path, const DatumData& datum);
    long InitWithExistedDatumGFF(const CZulString& path);
    long InitDatumRegKey(TGenericRegistryKey& area, const DatumData& datum) const;
    long AddDatumToGFF(const DatumData& datum);
    const CZulString& SetRegionNameByPlateNumber(uint32_t plateNumber);

    CZulString GetDatumPath() const { return m_datumPath; }
    CZulString GetProjectionPath() const { return m_projectionPath; }
    CZulString GetRegionName() const { return m_regionName; }
    CZulString GetSourceDatumName() const { return m_datum.sourceDatumName; }
    CZulString GetTargetDatumName() const { return m_datum.targetDatumName; }
    const Ellipsoid& GetDatumSourceEllipsoid() const { return m_datum.sourceEllipsoid; }
    const Ellipsoid& GetDatumTargetEllipsoid() const { return m_datum.targetEllipsoid; }
    void SetDatumEllipsoidName(const CZulString& name) { m_datum.ellipsoidName = name; }
    bool GetCustomDatumData(CustomDatumData& data) const;
    const DatumData& GetDatumData() const { return m_datum; }
    const CZulString& GetDatumAreaKeyName() const { return m_datumAreaKeyName; }
    const MsgUtilized& GetLastMessages() const { return m_lastMessages; }
    // The datum file object of the last fetch (kept alive by this converter).
    const TCSInFileKeyPtr& GetDatumFile() const { return GFFDatumFile; }

    static bool CompareDatumData(const DatumData& a, const DatumData& b);

    // Merges the datum file at `sourcePath` into the one the plug-in holds for
    // `datumPath`, then has the plug-in reread it.
    static long MergeRTCMDatumfiles(const CZulString& datumPath, const CZulString& sourcePath);

private:
    static long MergeRTCMDatumfiles(TGenericRegistryKey& target, const TGenericRegistryKey& source);
    CZulString DatumFilePath() const;

    CZulString m_datumPath;
    CZulString m_projectionPath;
    DatumData m_datum;
    ProjectionData m_projection;
    CZulString m_regionName;
    MsgUtilized m_lastMessages;
    CZulString m_datumAreaKeyName;
    CZulString m_projectionAreaKeyName;
    CZulStringA m_keptTargetName;

    // This converter's shares of the plug-in and of the file objects it edits.
    std::shared_ptr<zul_util::CZulLibrary> m_dllDatum;
    std::shared_ptr<zul_util::CZulLibrary> m_dllProjection;
    TCSInFileKeyPtr GFFDatumFile;
    TCSInFileKeyPtr GFFProjectionFile;
};

} // namespace zul::cs::rtcm2gff
