// The user-interface settings that several libraries read, moved between memory and the
// settings store: once at start, before any screen opens, and once at exit.
#pragma once

void LoadUiSettings();
// Writes the settings kept at exit; with `flush` the store is written to its file too.
void SaveUiSettings(bool flush);
