// Fixed tables of the library: the weather and wind conditions the raw-data export turns the
// job's stored texts into, and the prefix of the code-style sections.
#pragma once

#include "baseutil/zul_string.h"

struct TIEEnumEntry {
    int value;
    const wchar_t* key;       // upper case, as stored in the job
    zul_text::CZulString name; // translated when the library loads
};

// 5 weather entries (UNDEFINED, SUNNY, CLOUDY, RAINY, SNOWY) and 6 wind entries (UNDEFINED,
// CALM, GENTLE_BREEZE, MODERATE_BREEZE, FRESH_BREEZE, MODERATE_GALE), values 0 upwards.
const TIEEnumEntry* IEWeatherConditions(int& count);
const TIEEnumEntry* IEWindConditions(int& count);
// The value of a stored text: an absent text, or one that matches no key after the first
// (letter case ignored), gives 0.
int IEWeatherFromText(const zul_text::CZulString* text);
int IEWindFromText(const zul_text::CZulString* text);

// "CODE_STYLE_": the start of every section name of a code-style file.
const zul_text::CZulString& IECodeStyleSectionPrefix();
