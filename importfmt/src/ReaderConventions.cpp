#include "ReaderConventions.h"

#include <atomic>
#include <new>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IECustomColumns.h"

namespace {

// The framework's line reader works with a read buffer of this many characters.
constexpr int kTextBufferChars = 512;

uint64_t SystemFreeMemory() { return zul_util::GetFreeMemory(); }
std::atomic<importfmt::FreeMemoryQuery> g_freeMemory{&SystemFreeMemory};

} // namespace

int CTextFileImporter::Execute() {
    return importfmt::RunGuarded([this] {
        CIETextFile file(kTextBufferChars);
        const int opened = OpenInputFile(m_path, file);
        if (opened != IE_SUCCESS) return opened;
        const int result = ReadAll(file);
        file.Close();
        return importfmt::IsCancelRequested() ? IE_ERROR_CANCELED : result;
    });
}

int OpenInputFile(const CZulString& path, CIETextFile& file) {
    if (file.Open(path)) return IE_SUCCESS;
    // A file that is there but whose text cannot be decoded is a wrong file, not a missing one.
    if (zul_util::IsFileExists(path) && file.GetError().Find(L"invalid") == 0) {
        zul_LogLineW(L"import: %ls: %ls", path.c_str(), file.GetError().c_str());
        return IE_ERROR_INCORRECT_FILE_FORMAT;
    }
    return IE_ERROR_CANNOT_OPEN_FILE;
}

void SplitFields(const TIETextFileLayout& layout, const CZulString& line, CIETextList& fields) {
    fields.clear();
    if (layout.fixedWidth) {
        layout.SplitFixedWidth(line, fields);
        return;
    }
    const wchar_t separator = static_cast<wchar_t>(layout.separator);
    IEUtils::SplitQuoted(line, fields, separator);
    const int n = line.GetLength();
    if (n > 0 && line[n - 1] == separator && fields.size() < layout.columns.size()) fields.emplace_back();
}

CIEStation* GetObjectPosition(CIEObject* object) {
    if (auto* gnss = dynamic_cast<CIEGPSPosition*>(object); gnss && gnss->GetGridPosition())
        return gnss->GetGridPosition();
    if (auto* point = dynamic_cast<CIEPoint*>(object)) return &point->GetStation();
    return nullptr;
}

bool ParseCustomTextHeader(const CZulString& line, std::unique_ptr<TIETextFileLayout>& layout) {
    layout.reset();
    const int end = line.Find(L"<<");
    if (line.Find(L"Header>>") < 0 || end < 0) return false;
    static const wchar_t kDelimiter[] = L"Delimiter(";
    static const wchar_t kFileFormat[] = L"FileFormat(";
    const int delimiter = line.Find(kDelimiter);
    const int format = line.Find(kFileFormat);
    if (delimiter < 0 || format < 0) return true;
    const int separatorAt = delimiter + static_cast<int>(std::size(kDelimiter)) - 1;
    if (separatorAt + 1 >= line.GetLength() || line[separatorAt + 1] != L')') return true;
    const int namesAt = format + static_cast<int>(std::size(kFileFormat)) - 1;
    const int close = end - 2;
    if (close < namesAt || line[close] != L')') return true;
    TIECustomColumnList columns;
    if (!IEUtils::ParseColumnNames(line.Mid(namesAt, close - namesAt), columns, IECK_POINTS_FULL)) return true;
    auto made = std::make_unique<TIETextFileLayout>();
    made->separator = static_cast<char16_t>(line[separatorAt]);
    for (const TIECustomColumn& column : columns) {
        TIETextFileLayout::Column entry;
        entry.first = column.id;
        made->columns.push_back(entry);
    }
    layout = std::move(made);
    return true;
}

namespace importfmt {

int CRecordResult::Final() const {
    if (!m_accepted) return m_running == IE_WARN_RECORD_FORMAT ? IE_ERROR_INCORRECT_FILE_FORMAT : IE_ERROR_NO_OBJECTS;
    return m_running;
}

bool CMemoryGuard::NextRecord() {
    if (m_count > kRecordsPerMemoryCheck) {
        m_count = 0;
        if (g_freeMemory.load()() < kMinFreeMemory) {
            zul_LogLine("import: stopped, less than %u bytes of memory free", static_cast<unsigned>(kMinFreeMemory));
            return false;
        }
    }
    ++m_count;
    return true;
}

void SetFreeMemoryQuery(FreeMemoryQuery query) { g_freeMemory = query ? query : &SystemFreeMemory; }

int ResolveDistanceUnit(const CIEData& data) {
    const int unit = data.GetSettings().distUnits;
    return unit == kIEAnyDistanceUnit ? data.GetJobEnvironment().GetDistanceUnit() : unit;
}

int ResolveAngleUnit(const CIEData& data) {
    const int unit = data.GetSettings().angleUnits;
    return unit == kIEAnyAngleUnit ? data.GetJobEnvironment().GetAngleUnit() : unit;
}

int RunGuarded(const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        zul_AssertFailed("ReaderConventions", __LINE__, L"out of memory while reading");
        return IE_ERROR_NOT_ENOUGH_MEMORY;
    }
}

bool IsCancelRequested() { return g_IECancelRequested.load(std::memory_order_relaxed) != 0; }

CIECode* FindOrAddCode(CIEData& data, const CZulString& name) {
    if (CIECode* known = data.GetDataDictionary()->FindCode(name)) return known;
    auto* code = new CIECode(name);
    data.AddCode(code);
    return code;
}

CIECodeData* AddAppliedCode(CIECodesDataInterface& target, CIECode* definition) {
    auto* applied = new CIECodeData(definition);
    target.AddCode(applied);
    return applied;
}

} // namespace importfmt
