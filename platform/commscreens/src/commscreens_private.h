// Inside the connection screens: the link states every window of the library shows, and
// the update the deployment offers.
#pragma once

#include <vector>

#include "commscreens/commscreens.h"

namespace zul_comm_screens {

struct TLinkStates {
    int cloud = COMM_STATE_OFFLINE;
    bool exchangeActive = false;
    int exchange = COMM_STATE_OFFLINE;
};

// The host's answers; all offline without a host.
TLinkStates ReadHostStates();
ICommScreensHost* Host();
HWND Frame();

// Connecting is any state between offline and online, failed excepted.
bool IsConnecting(int state);
// The short text of the title bar; `dots` (0 to 3) animate a connection under way.
zul_text::CZulString StatusText(const TLinkStates& states, bool chatNote, int dots);
// The full text of one link on the connection screen.
zul_text::CZulString StateText(int state);

// Every status bar and an open connection screen show the host's states again.
void RefreshAll();
// The connection screen registers itself while it is open, so link changes reach it.
void SetOpenConnectionScreen(void (*refresh)());

struct TUpdateInfo {
    bool found = false;
    zul_text::CZulString version;
    zul_text::CZulString notes;
};
zul_text::CZulString UpdateFolder();
TUpdateInfo ReadUpdateInfo();
// The numbers of a version text in order ("3.2 (build 140)" gives 3, 2, 140).
std::vector<long> VersionNumbers(const zul_text::CZulString& version);
// True when `offered` has a higher number at the first place the two differ, or goes on
// where `installed` ends.
bool IsNewerVersion(const zul_text::CZulString& offered, const zul_text::CZulString& installed);

} // namespace zul_comm_screens
