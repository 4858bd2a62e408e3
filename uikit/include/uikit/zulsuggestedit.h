// Edit fields that carry a suggestion dictionary: the on-screen keyboard asks a field for it
// with WM_ZUL_GET_SUGGESTION_DICT and offers completions from it. Any other window answers 0.
#pragma once

#include "corekit/zul_suggestion_dict.h"
#include "uikit/zuledit.h"

constexpr UINT WM_ZUL_GET_SUGGESTION_DICT = 41823;

// The dictionary a window answers, null when it has none.
ISuggestionDict* QuerySuggestionDict(HWND window);

// An edit class followed by its dictionary: the dictionary goes first when the field goes.
template <class EditBase>
class CZulSuggestEditT : public EditBase, public CSuggestionDict {
public:
    ISuggestionDict* GetSuggestionDict() { return this; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ZUL_GET_SUGGESTION_DICT) return reinterpret_cast<LRESULT>(GetSuggestionDict());
        return EditBase::WindowProc(message, wParam, lParam);
    }
};

// The framework's edit with a dictionary.
class CZulStyledSuggestEdit : public CZulSuggestEditT<CZulEdit> {
public:
    CZulStyledSuggestEdit();
    ~CZulStyledSuggestEdit() override;
};

// The platform's edit with a dictionary: the base of the framework combo box's edit field.
class CZulSuggestEdit : public CZulSuggestEditT<CEdit> {
public:
    CZulSuggestEdit();
    ~CZulSuggestEdit() override;
};
