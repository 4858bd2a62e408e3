// User texts: translation, the text provider, placeholders "{1}", "{2}"... and small
// text list helpers.
//
// A user text is an English literal, optionally followed by "@@" and a translator
// context ("Grid@@PlotStyle"); the context picks the right translation and is never shown.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "baseutil/zul_string.h"

namespace zul_text {

// Asked first by every translation; installed process-wide, not owned by the base library.
class ITextProvider {
public:
    // True and `out` set when the provider has a text for exactly `text`.
    virtual bool Lookup(const wchar_t* text, CZulString& out) const = 0;
    virtual ~ITextProvider() = default;
};

// Installs the provider (null removes it); returns the one installed before.
ITextProvider* SetTextProvider(ITextProvider* provider);
ITextProvider* GetTextProvider();

// The text in the current language: provider first, then the translation table, else
// the source text; the context after "@@" is removed from whatever is shown.
CZulString Translate(const wchar_t* text);
CZulString Translate(const CZulString& text);
void Translate(CZulString& out, const wchar_t* text);
// The text without its "@@" context.
CZulString StripContext(const wchar_t* text);

// Translation table: a UTF-8 or UTF-16LE (with BOM) text file, one entry a line:
//   source<TAB>translation
// The source may carry a context ("Grid@@PlotStyle"); "\t", "\n" and "\\" are escapes;
// lines starting with "#" and lines without a tab are skipped. False when the file cannot
// be read; the table in force then stays as it was.
bool LoadTranslations(const wchar_t* path);
void FreeTranslations();
// Adds or replaces one entry (used by the loader and by tests).
void SetTranslation(const wchar_t* source, const wchar_t* translation);
size_t GetTranslationCount();

// The translator object that report code reaches through GetTranslator().
class ITranslator {
public:
    // Sets `result` to the translation of `text`; true when a translation was found.
    virtual bool Translate(CZulString& result, const wchar_t* text) const = 0;
    virtual ~ITranslator() = default;
};
ITranslator* GetTranslator();

// Fills "{1}", "{2}", ... with the arguments (1-based); a number without an argument and
// any other brace text stay as they are. Inserted texts are not scanned again.
CZulString FormatArgs(const wchar_t* text, int count, const wchar_t* const* args);
CZulString FormatArgs(const wchar_t* text, std::initializer_list<CZulString> args);
CZulString FormatArgs(const wchar_t* text, const std::vector<CZulString>& args);

namespace detail {
inline const wchar_t* ArgText(const wchar_t* s) { return s ? s : L""; }
inline const wchar_t* ArgText(const CZulString& s) { return s.c_str(); }
inline const wchar_t* ArgText(const std::wstring& s) { return s.c_str(); }
} // namespace detail

template <class A>
concept TextArg = requires(const A& a) {
    detail::ArgText(a);
};

template <class... A>
requires(sizeof...(A) > 0 && (TextArg<A> && ...)) CZulString FormatArgs(const wchar_t* text, const A&... args) {
    const wchar_t* list[] = {detail::ArgText(args)...};
    return FormatArgs(text, static_cast<int>(sizeof...(A)), list);
}

// Translates, then fills "{1}".."{3}".
void TranslateFormat3(CZulString& out, const wchar_t* text, const wchar_t* first, const wchar_t* second,
                      const wchar_t* third);

// Splits at every `separator`: empty parts are kept, an empty text gives no part.
std::vector<CZulString> Split(const CZulString& text, wchar_t separator);
std::vector<CZulString> Split(const CZulString& text, char separator);
// Splits at any of `separators`; empty parts are dropped.
std::vector<CZulString> SplitAny(const CZulString& text, const wchar_t* separators);
CZulString Join(const std::vector<CZulString>& parts, const wchar_t* separator);
CZulString Join(const std::vector<CZulString>& parts, wchar_t separator);
// At most `maxUnits` UTF-16 code units, never cutting a surrogate pair in half.
CZulString Truncate(const CZulString& text, int maxUnits);

} // namespace zul_text
