// A column value read into the type the caller wants.
#include "sqlcore/value_convert.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "baseutil/zul_trace.h"
#include "sqlcore/text_conv.h"

int wide_compare_nocase(const wchar_t* a, const wchar_t* b);

namespace SQLite {

namespace {
const char* const kSource = "sql_select_itr";

// The value's text as wide characters (in this thread's conversion buffer for UTF-8); null
// when it cannot be had.
const wchar_t* wide_of(const sql_scalar_val& v) {
    if (v.type == sql_val_text8)
        return v.value.text8 ? utf8_2_utf16(v.value.text8, static_cast<unsigned>(-1)) : nullptr;
    return v.value.text16;
}

std::wstring text_of(const sql_scalar_val& v, bool& ok) {
    const wchar_t* w = wide_of(v);
    ok = w != nullptr;
    return w ? std::wstring(w) : std::wstring();
}
} // namespace

bool ValueToBool(const sql_scalar_val& v, bool& out) {
    switch (v.type) {
    case sql_val_text8:
    case sql_val_text16: {
        bool ok;
        std::wstring t = text_of(v, ok);
        if (wide_compare_nocase(t.c_str(), L"true") == 0) out = true;
        else if (wide_compare_nocase(t.c_str(), L"false") == 0) out = false;
        else {
            zul_AssertFailed(kSource, __LINE__, L"");
            out = false;
        }
        return true;
    }
    case sql_val_double: out = v.value.real != 0.0; return true;
    case sql_val_int64: out = v.value.integer != 0; return true;
    case sql_val_blob: out = v.value.blob.size > 0; return true;
    default:
        zul_AssertFailed(kSource, __LINE__, L"");
        out = false;
        return true;
    }
}

bool ValueToInt64(const sql_scalar_val& v, int64_t& out) {
    switch (v.type) {
    case sql_val_text8:
    case sql_val_text16: {
        bool ok;
        std::wstring t = text_of(v, ok);
        out = std::wcstoll(t.c_str(), nullptr, 10); // leading digits; 0 when none
        return true;
    }
    case sql_val_double: out = static_cast<int64_t>(v.value.real); return true;
    case sql_val_int64: out = v.value.integer; return true;
    case sql_val_blob:
        if (v.value.blob.size < 4 || !v.value.blob.data) return false;
        if (v.value.blob.size >= 8) {
            std::memcpy(&out, v.value.blob.data, 8);
        } else {
            int32_t i;
            std::memcpy(&i, v.value.blob.data, 4);
            out = i;
        }
        return true;
    default: out = 0; return true;
    }
}

bool ValueToInt(const sql_scalar_val& v, int& out) {
    if (v.type == sql_val_blob) {
        if (v.value.blob.size < 4 || !v.value.blob.data) return false;
        int32_t i;
        std::memcpy(&i, v.value.blob.data, 4);
        out = i;
        return true;
    }
    if (v.type == sql_val_text8 || v.type == sql_val_text16) {
        bool ok;
        std::wstring t = text_of(v, ok);
        out = static_cast<int>(std::wcstol(t.c_str(), nullptr, 10));
        return true;
    }
    int64_t x = 0;
    if (!ValueToInt64(v, x)) return false;
    out = static_cast<int>(static_cast<uint32_t>(x)); // the low 32 bits
    return true;
}

bool ValueToDouble(const sql_scalar_val& v, double& out) {
    switch (v.type) {
    case sql_val_text8:
    case sql_val_text16: {
        bool ok;
        std::wstring t = text_of(v, ok);
        out = std::wcstod(t.c_str(), nullptr);
        return true;
    }
    case sql_val_double: out = v.value.real; return true;
    case sql_val_int64: out = static_cast<double>(v.value.integer); return true;
    case sql_val_blob:
        if (v.value.blob.size < 8 || !v.value.blob.data) return false;
        std::memcpy(&out, v.value.blob.data, 8);
        return true;
    default: out = 0.0; return true;
    }
}

bool ValueToWide(const sql_scalar_val& v, zul_text::CZulString& out) {
    switch (v.type) {
    case sql_val_text8:
    case sql_val_text16: {
        // Straight over the caller's old text: a cursor loop reuses its string row after row.
        bool ok = v.type == sql_val_text8 ? utf8_2_wide(v.value.text8, out.str()) : v.value.text16 != nullptr;
        if (ok && v.type == sql_val_text16) out.str().assign(v.value.text16);
        if (!ok) {
            out.Empty();
            zul_AssertFailed(kSource, __LINE__, L"");
        }
        return true;
    }
    case sql_val_double: {
        zul_text::CZulString s;
        s.Format(L"%22.4f", v.value.real);
        out = s;
        return true;
    }
    case sql_val_int64: {
        zul_text::CZulString s;
        s.Format(L"%I64d", static_cast<long long>(v.value.integer));
        out = s;
        return true;
    }
    case sql_val_blob: {
        out.Empty();
        if (v.value.blob.size < 2 || !v.value.blob.data) return true;
        // The bytes are UTF-16LE units, as wide text leaves memory.
        const auto* b = static_cast<const uint8_t*>(v.value.blob.data);
        std::u16string units;
        for (int i = 0; i + 1 < v.value.blob.size; i += 2) {
            char16_t u = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
            if (!u) break;
            units.push_back(u);
        }
        zul_text::CZulString s;
        zul_text::FromUtf16(units, s);
        out = s;
        return true;
    }
    default: out.Empty(); return true;
    }
}

bool ValueToBlob(const sql_scalar_val& v, BlobDataAdapter& out, int64_t* scratch) {
    out = BlobDataAdapter();
    switch (v.type) {
    case sql_val_blob:
        if (v.value.blob.size < 0 || (v.value.blob.size > 0 && !v.value.blob.data)) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        if (v.value.blob.size > 0) out = BlobDataAdapter(v.value.blob.data, v.value.blob.size);
        return true;
    case sql_val_double:
    case sql_val_int64:
        if (!scratch) return false;
        std::memcpy(scratch, &v.value, 8);
        out = BlobDataAdapter(scratch, 8);
        return true;
    default: return true;
    }
}

int ValueFieldType(const sql_scalar_val& v) {
    switch (v.type) {
    case sql_val_text8:
    case sql_val_text16: return DbCommonTypes::eString;
    case sql_val_double: return DbCommonTypes::eDouble;
    case sql_val_int64: return DbCommonTypes::eInteger;
    case sql_val_blob: return DbCommonTypes::eBlob;
    default: return DbCommonTypes::eNull;
    }
}

bool ValueToField(const sql_scalar_val& v, DbCommonTypes::CFieldValue& out) {
    switch (ValueFieldType(v)) {
    case DbCommonTypes::eInteger: {
        int64_t x = 0;
        if (!ValueToInt64(v, x)) return false;
        out.setInt64(x); // the whole 64 bits
        return true;
    }
    case DbCommonTypes::eDouble: {
        double d = 0;
        if (!ValueToDouble(v, d)) return false;
        out.setDouble(d);
        return true;
    }
    case DbCommonTypes::eString: {
        zul_text::CZulString s;
        if (!ValueToWide(v, s)) return false;
        out.setString(s);
        return true;
    }
    case DbCommonTypes::eBlob: {
        BlobDataAdapter b;
        if (!ValueToBlob(v, b, nullptr)) return false;
        out.setBlob(b);
        return true;
    }
    default: out.setNull(); return true;
    }
}

} // namespace SQLite
