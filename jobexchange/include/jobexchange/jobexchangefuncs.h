// The entry points that start an import or export run on the open job or a named job.
#pragma once

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "jobexchange/IECommonDefinitions.h"
#include "jobexchange/IEJobStruct.h"
#include "xchglib/ieDefinitions/IEResult.h"

class IIEUserInterface;
class IStatus;
class DezJobOptions;
struct PreferencesCloudService;
namespace zul_ie_cs_utils {
class CCoordinateSystemInfo;
}

// Results of a run on a named job.
enum EIEResultCode : int {
    IE_RC_DONE = 0,           // the run was carried out and did not fail
    IE_RC_CANNOT_OPEN = 1,    // the job or the format's plug-in cannot be opened
    IE_RC_NO_LOCALIZATION = 2, // drawing export of a geodetic job without localization
    IE_RC_OPEN_STATUS = 3,    // the job cannot be opened, with the job's last-open status 1
    IE_RC_RUN_FAILED = 4,     // the run itself failed; the message says why
    IE_RC_JAVA = 5,
};

// Imports a file into the open job or exports the open job through the wizard pages of `ui`.
bool IEFile(IIEUserInterface* ui, EIEOperationType operation, int& dialogResult, const wchar_t* const* formatGuid,
            const CZulString& fileName, EIEResult& result);
// The units page: asked only when the options want it, otherwise the job's own units.
unsigned IEShowUnitsSelectionDlg(TIECommonDefinitions& definitions, TIEJobStruct& options, IIEUserInterface* ui,
                                 unsigned previous);

// Imports a file into a named job, or exports a named job, without any page. `status` may be
// null: a console status is used then. `runResult`, when given, receives the run's own result.
EIEResultCode IEFileWithoutInitialSelection(CZulString& errorMessage, const CZulString& job, const CZulString& fileName,
                                            const wchar_t* formatGuid, EIEOperationType operation,
                                            bool withLocalisation, int heightPrecision, bool asBackgroundImage,
                                            IStatus* status, bool withFieldReports, EIEResult* runResult = nullptr);

// The exchange file of the runs with the office drawing programs (operations 8, 9 and 10).
CZulString IEFixedExchangeFile(EIEOperationType operation);
// The job file a caller's job text names: the text itself when it ends in a job file
// extension, otherwise the name in the jobs folder.
CZulString IEJobPathFromText(const CZulString& job);
// The last part of a name from outside, with every character a file name cannot hold
// replaced, so that it can only name a file inside the folder it is put into.
CZulString IESafeBaseName(const CZulString& name);

extern "C" {
bool IEFileExplicitLoading(IIEUserInterface* ui, EIEOperationType operation, int& dialogResult,
                           const wchar_t* const* formatGuid, const CZulString& fileName);
EIEResultCode IEFileWithoutInitialSelectionExplicitLoading(CZulString& errorMessage, const CZulString& job,
                                                           const CZulString& fileName, const wchar_t* formatGuid,
                                                           EIEOperationType operation, bool withLocalisation,
                                                           int heightPrecision, bool asBackgroundImage,
                                                           bool withFieldReports);
int IEFileWithoutInitialSelection4Java();

// Packs the job file with its companion folders (as the survey style's upload flags choose),
// the open job's geoid and the attachments into "<job path less extension>.vqr.zip";
// on success the job path becomes the archive's path. The open job is packed from a backup
// copy. On failure the partial archive is removed and the error text tells why.
bool PackJobFilesExplicitLoading(CZulString& jobPath, CZulString& errorText, const PreferencesCloudService* options,
                                 const zul_list<CZulString>* attachments);
// Extracts a job archive beside itself (geoids into the geoids folder unless the device has
// them, attachments never); with deleteArchive the archive goes after a full success.
bool UnpackJobFilesExplicitLoading(const CZulString& archive, CZulString& errorText, bool deleteArchive);
}

namespace zul_ie_archive {
// Test hook: the library the pack and unpack load ("jobarchive.dll"; null restores it).
void SetArchiveLibraryName(const wchar_t* library);
}
