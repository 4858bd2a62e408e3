#include "rw5/FieldCodeStrings.h"

#include <algorithm>
#include <memory>

#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IETextUtils.h"

namespace importfmt {

namespace {

// Cut at every separator, each item trimmed and freed of one pair of surrounding quotes.
CIETextList SplitUnquoted(const CZulString& text, wchar_t separator) {
    CIETextList items;
    IEUtils::SplitByChar(text, items, separator, CZulString());
    for (CZulString& item : items) IEUtils::RemoveQuotes(item);
    return items;
}

// The code part ends at ":", else at the first "$", "&" or "@", in this order.
void SplitCodePart(const CZulString& text, CZulString& codePart, CZulString& rest) {
    codePart = text;
    rest.Empty();
    if (const int colon = text.Find(L':'); colon >= 0) {
        codePart = text.Left(colon);
        rest = text.Mid(colon + 1);
        return;
    }
    int at = text.Find(L'$');
    if (at < 0) at = text.Find(L'&');
    if (at < 0) at = text.Find(L'@');
    if (at >= 0) {
        codePart = text.Left(at);
        rest = text.Mid(at);
    }
}

} // namespace

void ParseCodeAttributes(const TIERunSettings& settings, const CZulString& text, TAttributePairs& pairs) {
    pairs.clear();
    CIETextList items;
    IEUtils::SplitByChar(text, items, L'$', CZulString());
    for (const CZulString& item : items) {
        const int equals = item.Find(L'=');
        if (equals < 0) continue;
        CZulString name = item.Left(equals);
        CZulString value = item.Mid(equals + 1);
        name.Trim();
        value.Trim();
        if (const int dot = name.Find(L'.'); dot >= 0 && settings.inQuotes) {
            const CZulString type = name.Mid(dot + 1);
            const bool textual = type == L"TEXT" || (type.GetLength() >= 5 && type.Left(4) == L"LIST");
            const int n = value.GetLength();
            if (textual && n > 2 && value[0] == L'"' && value[n - 1] == L'"') value = value.Mid(1, n - 2);
        }
        pairs.emplace_back(name, value);
    }
}

CIECode* MakeCodeDefinition(const TIERunSettings& settings, const CZulString& name, const TAttributePairs& pairs,
                            const CZulString& description) {
    auto code = std::make_unique<CIECode>(name);
    code->SetDescription(description);
    for (const auto& pair : pairs) {
        CZulString attributeName = pair.first;
        int type = CIEAttributeDefinition::AT_STRING;
        std::vector<CZulString> listValues;
        const int dot = attributeName.Find(L'.');
        if (settings.withType && dot >= 0) {
            const CZulString suffix = attributeName.Mid(dot + 1);
            attributeName = attributeName.Left(dot);
            if (suffix == L"REAL") type = CIEAttributeDefinition::AT_FLOAT;
            else if (suffix == L"INT") type = CIEAttributeDefinition::AT_INTEGER;
            else if (suffix == L"BOOL") type = CIEAttributeDefinition::AT_BOOL;
            else if (suffix == L"DATE") type = CIEAttributeDefinition::AT_DATETIME;
            else if (suffix.Find(L"LIST(") == 0 && suffix[suffix.GetLength() - 1] == L')') {
                type = CIEAttributeDefinition::AT_LIST;
                IEUtils::SplitByChar(suffix.Mid(5, suffix.GetLength() - 6), listValues, L'#', CZulString());
            }
        }
        auto attribute = std::make_unique<CIEAttributeDefinition>(attributeName, type);
        for (const CZulString& value : listValues) attribute->AddListValue(value);
        code->AddAttributeDefinition(attribute.release());
    }
    return code.release();
}

CIECodeData* ApplyCodeString(CIEData& data, CIEObject& object, const CZulString& text, const TCodeStringForm& form) {
    CZulString codePart;
    CZulString rest;
    SplitCodePart(text, codePart, rest);
    CZulString name = codePart;
    CZulString description;
    if (const int open = codePart.Find(L'('); open >= 0) {
        name = codePart.Left(open);
        if (form.descriptions) description = codePart.Mid(open + 1, std::max(0, codePart.GetLength() - open - 2));
    }
    name.Trim();
    if (form.skipEmptyName && name.IsEmpty()) return nullptr;
    if (form.skipKnownCode && object.FindCode(name, false)) return nullptr;

    int attributesEnd = rest.Find(L'&');
    if (attributesEnd < 0) attributesEnd = rest.Find(L'@');
    TAttributePairs pairs;
    if (form.attributes)
        ParseCodeAttributes(data.GetSettings(), attributesEnd >= 0 ? rest.Left(attributesEnd) : rest, pairs);

    CIECode* definition = data.GetDataDictionary()->FindCode(name);
    if (!definition) {
        definition = MakeCodeDefinition(data.GetSettings(), name, pairs, description);
        data.AddCode(definition);
    }
    auto applied = std::make_unique<CIECodeData>(definition);
    // Values go to the definition's attributes by position alone.
    for (const auto& pair : pairs) applied->AddAttributeValue(pair.second);

    if (const int at = rest.Find(L'@'); at >= 0) {
        const CZulString controls = rest.Mid(at + 1);
        rest = rest.Left(at);
        if (form.controlCodes) {
            const CIETextList items = SplitUnquoted(controls, L'@');
            for (size_t i = 0; i < items.size(); ++i) applied->SetControlCode(i == 0 ? 0 : 1, items[i]);
        }
    }
    if (const int amp = rest.Find(L'&'); amp >= 0 && form.strings) {
        for (const CZulString& id : SplitUnquoted(rest.Mid(amp + 1), L'&'))
            if (!id.IsEmpty()) applied->AddStringId(id);
    }
    CIECodeData* made = applied.get();
    object.AddCode(applied.release());
    return made;
}

void RW5ApplyNote(CIEData& data, CIEPoint& point, const CZulString& note) {
    if (note.IsEmpty()) return;
    const TIECodeStyle* style = data.GetSettings().codeStyle.get();
    const CZulString separator = style ? style->separators[TIECodeStyle::SEP_NOTE] : CZulString(L"/");
    CZulString codes = note;
    CZulString noteText;
    if (const int at = separator.IsEmpty() ? -1 : note.Find(separator); at >= 0) {
        codes = note.Left(at);
        noteText = note.Mid(at + separator.GetLength());
    }
    TCodeStringForm form;
    form.skipKnownCode = true;
    CIETextList items;
    IEUtils::SplitByChar(codes, items, L',', CZulString());
    for (const CZulString& item : items) ApplyCodeString(data, point, item, form);
    // A note text only fills a note the point does not have yet.
    if (!noteText.IsEmpty() && point.GetStation().GetDescription().IsEmpty()) point.GetStation().SetDescription(noteText);
}

} // namespace importfmt
