// Numbered sounds of the framework and the key click.
#pragma once

#include "baseutil/zul_string.h"

constexpr int ZUL_SOUND_NONE = -1;
constexpr int ZUL_SOUND_COUNT = 22;

// Plays sound `id` (0 to 21) asynchronously; -1 and ids outside the table play nothing.
int PlaySoundById(int id);
void PlayClickSound();
bool SetKeyClicks(bool on);
// The file of a sound id; an id outside 0 to 21 is reported and gives an empty path.
const zul_text::CZulString& GetSoundFile(int id);
