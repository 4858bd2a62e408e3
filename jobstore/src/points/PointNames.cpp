#include "jobstore/points/PointNames.h"

#include <cwchar>
#include <mutex>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/points/PointTables.h"
#include "mathlib/zul_mathclass.h"

namespace {
const char* const kSource = "DezDbxSoPoint";

// Refused in typed names; the stored-name set is the same without '!' and '#'.
const wchar_t kInputForbidden[] = L"!,?%*@#$^&'\"\\/|~;[]{}()<>`\t\r\n=";

bool IsForbiddenInInput(wchar_t ch) { return ch != 0 && std::wcschr(kInputForbidden, ch) != nullptr; }
bool IsForbiddenInStore(wchar_t ch) { return ch != L'!' && ch != L'#' && IsForbiddenInInput(ch); }

int UnitsOf(const CZulString& text) { return static_cast<int>(zul_text::Utf16Length(text)); }

// The longest front part of the text within `units` UTF-16 units; a character that would
// be cut in half is left out whole.
CZulString FrontWithinUnits(const CZulString& text, int units) {
    int used = 0, count = 0;
    while (count < text.GetLength()) {
        const int width = static_cast<unsigned>(text.GetAt(count)) > 0xFFFF ? 2 : 1;
        if (used + width > units) break;
        used += width;
        ++count;
    }
    return text.Left(count);
}

bool IsCounterChar(wchar_t ch) { return (ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z'); }

// The automatic names' shared state: the last number handed out (0: read the table again).
struct TAutoNames {
    std::mutex lock;
    int lastNumber = 0;
    int generators = 0;
};
TAutoNames& AutoNames() {
    static TAutoNames names;
    return names;
}
} // namespace

// One rule for every named object of the job: the math library's.
CZulString& NormalizeName(CZulString& out, const CZulString& text) {
    out = zul_math::NormaliseObjectName(text);
    return out;
}

bool ValidatePointName(const CZulString& name, int kind) {
    if (kind != 0 && kind != 1) {
        zul_AssertFailed(kSource, __LINE__, L"unknown point name kind");
        return false;
    }
    if (name.IsEmpty() || UnitsOf(name) > kMaxPointNameUnits) return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t ch = name.GetAt(i);
        if (kind == 1 ? !(ch >= L'0' && ch <= L'9') : IsForbiddenInInput(ch)) return false;
    }
    return true;
}

bool NormalizeAndValidatePointName(CZulString& name, int kind) {
    CZulString normal;
    name = NormalizeName(normal, name);
    return ValidatePointName(name, kind);
}

void StripForbiddenNameChars(CZulString* name, bool skip) {
    if (skip || !name) return;
    CZulString kept;
    for (int i = 0; i < name->GetLength(); ++i)
        if (!IsForbiddenInInput(name->GetAt(i))) kept += name->GetAt(i);
    *name = kept;
}

bool SetRowPointName(DbCommonTypes::CFieldValues& row, const CZulString& name) {
    CZulString normal;
    NormalizeName(normal, name);
    if (normal.IsEmpty() || UnitsOf(normal) > kMaxPointNameUnits) return false;
    for (int i = 0; i < normal.GetLength(); ++i)
        if (IsForbiddenInStore(normal.GetAt(i))) return false;
    if (row.count() <= PtName) {
        zul_AssertFailed(kSource, __LINE__, L"point row without a name column");
        return false;
    }
    row.setString(PtName, normal);
    return true;
}

bool IsDeletedPointName(const CZulString& name) { return !name.IsEmpty() && name.GetAt(0) == L'!'; }

bool MakeDeletedPointName(CZulString& name) {
    const int units = UnitsOf(name);
    if (IsDeletedPointName(name)) {
        if (units < 5 || units > kMaxPointNameUnits + 4) {
            zul_AssertFailed(kSource, __LINE__, L"deleted name of a wrong length");
            return false;
        }
        // Raise the base-36 counter in characters 1 to 3.
        bool carry = true;
        for (int i = 3; i >= 1 && carry; --i) {
            wchar_t ch = name.GetAt(i);
            if (!IsCounterChar(ch)) zul_AssertFailed(kSource, __LINE__, L"deleted-name counter out of range");
            carry = false;
            if (ch == L'9') {
                ch = L'A';
            } else if (ch == L'Z') {
                ch = L'0';
                carry = true;
            } else {
                ++ch;
            }
            name.SetAt(i, ch);
        }
        if (carry) zul_AssertFailed(kSource, __LINE__, L"deleted-name counter wrapped");
    } else {
        if (units < 1 || units > kMaxPointNameUnits) {
            zul_AssertFailed(kSource, __LINE__, L"point name of a wrong length");
            return false;
        }
        name = L"!000" + name;
    }
    name = FrontWithinUnits(name, kMaxPointNameUnits);
    return true;
}

bool StripDeletedPrefix(CZulString& name) {
    if (!IsDeletedPointName(name) || name.GetLength() <= 4) {
        zul_AssertFailed(kSource, __LINE__, L"not a deleted point name");
        return false;
    }
    name = name.Mid(4);
    return true;
}

bool NextAutomaticPointName(SQLite::CDbConnection& connection, CZulString& name) {
    TAutoNames& state = AutoNames();
    std::lock_guard<std::mutex> guard(state.lock);
    // An unreadable table counts as empty: the names that exist are skipped below.
    if (state.lastNumber == 0) state.lastNumber = connection.obtainMaxRowIdInTable(L"tblSoPoints");
    zul_job::CDbSelectStatement taken(connection, zul_job::CDbCondition::equals(L"Name"));
    CZulString sql;
    zul_job::BuildSelectSql(sql, L"keySoPoint", L"tblSoPoints", taken.condition()->render(), CZulString(), false, -1,
                            0);
    if (!taken.prepare(sql)) {
        zul_AssertFailed(kSource, __LINE__, L"point names cannot be read");
        return false;
    }
    do {
        name.Format(L"#%09d", ++state.lastNumber);
    } while (taken.bindName(name) && taken.fetchOne(nullptr));
    return true;
}

IPointNameGenerator::IPointNameGenerator() {
    std::lock_guard<std::mutex> guard(AutoNames().lock);
    ++AutoNames().generators;
}

IPointNameGenerator::~IPointNameGenerator() {
    std::lock_guard<std::mutex> guard(AutoNames().lock);
    if (--AutoNames().generators == 0) AutoNames().lastNumber = 0;
}

int IPointNameGenerator::instanceCount() {
    std::lock_guard<std::mutex> guard(AutoNames().lock);
    return AutoNames().generators;
}

bool CFixedPointNameGenerator::generate(CZulString& pointName, CZulString& stationName) {
    pointName = m_point;
    stationName = m_station;
    return true;
}

bool CAutoPointNameGenerator::generate(CZulString& pointName, CZulString& stationName) {
    if (!NextAutomaticPointName(m_connection, pointName)) return false;
    stationName = pointName;
    return true;
}

int GetPointNameIncrementStep() {
    VeltraJob* job = VeltraJob::instance();
    if (!job || !job->isOpen()) {
        zul_AssertFailed(kSource, __LINE__, L"no open job");
        return 1;
    }
    // The options keep one step, the GNSS style's; both menu types read it.
    return job->getPropertiesConst()->getOptions().gnss.int66;
}

bool IncrementPointName(CZulString& name, int step) { return zul_util::IncrementName(name, step); }
bool IncrementPointNameByJobStep(CZulString& name) { return IncrementPointName(name, GetPointNameIncrementStep()); }
bool IncrementPointNameByOne(CZulString& name) { return IncrementPointName(name, 1); }
