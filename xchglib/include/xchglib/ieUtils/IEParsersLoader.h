// Binds a format to the plug-in that reads or writes it: loads the plug-in named by the
// format (only a known plug-in, only from the program folder), finds its factory and runs
// the reader or writer on the calling thread or on a worker thread. Can own the run's data.
#pragma once

#include <memory>

#include "baseutil/zul_library.h"
#include "xchglib/ieUtils/IEExporter.h"

class TIESettings;

class CIEParsersLoader {
public:
    CIEParsersLoader() = default;
    virtual ~CIEParsersLoader();
    CIEParsersLoader(const CIEParsersLoader&) = delete;
    CIEParsersLoader& operator=(const CIEParsersLoader&) = delete;

    // Makes the own data once; a second call keeps the first data.
    void CreateData(const TIESettings& settings);
    // Null (after a check report) before CreateData.
    CIEData* GetData();

    bool PrepareExporter(const CIEFormat* format);
    bool PrepareImporter(const CIEFormat* format);
    void CloseLibrary();

    // The run's result; -14 without data or without a factory for the format.
    int Export(const CZulString& path, const CIEFormat* format, CIEData* data = nullptr);
    int Import(const CZulString& path, const CIEFormat* format, CIEData* data = nullptr);
    // A positive worker id, 0 without data or factory (no worker), -1 when the worker
    // cannot be made. The result comes through the run settings' notifier; the loader, the
    // data and the format must live until then.
    int StartExport(const CZulString& path, const CIEFormat* format, CIEData* data = nullptr);
    int StartImport(const CZulString& path, const CIEFormat* format, CIEData* data = nullptr);

    // Whether a plug-in of that name may be loaded at all.
    static bool IsKnownPlugin(const CZulString& libraryName);

private:
    bool Prepare(const CIEFormat* format, bool writer);
    CIEData* RunData(CIEData* data);

    zul_util::ZulModule m_module = nullptr;
    MakeExporterFn m_exporterFactory = nullptr;
    MakeImporterFn m_importerFactory = nullptr;
    CZulString m_libraryName;
    std::unique_ptr<CIEData> m_data;
};
