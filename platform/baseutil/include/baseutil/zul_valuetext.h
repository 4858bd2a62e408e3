// Classifies a value text the way attribute values are typed: what kind of value it reads as.
#pragma once

// Kinds: 0 other text, 1 integer, 2 decimal number, 3 blank (counts as empty), 4 date
// "YYYY-MM-DD", 5 date and time "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS", 6 "true" or
// "false" in any letter case. Blanks around a number are allowed; a null text is blank.
int zul_ClassifyValueText(const wchar_t* text);
