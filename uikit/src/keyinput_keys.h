// The key tables of the on-screen keyboard: one per layout and key set, shared by the
// keyboard dialog and by the resource library that lays the keys out.
#pragma once

#include <vector>

namespace zul_keyinput {

struct TKeyRow {
    unsigned id;
    const wchar_t* label;
    int show;       // 5 shows the key
    bool translate; // the label is a word in the user's language
};

constexpr int kKeyCount = 57;
constexpr unsigned kEditId = 5001;
constexpr unsigned kFirstSuggestion = 5073;
constexpr int kSuggestionCount = 4;

// Templates in the order VGA portrait, VGA wide, QVGA, 1024 x 600.
constexpr int kQwertyTemplates[4] = {105, 104, 106, 103};
constexpr int kCompactTemplates[4] = {101, 100, 102, 103};
// The Calc key's bitmap in the same order.
constexpr unsigned kCalcBitmaps[4] = {15670, 15670, 13669, 13670};

// The 57 rows of a layout's set A (shown with the shift on) or set B, by ascending id.
inline std::vector<TKeyRow> KeyTable(bool qwerty, bool setA) {
    static const wchar_t* const kLetters[26] = {L"A", L"B", L"C", L"D", L"E", L"F", L"G", L"H", L"I",
                                                L"J", L"K", L"L", L"M", L"N", L"O", L"P", L"Q", L"R",
                                                L"S", L"T", L"U", L"V", L"W", L"X", L"Y", L"Z"};
    // 5035 ("0") first, then 5036 to 5044.
    static const wchar_t* const kDigits[10] = {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"};
    static const wchar_t* const kShiftedDigits[10] = {L")", L"!", L"@", L"#", L"$", L"%", L"^", L"&&", L"_", L"("};
    std::vector<TKeyRow> rows;
    auto add = [&rows](unsigned id, const wchar_t* label, bool translate = false) {
        rows.push_back(TKeyRow{id, label, 5, translate});
    };
    add(5002, L"<-");
    add(5003, L"->");
    add(5004, setA ? L"Del" : L"Bk", true);
    if (!qwerty) {
        add(5005, L"Enter", true);
        add(5008, L"Cal", true);
    }
    for (unsigned i = 0; i < 26; ++i) add(5009 + i, kLetters[i]);
    const wchar_t* const* digits = qwerty && setA ? kShiftedDigits : kDigits;
    for (unsigned i = 0; i < 10; ++i) add(5035 + i, digits[i]);
    if (!qwerty) {
        add(5051, L"-");
        add(5052, L"_");
        add(5053, setA ? L"/" : L"(");
        add(5054, setA ? L"\\" : L")");
        add(5055, setA ? L"@" : L"#");
        add(5057, L"*");
        add(5059, setA ? L"%" : L"$");
        add(5060, L"=");
        add(5061, setA ? L";" : L"\"");
        add(5062, setA ? L":" : L"&&");
        add(5063, setA ? L"," : L"'");
        add(5064, L"Calc", true);
        add(5065, L" ");
        add(5066, L"+");
        add(5067, L".");
        add(5072, setA ? L"ABC" : L"abc", true);
        return rows;
    }
    add(5053, setA ? L"\\" : L"/");
    add(5057, setA ? L"[" : L"*");
    add(5060, setA ? L"}" : L"=");
    add(5063, setA ? L";" : L",");
    add(5064, L"Calc", true);
    add(5065, L"Space", true);
    add(5066, setA ? L"]" : L"+");
    add(5067, setA ? L":" : L".");
    add(5068, setA ? L"{" : L"-");
    add(5069, setA ? L">" : L"'");
    add(5070, setA ? L"~" : L"`");
    add(5071, L"Home", true);
    add(5072, L"Shift", true);
    add(5077, L"Clear", true);
    add(5078, setA ? L"<" : L"\"");
    add(5081, L"Caps", true);
    add(5082, L"End", true);
    add(5083, setA ? L"|" : L"?");
    return rows;
}

} // namespace zul_keyinput
