#include "raw/RawHelpers.h"

#include <charconv>
#include <cmath>
#include <string>
#include <cwchar>

#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IETSRawData.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

const wchar_t* SkipSpace(const wchar_t* text) {
    // Fixed blanks, not the process locale's.
    while (*text == L' ' || *text == L'\t' || *text == L'\r' || *text == L'\n' || *text == L'\v' || *text == L'\f') ++text;
    return text;
}

} // namespace

namespace importfmt {

const wchar_t* ScanNumber(const wchar_t* text, double& value) {
    const wchar_t* at = SkipSpace(text);
    std::string number;
    if (*at == L'-' || *at == L'+') number += static_cast<char>(*at++);
    bool digits = false;
    for (; *at >= L'0' && *at <= L'9'; ++at, digits = true) number += static_cast<char>(*at);
    if (*at == L'.') {
        number += '.';
        for (++at; *at >= L'0' && *at <= L'9'; ++at, digits = true) number += static_cast<char>(*at);
    }
    if (!digits) return nullptr;
    // An exponent only counts with digits after it: "30.0000E" is 30 and a quadrant letter.
    const wchar_t* exponent = at;
    if (*exponent == L'e' || *exponent == L'E') {
        std::string tail = "e";
        ++exponent;
        if (*exponent == L'-' || *exponent == L'+') tail += static_cast<char>(*exponent++);
        if (*exponent >= L'0' && *exponent <= L'9') {
            for (; *exponent >= L'0' && *exponent <= L'9'; ++exponent) tail += static_cast<char>(*exponent);
            number += tail;
            at = exponent;
        }
    }
    double read = 0;
    const char* first = number.data();
    if (*first == '+') ++first;
    const auto done = std::from_chars(first, number.data() + number.size(), read);
    if (done.ec != std::errc() || !std::isfinite(read)) return nullptr;
    value = read;
    return at;
}

double LeadingNumberOrZero(const CZulString& text) {
    double value = 0;
    return ScanNumber(text.c_str(), value) ? value : 0.0;
}

uint32_t RecordCode(const CZulString& field) {
    const int n = field.GetLength();
    return RecordCode(n > 0 ? field[0] : L'\0', n > 1 ? field[1] : L'\0');
}

bool ParseNumberField(const CZulString& text, double& value) {
    value = kIEUndefinedValue;
    const wchar_t* start = SkipSpace(text.c_str());
    if (!*start) return true;
    double read = 0;
    if (!ScanNumber(start, read)) return false;
    value = read;
    return true;
}

bool ParseQuadrantBearing(const CZulString& text, double& value) {
    const wchar_t* at = SkipSpace(text.c_str());
    if (!*at) return false;
    const bool north = *at == L'N';
    ++at;
    double number = 0;
    const wchar_t* end = ScanNumber(at, number);
    if (!end) return false;
    at = SkipSpace(end);
    const bool east = *at == L'E';
    if (north) value = east ? number : 360.0 - number;
    else value = east ? 180.0 - number : 180.0 + number;
    return true;
}

CZulString GetNoteField(const CIETextList& fields) {
    if (fields.empty()) return CZulString();
    const CZulString& last = fields.back();
    if (last.GetLength() >= 2 && last[0] == L'-' && last[1] == L'-') return last.Mid(2);
    return CZulString();
}

void SplitRawFields(const CZulString& text, CIETextList& fields, wchar_t separator, const CZulString& stopPrefix) {
    fields.clear();
    int start = 0;
    const int n = text.GetLength();
    while (true) {
        int end = start;
        while (end < n && text[end] != separator) ++end;
        CZulString piece = text.Mid(start, end - start);
        piece.Remove(L'\r');
        piece.Remove(L'\n');
        piece.Trim();
        const bool stop = !stopPrefix.IsEmpty() && piece.Left(stopPrefix.GetLength()) == stopPrefix;
        fields.push_back(piece);
        if (stop || end >= n) break;
        start = end + 1;
    }
}

bool ReadGridFields(int distanceUnit, unsigned& contentFlags, const CIETextList& fields, CIEStation& station) {
    contentFlags |= RAW_GRID_READ;
    for (const CZulString& field : fields) {
        if (field.GetLength() < 3) continue;
        double* target = nullptr;
        switch (RecordCode(field)) {
        case RecordCode(L'N', L' '): target = &station.x; break;
        case RecordCode(L'E', L' '): target = &station.y; break;
        case RecordCode(L'E', L'L'): target = &station.z; break;
        default: continue;
        }
        bool ok = false;
        const double value = IEUtils::ParseDistance(distanceUnit, field.Mid(2), ok);
        if (!ok) return false;
        *target = value;
    }
    return true;
}

CIETSRawBKB* MakeBacksightRecord(const CZulString& name, double azimuth, double circle) {
    auto* record = new CIETSRawBKB();
    record->SetName(name);
    CIETSRawData sight(TSST_CIRCLE_AZIMUTH);
    sight.SetValue(0, circle);
    sight.SetValue(1, azimuth);
    sight.SetValue(2, 0.0);
    sight.SetValue(3, 0.0);
    record->SetMeasurement(&sight);
    return record;
}

} // namespace importfmt
