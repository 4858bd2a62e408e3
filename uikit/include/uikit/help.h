// Help pages: one entry for every screen. The pages lie in the program folder's "Help"
// folder; a topic ("page.htm#anchor") is mapped through "Help.map" when there is one and
// opened in the browser as a file URL.
#pragma once

#include "baseutil/zul_string.h"

void ShowHelpTopic(const wchar_t* topic);
// The help folder, ending in "/"; true when its pages can be shown.
bool PrepareHelp(zul_text::CZulString& folder);
// The URL of the last topic shown (empty before the first).
zul_text::CZulString GetLastHelpUrl();
// Another help folder instead of the program's (tests); empty puts the program's back and
// forgets the map and the prepared state.
void SetHelpFolderOverride(const zul_text::CZulString& folder);
