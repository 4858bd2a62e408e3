// Text helpers the readers and writers share: names and codes, field splitting and
// joining, the device's ANSI code page, fixed-width fields, and a growable 8-bit text.
#pragma once

#include <cstddef>
#include <vector>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

using CIETextList = std::vector<CZulString>;

namespace IEUtils {

// Names exclude blanks, control line ends and most punctuation; codes exclude only the
// field separators ",|{}", tab, CR and LF.
bool IsValidNameChar(wchar_t c);
bool IsValidCodeChar(wchar_t c);
// 1 to 50 characters (UTF-16 units), each valid.
bool IsValidName(const CZulString& text);
bool IsValidCode(const CZulString& text);
// Separators become '_', tab a blank, line ends go; false (out untouched) when the result
// is still no valid code.
bool MakeValidCode(const CZulString& text, CZulString& out);
bool HasNoFieldSeparators(const CZulString& text);

// Fields are trimmed and lose CR and LF. Stops with false, before appending it, at the
// first field holding one of the stop characters.
bool SplitByChar(const CZulString& text, CIETextList& fields, wchar_t separator, const CZulString& stopChars);
// At most 5 (6) comma fields; the separator and stop arguments are not used.
bool SplitCommaFields5(const CZulString& text, CIETextList& fields, wchar_t separator, const CZulString& stopChars);
bool SplitCommaFields6(const CZulString& text, CIETextList& fields, wchar_t separator, const CZulString& stopChars);
// Fields may be quoted to hold the separator; an unclosed quoted last field is dropped.
void SplitQuoted(const CZulString& text, CIETextList& fields, wchar_t separator);
CZulString& JoinWithCommas(CZulString& out, const CIETextList& texts);
bool ContainsText(const CIETextList& texts, const CZulString& text);
void RemoveQuotes(CZulString& text);
// Runs of the character become one; it goes from both ends.
void CollapseChar(CZulString& text, wchar_t c);
CZulString& MakeSpaces(CZulString& out, int count);
// Cut to the width (one less with keepOneFill) and filled up with the fill character on
// the left (alignRight) or right; empty for a width of 0 or less.
CZulString& GetFixedWidthText(CZulString& out, wchar_t fill, int width, bool alignRight, const CZulString& text,
                              bool keepOneFill);

// The ANSI code page of the device (characters it lacks become '?').
// At most `maxBytes` bytes, the terminator when there is room; the bytes of the text.
size_t WideToMultiByte(char* dest, const wchar_t* source, size_t maxBytes);
void CopyWideText(const wchar_t* source, wchar_t* dest);
// The whole text and its terminator; dest holds GetAnsiLength + 1 bytes.
void WideToAnsi(const CZulString& source, char* dest);
// At most n characters; no terminator when the text fills the n bytes. Bytes written.
int WideToAnsiN(const CZulString& text, char* dest, int n);
// Low byte of each of the first n characters, then a zero byte.
void WideToNarrowTruncate(const CZulString& text, char* dest, int n);
int GetAnsiLength(const CZulString& text);
// head = the characters the first n bytes hold, text = the rest; shortfall = n minus
// the bytes the head takes.
void SplitAtAnsiByte(CZulString& head, CZulString& text, int n, int& shortfall);

} // namespace IEUtils

// An 8-bit text buffer that always ends in one zero byte.
class CIENarrowText {
public:
    CIENarrowText() : m_bytes(1, '\0') {}

    int GetLength() const { return static_cast<int>(m_bytes.size()) - 1; }
    bool IsEmpty() const { return GetLength() == 0; }
    const char* GetData() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }

    void Append(const char* text);
    // In the ANSI code page.
    void Append(const CZulString& text);
    void PushFront(char byte);
    void Prepend(const char* text);
    // Moves the first min(n, length) bytes into `out`; their count.
    int CutFront(std::vector<char>& out, int n);
    void PadTo(int length, char fill);

private:
    std::vector<char> m_bytes;
};
