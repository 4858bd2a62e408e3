// The named code styles of the custom text formats ("/IECodeStyles.ini") and the drawing
// exchange settings ([AUTODESK_SETTINGS] of "/IESettings.ini" or "/IEDWGSettings.ini").
#pragma once

#include <map>
#include <memory>

#include "baseutil/zul_string.h"
#include "xchglib/ieDefinitions/IESettings.h"

using TIECodeStylesMap = std::map<zul_text::CZulString, TIECodeStyle>;

// The process-wide table of code styles by name, made empty on first use.
TIECodeStylesMap& getIEStylesMap();
// Writes every style of the table (and the active name when given; the active style then
// becomes a copy of the table's style of that name). The result of the write.
bool saveStylesToFile(const zul_text::CZulString& activeName, std::unique_ptr<TIECodeStyle>* active);
// Reads the styles of the file (null: the default file) into the table and makes the
// active style a copy of the chosen one; an unreadable file gives the four presets.
void loadStylesFromFile(std::unique_ptr<TIECodeStyle>& active, const wchar_t* path);
// Reads the drawing record of the file (null: "/IESettings.ini"), making one when needed.
void loadAutodeskSettingsFromFile(TIESettings& settings, const wchar_t* path);
bool saveAutodeskSettingsToFile(const TIESettings& settings);

extern "C" void IESetupDWGExportOptions(float textFontHeight, bool flat);
