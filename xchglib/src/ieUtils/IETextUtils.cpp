#include "xchglib/ieUtils/IETextUtils.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxNameLength = 50;
const wchar_t kFieldSeparators[] = L",|{}\t\r\n";

bool IsExcludedNameChar(wchar_t c) {
    return c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 44) || c == 47 || (c >= 59 && c <= 64) ||
           (c >= 91 && c <= 94) || c == 96 || (c >= 123 && c <= 126);
}

template <class Valid>
bool IsValidText(const CZulString& text, Valid valid) {
    const size_t units = zul_text::Utf16Length(text);
    if (units == 0 || units > kMaxNameLength) return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!valid(text[i])) return false;
    return true;
}

// What every split field goes through before it is stored.
CZulString CleanField(CZulString field) {
    field.Trim();
    field.Remove(L'\r');
    field.Remove(L'\n');
    return field;
}

bool SplitCommaFields(const CZulString& text, CIETextList& fields, size_t maxFields) {
    int start = 0;
    for (size_t n = 0; n < maxFields; ++n) {
        const int comma = text.Find(L',', start);
        fields.push_back(CleanField(text.Mid(start, (comma < 0 ? text.GetLength() : comma) - start)));
        if (comma < 0) break;
        start = comma + 1;
    }
    return true;
}

} // namespace

namespace IEUtils {

bool IsValidNameChar(wchar_t c) { return !IsExcludedNameChar(c); }
bool IsValidCodeChar(wchar_t c) { return c == 0 || !std::wcschr(kFieldSeparators, c); }
bool IsValidName(const CZulString& text) { return IsValidText(text, IsValidNameChar); }
bool IsValidCode(const CZulString& text) { return IsValidText(text, IsValidCodeChar); }

bool MakeValidCode(const CZulString& text, CZulString& out) {
    CZulString made;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') continue;
        if (c == L'\t') made += L' ';
        else if (IsValidCodeChar(c)) made += c;
        else made += L'_';
    }
    if (!IsValidCode(made)) return false;
    out = made;
    return true;
}

bool HasNoFieldSeparators(const CZulString& text) { return text.IsEmpty() || text.FindOneOf(kFieldSeparators) < 0; }

bool SplitByChar(const CZulString& text, CIETextList& fields, wchar_t separator, const CZulString& stopChars) {
    int start = 0;
    for (;;) {
        const int at = text.Find(separator, start);
        const CZulString field = CleanField(text.Mid(start, (at < 0 ? text.GetLength() : at) - start));
        if (!stopChars.IsEmpty() && field.FindOneOf(stopChars.c_str()) >= 0) return false;
        fields.push_back(field);
        if (at < 0) return true;
        start = at + 1;
    }
}

bool SplitCommaFields5(const CZulString& text, CIETextList& fields, wchar_t, const CZulString&) {
    return SplitCommaFields(text, fields, 5);
}

bool SplitCommaFields6(const CZulString& text, CIETextList& fields, wchar_t, const CZulString&) {
    return SplitCommaFields(text, fields, 6);
}

void SplitQuoted(const CZulString& text, CIETextList& fields, wchar_t separator) {
    CZulString field;
    int lastSignificant = -1;
    int quotes = 0;
    const auto startsQuoted = [&] { return !field.IsEmpty() && field[0] == L'"'; };
    const auto closed = [&] {
        return startsQuoted() && lastSignificant > 0 && field[lastSignificant] == L'"' && quotes % 2 == 0;
    };
    const auto store = [&] {
        CZulString stored = field.Left(lastSignificant + 1);
        if (closed()) stored = stored.Mid(1, stored.GetLength() - 2);
        fields.push_back(CleanField(stored));
        field.Empty();
        lastSignificant = -1;
        quotes = 0;
    };
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        if (c != separator) {
            if (c == L' ' && field.IsEmpty()) continue;
            field += c;
            if (c != L' ') lastSignificant = field.GetLength() - 1;
            if (c == L'"') ++quotes;
            continue;
        }
        if (separator == L' ')
            while (i + 1 < n && text[i + 1] == L' ') ++i;
        if (startsQuoted() && !closed()) {
            field += c;
            if (c != L' ') lastSignificant = field.GetLength() - 1;
            continue;
        }
        store();
    }
    if (startsQuoted() && !closed()) return;
    store();
}

CZulString& JoinWithCommas(CZulString& out, const CIETextList& texts) {
    out.Empty();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += L',';
        out += texts[i];
    }
    return out;
}

