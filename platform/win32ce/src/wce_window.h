// Window internals that the files of the window system share. "Locked": the caller holds
// the state's lock; the others take it themselves.
#pragma once

#include "wce_state.h"

#include <memory>
#include <vector>

namespace wce {

// Classes.
std::shared_ptr<WndClass> FindClassLocked(LPCWSTR name); // by name or atom; null when unknown

// The tree and geometry.
Window* TopLevelOfLocked(Window* w);
RECT InsetsLocked(const Window& w);     // caption, border and edge widths
RECT ClientRectLocked(const Window& w); // in client coordinates
void PlaceInZOrderLocked(Window& w, HWND after);
std::vector<uint32_t> SubtreeLocked(uint32_t id); // the window first, then its descendants in tab order
bool InSubtreeLocked(uint32_t root, uint32_t id);

// Invalid regions.
void InvalidateLocked(Window& w, const RECT* rect, bool erase);
void InvalidateTreeLocked(Window& w); // the window and its visible descendants

// Activation.
void RequestActivate(uint32_t id);                 // on the window's own thread
void AfterActiveGone(DWORD tid, uint32_t leaving); // activates the next window of the thread

} // namespace wce
