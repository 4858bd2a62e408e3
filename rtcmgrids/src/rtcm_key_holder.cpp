#include "rtcm_key_holder.h"

namespace zul::cs::rtcm {

long RTCMKeyFileHolder::OpenKeyFile(const CZulString& title, const CZulString& folder) {
    m_loadStatus = RTCM_NOTHING_DONE;
    m_folder = folder;
    m_title = title;
    // Only our share goes: whoever else holds the object keeps it.
    m_file.reset();
    if (title.IsEmpty()) return m_loadStatus;
    if (m_folder.IsEmpty()) m_folder = DefaultRtcmFolder(m_kind);
    m_path = m_folder + m_title + (m_kind == ERtcmFileKind::Datum ? kDatumExtension : kProjectionExtension);
    m_loadStatus = LoadKeyFile();
    return m_loadStatus;
}

long RTCMKeyFileHolder::CreateFileObject() {
    m_file = std::make_shared<TCSInFileKey>(m_path);
    return m_file->GetLoadStatus() == 0 ? RTCM_OK : RTCM_E_DATUM_FILE;
}

TGenericRegistryKey RTCMKeyFileHolder::FirstArea() const {
    return m_file ? m_file->GetRootKey().GetChild(0).GetChild(0) : TGenericRegistryKey();
}

} // namespace zul::cs::rtcm
