#include "jobexchange/IECodeStyles.h"

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobexchange/IEStaticTables.h"
#include "settings/IESettingsFile.h"
#include "xchglib/ieUtils/IECustomColumns.h"

using zul_text::CZulString;
using zul_util::IniTree;

namespace {

constexpr const char* kSource = "IECodeStyles";
constexpr const wchar_t* kAutodeskSection = L"AUTODESK_SETTINGS";
constexpr int kCodeStyleColumnGroup = 5;

CZulString DefaultStylesPath() {
    CZulString folder;
    return GetFileSettingsFolder(folder) + L"/IECodeStyles.ini";
}

CZulString DwgSettingsPath() { return zul_util::GetExeDir() + L"/IEDWGSettings.ini"; }

CZulString NamesSection() { return IECodeStyleSectionPrefix() + L"NAMES"; }

CZulString IndexedKey(const wchar_t* key, int index) {
    CZulString text;
    text.Format(L"%ls%d", key, index);
    return text;
}

TIECodeStyle MakeStyle(const wchar_t* name, std::initializer_list<int> columns,
                       std::initializer_list<const wchar_t*> separators, std::initializer_list<const wchar_t*> codes) {
    TIECodeStyle style;
    style.name = name;
    for (int id : columns) {
        TIECustomColumn column;
        column.id = id;
        style.columns.push_back(column);
    }
    int i = 0;
    for (const wchar_t* s : separators) style.separators[i++] = s;
    i = 0;
    for (const wchar_t* c : codes) style.controlCodes[i++] = c;
    return style;
}

void AddPresets(std::unique_ptr<TIECodeStyle>& active) {
    TIECodeStylesMap& styles = getIEStylesMap();
    const TIECodeStyle presets[] = {
        MakeStyle(L"Orvane", {61, 70, 69, 72, 71, 66, 65, 64, 63, 62, 68, 67}, {L"#", L"&", L"@", L"|", L"", L"$", L"="},
                  {L"AS", L"AE", L"R", L"C", L"", L""}),
        MakeStyle(L"Carlson", {61, 65, 64, 63, 62, 68, 67}, {L" ", L"", L" ", L" /", L"", L"", L""},
                  {L"PC", L"PT", L"REC", L"CLO", L"BEG", L"END"}),
        MakeStyle(L"Eagle Point", {61, 65, 63, 62, 68, 67}, {L" ", L"", L"", L" * ", L"", L"", L""},
                  {L"", L"", L"#", L"+", L"", L"!"}),
        MakeStyle(L"GeoPAK", {63, 61, 65, 62, 68, 67}, {L" ", L"", L" ", L"\\", L"", L"", L""},
                  {L"OC*", L"OC*", L"", L"CL*", L"BL*", L"EL*"}),
    };
    for (const TIECodeStyle& preset : presets) styles[preset.name] = preset;
    active = std::make_unique<TIECodeStyle>(styles.at(L"Orvane"));
}

void SetActive(std::unique_ptr<TIECodeStyle>& active, const TIECodeStyle& style) {
    if (active)
        *active = style;
    else
        active = std::make_unique<TIECodeStyle>(style);
}

} // namespace

TIECodeStylesMap& getIEStylesMap() {
    static TIECodeStylesMap styles;
    return styles;
}

bool saveStylesToFile(const CZulString& activeName, std::unique_ptr<TIECodeStyle>* active) {
    const TIECodeStylesMap& styles = getIEStylesMap();
    IniTree tree; // the file holds code styles only
    std::vector<CZulString> names;
    for (const auto& entry : styles) names.push_back(entry.first);
    zul_util::SetIniText(tree, NamesSection(), L"Names", zul_text::Join(names, L"|"));
    if (!activeName.IsEmpty()) {
        zul_util::SetIniText(tree, NamesSection(), L"Active", activeName);
        auto it = styles.find(activeName);
        if (it != styles.end() && active) SetActive(*active, it->second);
    }
    for (const auto& [name, style] : styles) {
        const CZulString section = IECodeStyleSectionPrefix() + name;
        zul_util::SetIniInt(tree, section, L"NumberOfSeparators", TIECodeStyle::SEPARATOR_COUNT);
        zul_util::SetIniInt(tree, section, L"NumberOfControlCodes", TIECodeStyle::kControlCodeCount);
        CZulString columns;
        zul_util::SetIniText(tree, section, L"Style", IEUtils::ColumnListToText(columns, style.columns, L','));
        for (int i = 0; i < TIECodeStyle::SEPARATOR_COUNT; ++i)
            zul_util::SetIniText(tree, section, IndexedKey(L"Separator", i), style.separators[i]);
        for (int i = 0; i < TIECodeStyle::kControlCodeCount; ++i)
            zul_util::SetIniText(tree, section, IndexedKey(L"ControlCode", i), style.controlCodes[i]);
    }
    const CZulString path = DefaultStylesPath();
    const CZulString folder = zul_util::GetParentFolder(path);
    if (!zul_util::IsDirectory(folder)) zul_util::CreateDirectory(folder);
    // Written beside the old file and renamed over it: a failed save keeps the old styles.
    return zul_util::WriteIniFile(path, tree, 2);
}

