#include "uikit/zulsuggestedit.h"

ISuggestionDict* QuerySuggestionDict(HWND window) {
    if (!window || !::IsWindow(window)) return nullptr;
    return reinterpret_cast<ISuggestionDict*>(::SendMessage(window, WM_ZUL_GET_SUGGESTION_DICT, 0, 0));
}

CZulStyledSuggestEdit::CZulStyledSuggestEdit() = default;
CZulStyledSuggestEdit::~CZulStyledSuggestEdit() = default;

CZulSuggestEdit::CZulSuggestEdit() = default;
CZulSuggestEdit::~CZulSuggestEdit() = default;