bool ContainsText(const CIETextList& texts, const CZulString& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void RemoveQuotes(CZulString& text) {
    if (text.IsEmpty() || text[0] != L'"') return;
    text.Delete(0, 1);
    const int last = text.GetLength() - 1;
    if (last >= 0 && text.Find(L'"') == last) text.Delete(last, 1);
}

void CollapseChar(CZulString& text, wchar_t c) {
    CZulString collapsed;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != c || collapsed.IsEmpty() || collapsed[collapsed.GetLength() - 1] != c) collapsed += text[i];
    if (!collapsed.IsEmpty() && collapsed[0] == c) collapsed.Delete(0, 1);
    if (!collapsed.IsEmpty() && collapsed[collapsed.GetLength() - 1] == c)
        collapsed.Delete(collapsed.GetLength() - 1, 1);
    text = collapsed;
}

CZulString& MakeSpaces(CZulString& out, int count) {
    out = count > 0 ? CZulString(L' ', count) : CZulString();
    return out;
}

CZulString& GetFixedWidthText(CZulString& out, wchar_t fill, int width, bool alignRight, const CZulString& text,
                              bool keepOneFill) {
    out.Empty();
    if (width <= 0) return out;
    CZulString cut(text);
    if (cut.GetLength() >= width) cut = cut.Left(keepOneFill ? width - 1 : width);
    const int missing = width - cut.GetLength();
    const CZulString padding = missing > 0 ? CZulString(fill, missing) : CZulString();
    out = alignRight ? padding + cut : cut + padding;
    return out;
}

size_t WideToMultiByte(char* dest, const wchar_t* source, size_t maxBytes) {
    if (!source) return 0;
    const zul_text::CZulStringA bytes = zul_text::ToNarrow(source);
    const size_t length = static_cast<size_t>(bytes.GetLength());
    if (!dest) return length;
    const size_t copied = std::min(length, maxBytes);
    std::memcpy(dest, bytes.c_str(), copied);
    if (copied < maxBytes) dest[copied] = '\0';
    return copied;
}

void CopyWideText(const wchar_t* source, wchar_t* dest) {
    if (source && dest) std::wcscpy(dest, source);
}

void WideToAnsi(const CZulString& source, char* dest) {
    if (!dest) return;
    const zul_text::CZulStringA bytes = zul_text::ToNarrow(source);
    std::memcpy(dest, bytes.c_str(), static_cast<size_t>(bytes.GetLength()) + 1);
}

int WideToAnsiN(const CZulString& text, char* dest, int n) {
    if (!dest || n <= 0) return 0;
    const CZulString cut = text.GetLength() > n ? text.Left(n) : text;
    const zul_text::CZulStringA bytes = zul_text::ToNarrow(cut);
    const int length = bytes.GetLength();
    if (length + 1 > n) {
        std::memcpy(dest, bytes.c_str(), static_cast<size_t>(std::min(length, n)));
        return std::min(length, n);
    }
    std::memcpy(dest, bytes.c_str(), static_cast<size_t>(length) + 1);
    return length + 1;
}

void WideToNarrowTruncate(const CZulString& text, char* dest, int n) {
    if (!dest) return;
    const int count = std::max(0, std::min(n, text.GetLength()));
    for (int i = 0; i < count; ++i) dest[i] = static_cast<char>(text[i] & 0xFF);
    dest[count] = '\0';
}

int GetAnsiLength(const CZulString& text) { return zul_text::ToNarrow(text).GetLength(); }

void SplitAtAnsiByte(CZulString& head, CZulString& text, int n, int& shortfall) {
    // One byte per character in the device's page, so the first n bytes are n characters.
    const int characters = std::max(0, std::min(n, text.GetLength()));
    head = text.Left(characters);
    text = text.Mid(characters);
    shortfall = n - GetAnsiLength(head);
}

} // namespace IEUtils

void CIENarrowText::Append(const char* text) {
    if (!text) return;
    m_bytes.insert(m_bytes.end() - 1, text, text + std::strlen(text));
}

void CIENarrowText::Append(const CZulString& text) { Append(zul_text::ToNarrow(text).c_str()); }

void CIENarrowText::PushFront(char byte) { m_bytes.insert(m_bytes.begin(), byte); }

void CIENarrowText::Prepend(const char* text) {
    if (text) m_bytes.insert(m_bytes.begin(), text, text + std::strlen(text));
}

int CIENarrowText::CutFront(std::vector<char>& out, int n) {
    const int moved = std::max(0, std::min(n, GetLength()));
    out.assign(m_bytes.begin(), m_bytes.begin() + moved);
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + moved);
    return moved;
}

void CIENarrowText::PadTo(int length, char fill) {
    if (GetLength() < length) m_bytes.insert(m_bytes.end() - 1, static_cast<size_t>(length - GetLength()), fill);
}
