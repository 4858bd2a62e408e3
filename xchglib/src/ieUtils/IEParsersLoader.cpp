#include "xchglib/ieUtils/IEParsersLoader.h"

#include <mutex>
#include <vector>

#include "baseutil/zul_trace.h"
#include "ieUtils/IEPluginAllowList.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"

namespace {

// The reader and writer plug-ins of the built-in formats.
const wchar_t* const kKnownPlugins[] = {
    L"importfmt",     L"exportfmt", L"tarvoformats",  L"dwgreader",    L"shpreader",
    L"dwg2000reader", L"dgnreader", L"twelvedreader", L"civilconnect", L"TessvoExchange",
};

std::mutex g_extraMutex;
std::vector<CZulString>& ExtraPlugins() {
    static std::vector<CZulString> extra;
    return extra;
}

} // namespace

namespace IEPluginAllowList {

bool Contains(const CZulString& libraryName) {
    for (const wchar_t* known : kKnownPlugins)
        if (libraryName == known) return true;
    std::lock_guard<std::mutex> lock(g_extraMutex);
    for (const CZulString& extra : ExtraPlugins())
        if (libraryName == extra) return true;
    return false;
}

void AddForTests(const CZulString& libraryName) {
    std::lock_guard<std::mutex> lock(g_extraMutex);
    ExtraPlugins().push_back(libraryName);
}

} // namespace IEPluginAllowList

CIEParsersLoader::~CIEParsersLoader() {
    m_data.reset();
    CloseLibrary();
}

bool CIEParsersLoader::IsKnownPlugin(const CZulString& libraryName) { return IEPluginAllowList::Contains(libraryName); }

void CIEParsersLoader::CreateData(const TIESettings& settings) {
    if (!m_data) m_data = std::make_unique<CIEData>(settings);
}

CIEData* CIEParsersLoader::GetData() {
    if (!m_data) ZUL_ASSERT_FAILED("IEParsersLoader");
    return m_data.get();
}

void CIEParsersLoader::CloseLibrary() {
    if (!m_module) return;
    zul_util::FreeLibraryHandle(m_module);
    m_module = nullptr;
}

bool CIEParsersLoader::Prepare(const CIEFormat* format, bool writer) {
    if (!format) return false;
    CZulString name;
    format->GetPluginName(name, writer);
    const char* entry = writer ? "MakeExporter" : "MakeImporter";
    const auto setFactory = [&](zul_util::ZulProc proc) {
        if (writer) m_exporterFactory = reinterpret_cast<MakeExporterFn>(proc);
        else m_importerFactory = reinterpret_cast<MakeImporterFn>(proc);
    };
    const bool sameLibrary = m_module && m_libraryName == name;
    if (sameLibrary && (writer ? m_exporterFactory != nullptr : m_importerFactory != nullptr)) return true;
    if (!sameLibrary) {
        // One library at a time: the other one's factories go with it.
        m_exporterFactory = nullptr;
        m_importerFactory = nullptr;
        CloseLibrary();
    }
    // The name may come from the user-editable format file: nothing else is ever opened.
    if (!IsKnownPlugin(name)) {
        zul_LogLineW(L"IEParsersLoader: plug-in \"%ls\" is not a known plug-in", name.GetString());
        ZUL_ASSERT_FAILED("IEParsersLoader");
        return false;
    }
    const CZulString library = name + L".dll";
    zul_util::ZulProc proc = nullptr;
    if (sameLibrary) {
        proc = zul_util::GetLibraryProc(m_module, entry, library.GetString());
    } else {
        const CZulString wideEntry = zul_text::FromUtf8(entry);
        if (!zul_util::GetLibraryFunction(m_module, proc, wideEntry.GetString(), library.GetString())) proc = nullptr;
    }
    if (!proc) {
        ZUL_ASSERT_FAILED("IEParsersLoader");
        return false;
    }
    setFactory(proc);
    m_libraryName = name;
    return true;
}

bool CIEParsersLoader::PrepareExporter(const CIEFormat* format) { return Prepare(format, true); }
bool CIEParsersLoader::PrepareImporter(const CIEFormat* format) { return Prepare(format, false); }

CIEData* CIEParsersLoader::RunData(CIEData* data) { return data ? data : m_data.get(); }

int CIEParsersLoader::Export(const CZulString& path, const CIEFormat* format, CIEData* data) {
    PrepareExporter(format);
    CIEData* runData = RunData(data);
    if (!runData || !m_exporterFactory) return IE_ERROR_FORMAT_NOT_SUPPORTED;
    return RunExportInCaller(runData, path, format, m_exporterFactory);
}

int CIEParsersLoader::StartExport(const CZulString& path, const CIEFormat* format, CIEData* data) {
    PrepareExporter(format);
    CIEData* runData = RunData(data);
    if (!runData || !m_exporterFactory) return 0;
    return StartExportThread(runData, path, format, m_exporterFactory);
}

int CIEParsersLoader::Import(const CZulString& path, const CIEFormat* format, CIEData* data) {
    PrepareImporter(format);
    CIEData* runData = RunData(data);
    if (!runData || !m_importerFactory) return IE_ERROR_FORMAT_NOT_SUPPORTED;
    return RunImportInCaller(runData, path, format, m_importerFactory);
}

int CIEParsersLoader::StartImport(const CZulString& path, const CIEFormat* format, CIEData* data) {
    PrepareImporter(format);
    CIEData* runData = RunData(data);
    if (!runData || !m_importerFactory) return 0;
    return StartImportThread(runData, path, format, m_importerFactory);
}
