// Job pack and unpack: a job with its companion folders, geoid and attachments into one
// job archive for upload, and a downloaded job archive back beside itself. The archive
// format belongs to the archive library, loaded by name for each call.
#include "archive/IEJobArchive.h"

#include <set>
#include <string>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobarchive/VQDLoader.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/SettingsBlocks.h"

using zul_text::CZulString;

namespace {

const wchar_t*& LibraryName() {
    static const wchar_t* name = kJobArchiveLibrary;
    return name;
}

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

CZulString Text(const zul_wstring& s) { return CZulString(s.c_str()); }

// Whether the open job is the job of this path (same file, letter case aside).
VeltraJob* OpenJobOf(const CZulString& jobPath) {
    VeltraJob* job = VeltraJob::existingInstance();
    if (!job || !job->isOpen()) return nullptr;
    CZulString open;
    job->getJobPath(open);
    return zul_util::NormalizePath(open).CompareNoCase(zul_util::NormalizePath(jobPath).c_str()) == 0 ? job : nullptr;
}

// "UserAttachments\name.ext", or "UserAttachments\name(N).ext" for the Nth repeat.
CZulString AttachmentName(const CZulString& path, std::set<std::wstring>& used) {
    const CZulString file = zul_util::GetFileName(path);
    CZulString name;
    name.Format(L"UserAttachments\\%ls", file.c_str());
    if (used.insert(name.str()).second) return name;
    const CZulString stem = zul_util::GetFileTitle(path);
    const CZulString ext = zul_util::GetExtension(path);
    const CZulString dotted = ext.IsEmpty() ? CZulString() : L"." + ext;
    for (int n = 1;; ++n) {
        name.Format(L"UserAttachments\\%ls(%d)%ls", stem.c_str(), n, dotted.c_str());
        if (used.insert(name.str()).second) return name;
    }
}

// A file of the name anywhere below the folder (letter case aside).
bool FoundBelow(const CZulString& folder, const CZulString& name, int depth = 0) {
    if (depth > 32) return false;
    for (const auto& e : zul_util::GetFileList(folder, L"*", zul_util::ZUL_LIST_ALL)) {
        if (e.isDirectory) {
            if (FoundBelow(zul_util::JoinPath(folder, e.name), name, depth + 1)) return true;
        } else if (e.name.CompareNoCase(name.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

// A geoid file is never unpacked over one the device already has.
bool GeoidKnown(const CZulString& name) {
    CZulString folder;
    if (FoundBelow(GetInstallGeoFolder(folder), name)) return true;
    if (zul_util::FileExists(zul_util::JoinPath(GetLastGeoidsPath(folder), name))) return true;
    return zul_util::FileExists(zul_util::JoinPath(GetGeoidsFolder(folder), name));
}

} // namespace

namespace zul_ie_archive {

void SetArchiveLibraryName(const wchar_t* library) { LibraryName() = library ? library : kJobArchiveLibrary; }

bool ZipCarriesProjection(const CZulString& fileName) {
    CVQDHolder<IVQDReader> reader;
    if (!reader.LoadReader(LibraryName()) || !reader->OpenZip(fileName.c_str())) return false;
    std::set<std::wstring> shapes, projections;
    for (const auto& entry : reader->GetContentInfo()) {
        CZulString lower = entry.name;
        lower.MakeLower();
        if (lower.GetLength() < 4) continue;
        const CZulString base = lower.Left(lower.GetLength() - 4);
        if (lower.Right(4) == L".shp") shapes.insert(base.str());
        else if (lower.Right(4) == L".prj") projections.insert(base.str());
    }
    for (const std::wstring& shape : shapes)
        if (!projections.count(shape)) return false;
    return true;
}

} // namespace zul_ie_archive

extern "C" bool PackJobFilesExplicitLoading(CZulString& jobPath, CZulString& errorText, const StyleSectionA* options,
                                            const zul_list<CZulString>* attachments) {
    const int afterSeparator = [&] {
        for (int i = jobPath.GetLength(); i > 0; --i)
            if (IsSeparator(jobPath[i - 1])) return i;
        return 0;
    }();
    const int dot = jobPath.ReverseFind(L'.');
    if (afterSeparator == 0 || dot < afterSeparator || !options) return false;
    const CZulString basePath = jobPath.Left(dot);
    const CZulString jobName = jobPath.Mid(afterSeparator, dot - afterSeparator);

    CVQDHolder<IVQDCreator> creator;
    if (!creator.LoadCreator(jobName.c_str(), LibraryName())) return false;
    const CZulString archive = basePath + L".vqr.zip";
    bool ok = creator->Create(archive.c_str());
    bool copyFailed = false;
    if (ok) {
        if (VeltraJob* open = OpenJobOf(jobPath)) {
            // The open database is never read as a file: a backup copy goes in its place.
            const CZulString copy = jobPath + L".copy";
            if (makeBackupCopy(open, copy.c_str())) {
                const CZulString name =
                    Text(creator->GetFolderByType(CVQDBase::FT_JOB_DB, nullptr)) + zul_util::GetFileName(jobPath);
                ok = creator->AddFile(copy.c_str(), CVQDBase::FT_JOB_DB, name.c_str());
                zul_util::DeleteFile(copy, true);
            } else {
                ok = false;
                copyFailed = true;
                errorText = zul_text::Translate(L"Failed to make backup for currently opened job.");
            }
        } else {
            ok = creator->AddFile(jobPath.c_str(), CVQDBase::FT_JOB_DB, nullptr);
        }
        if (ok && zul_util::IsDirectory(basePath)) {
            const unsigned prefix = static_cast<unsigned>(zul_util::GetFolder(jobPath).GetLength());
            CZulString folder;
            auto add = [&](CZulString& path, CVQDBase::EFileTypes kind) {
                return creator->AddFilesByDirectory(path.c_str(), kind, prefix);
            };
            ok = add(GetJobGeoFolder(folder, basePath), CVQDBase::FT_GEO) &&
                 add(GetJobVectorBackgroundsFolder(folder, basePath), CVQDBase::FT_VECTOR_BACKGROUNDS) &&
                 (!options->uploadPhotoImages || add(GetJobNotesFolder(folder, basePath), CVQDBase::FT_NOTES)) &&
                 (!options->uploadJobBackups || add(GetJobBackupsSubfolder(folder, basePath), CVQDBase::FT_BACKUPS)) &&
                 (!options->uploadSurfaces || add(GetJobDtmFolder(folder, basePath), CVQDBase::FT_DTM)) &&
                 (!options->uploadScanning ||
                  (add(GetJobFieldScanFolder(folder, basePath), CVQDBase::FT_FIELD_SCAN) &&
                   add(GetJobPhotoImagesFolder(folder, basePath), CVQDBase::FT_PHOTO_IMAGES)));
            CZulString history;
            if (ok && options->uploadJobHistory && zul_util::IsFileExists(GetJobHistoryPath(history, basePath)))
                ok = creator->AddFile(history.c_str(), CVQDBase::FT_JOB_HISTORY, nullptr);
        }
        // The geoid is always the open job's, whichever job is packed.
        VeltraJob* open = VeltraJob::existingInstance();
        if (ok && options->uploadGeoidData && open && open->isOpen() && open->getPropertiesConst()) {
            const DezJobGeoid& geoid = open->getPropertiesConst()->getOptions().geoid;
            if (geoid.useGeoid && !geoid.geoidName.IsEmpty() && !geoid.geoidFile.IsEmpty() &&
                zul_util::IsFileExists(geoid.geoidFile))
                ok = creator->AddFile(geoid.geoidFile.c_str(), CVQDBase::FT_GEOIDS, nullptr);
        }
        if (ok && attachments) {
            std::set<std::wstring> used;
            for (const CZulString& path : *attachments) {
                const CZulString name = AttachmentName(path, used);
                if (!(ok = creator->AddFile(path.c_str(), CVQDBase::FT_USER_ATTACHMENT, name.c_str()))) break;
            }
        }
        // Close clears the writer's error: the reason of an earlier failure is kept here.
        int code = 0;
        if (!ok && !copyFailed) errorText = Text(creator->GetError(code));
        const bool closed = creator->Close();
        if (ok && !closed) errorText = Text(creator->GetError(code));
        ok = ok && closed;
    } else {
        int code = 0;
        errorText = Text(creator->GetError(code));
    }
    if (ok) {
        if (zul_util::FileExists(archive)) {
            jobPath = archive;
            return true;
        }
        errorText = zul_text::FormatArgs(zul_text::Translate(L"Failed to pack the selected job to {1}").c_str(), archive);
        return false;
    }
    creator.Release();
    zul_util::DeleteFile(archive, true);
    return false;
}

extern "C" bool UnpackJobFilesExplicitLoading(const CZulString& archive, CZulString& errorText, bool deleteArchive) {
    CVQDHolder<IVQDReader> reader;
    if (!reader.LoadReader(LibraryName()) || !reader->Open(archive.c_str())) {
        errorText = zul_text::FormatArgs(zul_text::Translate(L"Failed to open \"{1}\" archive.").c_str(), archive);
        return false;
    }
    bool ok = true;
    for (const auto& entry : reader->GetContentInfo()) {
        const CVQDBase::EFileTypes kind = reader->GetFileType(entry.name.c_str());
        if (kind == CVQDBase::FT_USER_ATTACHMENT || kind == CVQDBase::FT_OTHER) continue;
        if (kind == CVQDBase::FT_GEOIDS) {
            const CZulString name = zul_util::GetFileName(entry.name);
            if (name.IsEmpty() || name == L"." || name == L".." || GeoidKnown(name)) continue;
            CZulString geoids;
            const CZulString target = zul_util::JoinPath(GetGeoidsFolder(geoids), name);
            ok = reader->ExtractFile(entry.name.c_str(), target.c_str(), true);
        } else {
            ok = reader->ExtractFile(entry.name.c_str(), nullptr, true);
        }
        if (!ok) break;
    }
    if (!ok) {
        int code = 0;
        const CZulString message = Text(reader->GetError(code));
        errorText = zul_text::FormatArgs(zul_text::Translate(L"Failed to unpack \"{1}\" archive. Error ({2}): {3}").c_str(),
                                         archive, CZulString(std::to_wstring(code).c_str()), message);
    }
    reader.Release();
    if (ok && deleteArchive) zul_util::DeleteFile(archive, true);
    return ok;
}