void loadStylesFromFile(std::unique_ptr<TIECodeStyle>& active, const wchar_t* path) {
    IniTree tree;
    if (!zul_util::ReadIniFile(path ? CZulString(path) : DefaultStylesPath(), tree, 2)) {
        AddPresets(active);
        return;
    }
    const CZulString names = zul_util::GetIniTextOr(tree, NamesSection(), L"Names", L"");
    if (names.IsEmpty()) return;
    TIECodeStylesMap& styles = getIEStylesMap();
    for (const CZulString& name : zul_text::Split(names, L'|')) {
        const CZulString section = IECodeStyleSectionPrefix() + name;
        const CZulString columns = zul_util::GetIniTextOr(tree, section, L"Style", L"");
        if (columns.IsEmpty()) continue;
        TIECodeStyle style;
        style.name = name;
        IEUtils::ParseColumnNames(columns, style.columns, kCodeStyleColumnGroup);
        if (zul_util::GetIniInt(tree, section, L"NumberOfSeparators", 0) != TIECodeStyle::SEPARATOR_COUNT)
            zul_AssertFailed(kSource, __LINE__, L"separator count");
        for (int i = 0; i < TIECodeStyle::SEPARATOR_COUNT; ++i)
            style.separators[i] = zul_util::GetIniTextOr(tree, section, IndexedKey(L"Separator", i), L"");
        if (zul_util::GetIniInt(tree, section, L"NumberOfControlCodes", 0) != 0) {
            for (int i = 0; i < TIECodeStyle::kControlCodeCount; ++i)
                style.controlCodes[i] = zul_util::GetIniTextOr(tree, section, IndexedKey(L"ControlCode", i), L"");
        } else {
            const wchar_t* const defaults[] = {L"AS", L"AE", L"R", L"C"};
            for (int i = 0; i < 4; ++i) style.controlCodes[i] = defaults[i];
        }
        styles[name] = style;
    }
    const CZulString activeName = zul_util::GetIniTextOr(tree, NamesSection(), L"Active", L"");
    auto chosen = styles.find(activeName);
    if (chosen == styles.end()) chosen = styles.begin();
    if (chosen != styles.end()) SetActive(active, chosen->second);
}

void loadAutodeskSettingsFromFile(TIESettings& settings, const wchar_t* path) {
    IniTree tree;
    if (!zul_util::ReadIniFile(path ? CZulString(path) : zul_ie_settings::IESettingsPath(), tree, 2)) return;
    if (!settings.autodeskSettings) settings.autodeskSettings = std::make_unique<TIEAutodeskSettings>();
    TIEAutodeskSettings& cad = *settings.autodeskSettings;
    CZulString text;
    auto readInt = [&](const wchar_t* key, int& member) {
        int value = 0;
        if (zul_util::GetIniText(tree, kAutodeskSection, key, text) && zul_util::StrToInt(text.c_str(), value))
            member = value;
    };
    auto readBool = [&](const wchar_t* key, bool& member) {
        member = zul_util::GetIniBool(tree, kAutodeskSection, key, member);
    };
    readInt(L"PointStyle", cad.pointStyle);
    readInt(L"LineStyle", cad.lineStyle);
    readBool(L"Use3D", cad.use3D);
    readBool(L"ImportBlockBaseCoords", cad.importBlockBaseCoords);
    double height = 0.0;
    if (zul_util::GetIniText(tree, kAutodeskSection, L"TextFontHeight", text) &&
        zul_util::StrToDouble(text.c_str(), height))
        cad.textFontHeight = height;
    readBool(L"ImportTextObjects", cad.importTextObjects);
}

bool saveAutodeskSettingsToFile(const TIESettings& settings) {
    return zul_ie_settings::UpdateSettingsFile(zul_ie_settings::IESettingsPath(), [&](IniTree& tree) {
        const TIEAutodeskSettings* cad = settings.autodeskSettings.get();
        if (!cad) return;
        zul_util::SetIniInt(tree, kAutodeskSection, L"PointStyle", cad->pointStyle);
        zul_util::SetIniInt(tree, kAutodeskSection, L"LineStyle", cad->lineStyle);
        zul_util::SetIniBool(tree, kAutodeskSection, L"Use3D", cad->use3D);
        zul_util::SetIniBool(tree, kAutodeskSection, L"ImportBlockBaseCoords", cad->importBlockBaseCoords);
        zul_util::SetIniText(tree, kAutodeskSection, L"TextFontHeight", zul_util::DoubleToStr(cad->textFontHeight, -1));
        zul_util::SetIniText(tree, kAutodeskSection, L"ImportTextObjects",
                             zul_util::DoubleToStr(cad->importTextObjects ? 1.0 : 0.0, -1));
    });
}

void IESetupDWGExportOptions(float textFontHeight, bool flat) {
    const CZulString path = DwgSettingsPath();
    IniTree tree;
    bool write = true;
    if (zul_util::ReadIniFile(path, tree, 2)) {
        CZulString text;
        double stored = -1.0;
        if (zul_util::GetIniText(tree, kAutodeskSection, L"TextFontHeight", text) &&
            !zul_util::StrToDouble(text.c_str(), stored))
            stored = -1.0;
        if (static_cast<float>(stored) == textFontHeight)
            write = zul_util::GetIniBool(tree, kAutodeskSection, L"Use3D", !flat) != !flat;
    }
    if (!write) return;
    const double height = textFontHeight <= 0.001f ? 0.0 : static_cast<double>(textFontHeight);
    zul_util::SetIniText(tree, kAutodeskSection, L"TextFontHeight", zul_util::DoubleToStr(height, -1));
    zul_util::SetIniBool(tree, kAutodeskSection, L"Use3D", !flat);
    if (!zul_util::WriteIniFile(path, tree, 2)) zul_LogLine("Failed to save DWG export options to the ini-file.");
}
