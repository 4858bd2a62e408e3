// What the plug-in's datum and projection objects share: one key file loaded by title
// and folder, and its load status.
#pragma once

#include <mutex>

#include "rtcmgrids/rtcm_keyfile.h"

namespace zul::cs::rtcm {

class RTCMKeyFileHolder {
public:
    virtual ~RTCMKeyFileHolder() = default;
    long GetLoadStatus() const { return m_loadStatus; }
    const CZulString& GetPath() const { return m_path; }
    const TCSInFileKeyPtr& GetFile() const { return m_file; }
    // The exports put one call at a time through this.
    std::recursive_mutex& GetObjectMutex() { return m_objectMutex; }

protected:
    explicit RTCMKeyFileHolder(ERtcmFileKind kind) : m_kind(kind) {}
    // Drops the held file and loads folder + title + extension (an empty folder: the
    // kind's default folder) through LoadKeyFile; an empty title loads nothing (status 1).
    long OpenKeyFile(const CZulString& title, const CZulString& folder);
    virtual long LoadKeyFile() = 0;
    // Creates the file object for the path and holds it, also when it cannot be loaded;
    // 0 or the file error.
    long CreateFileObject();
    // The first area of the file's entry (invalid when there is none); the caller holds
    // the file's mutex.
    TGenericRegistryKey FirstArea() const;

    long m_loadStatus = RTCM_NOTHING_DONE;
    CZulString m_path, m_folder, m_title;
    TCSInFileKeyPtr m_file;

private:
    ERtcmFileKind m_kind;
    std::recursive_mutex m_objectMutex;
};

} // namespace zul::cs::rtcm
