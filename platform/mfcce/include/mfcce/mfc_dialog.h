// The dialog manager and the controls: dialogs made from template bytes, modal loops,
// dialog keys (Esc, Enter, Tab), message boxes, and the control window classes
// "BUTTON", "EDIT", "STATIC", "LISTBOX" and "COMBOBOX" with their notifications.
#pragma once

#include <cstdint>
#include <string>

#include "mfcce/mfc_consts.h"
#include "mfcce/mfc_template.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// A window's whole text.
std::wstring MfcWindowText(HWND hwnd);

// Registers the control and dialog classes (done by every dialog creation too).
void MfcRegisterControlClasses();
extern const wchar_t kMfcDialogClass[];

// Dialogs from template bytes or from a template of a resource library.
HWND CreateDialogIndirectParam(HINSTANCE instance, const void* tmpl, HWND parent, DLGPROC proc, LPARAM init);
HWND CreateDialogParam(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init);
// Modal dialogs: -1 when the dialog cannot be made (no template, or absent in this display mode).
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const void* tmpl, HWND parent, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Modal loops. The loop of a modal dialog runs until EndDialog for it; `keepGoing` (may be
// NULL) is asked before each message, as a framework's ContinueModal.
typedef BOOL (*MfcContinueModal)(void* context);
INT_PTR MfcRunModalLoop(HWND dialog, MfcContinueModal keepGoing, void* context);
// Offers a message to the framework objects of its window and of the window's parents
// (PreTranslateMessage), as the modal loops do before the dialog keys; TRUE when one took it.
BOOL MfcPreTranslateChain(MSG* msg);
// Called by a modal loop each time its thread has no message left (a test script drives the
// dialogs from here). Process-wide; returns the previous hook.
typedef void (*MfcIdleHook)(void* context);
MfcIdleHook MfcSetIdleHook(MfcIdleHook hook, void* context);
// Runs the idle hook once; FALSE when none is set (a loop then waits for messages).
BOOL MfcRunIdleHook();
// Ends every running modal loop with -1 (their dialogs destroyed): a failed test script
// leaves no loop waiting.
void MfcAbortModalLoops();
// Counts the calls of MfcAbortModalLoops (other loops, as a menu's, end when it moves).
int MfcAbortGeneration();
// Number of modal loops running now, and the dialog of the innermost one.
int MfcModalDepth();
HWND MfcTopModalDialog();
// The template id a dialog was made from (0 for an indirect template).
int MfcDialogTemplateId(HWND dialog);
