// A job-archive object together with the library it came from, for callers that load
// "jobarchive.dll" by name: the object is released first, then the library, so no code of
// the library is needed after it is gone.
#pragma once

#include "baseutil/zul_library.h"
#include "jobarchive/VQDArchive.h"

template <class I>
class CVQDHolder {
public:
    CVQDHolder() = default;
    ~CVQDHolder() { Release(); }
    CVQDHolder(const CVQDHolder&) = delete;
    CVQDHolder& operator=(const CVQDHolder&) = delete;

    // Loads the library and makes a reader; false (nothing held) when the library, its
    // factory or the object is missing.
    bool LoadReader(const wchar_t* library = kJobArchiveLibrary) requires std::is_same_v<I, IVQDReader> {
        CreateVQDReaderFn create = nullptr;
        if (!load(create, kCreateVQDReaderEntry, library)) return false;
        create(&m_object);
        return checkObject();
    }
    // The same for a writer of the job name ("" for none).
    bool LoadCreator(const wchar_t* jobName, const wchar_t* library = kJobArchiveLibrary)
        requires std::is_same_v<I, IVQDCreator> {
        CreateVQDCreatorFn create = nullptr;
        if (!load(create, kCreateVQDCreatorEntry, library)) return false;
        create(&m_object, jobName ? jobName : L"");
        return checkObject();
    }

    I* get() const { return m_object.get(); }
    I* operator->() const { return m_object.get(); }
    I& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object.get() != nullptr; }

    void Release() {
        m_object.reset();
        if (m_module) zul_util::FreeLibraryHandle(m_module);
        m_module = nullptr;
    }

private:
    template <class F>
    bool load(F& function, const wchar_t* entry, const wchar_t* library) {
        Release();
        using Target = std::remove_pointer_t<F>;
        Target* proc = nullptr;
        if (!zul_util::GetLibraryFunction(m_module, proc, entry, library)) {
            m_module = nullptr;
            return false;
        }
        function = proc;
        return true;
    }
    bool checkObject() {
        if (m_object) return true;
        Release();
        return false;
    }

    boost::shared_ptr<I> m_object;
    zul_util::ZulModule m_module = nullptr;
};
