// Inside the library: the dialog font and small helpers the controls share.
#pragma once

#include "mfcce/mfc_dialog.h"

// The font every dialog hands its controls (NULL while the drawing layer is missing).
HFONT MfcDialogFont();
// Sends a control's notification to its parent in WM_COMMAND.
void MfcNotifyParent(HWND control, UINT code);

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Painting of the controls (in mfc_paint.cpp).
void MfcPaintButton(HWND h, UINT state);
void MfcPaintEdit(HWND h);
void MfcPaintStatic(HWND h, HANDLE image);
void MfcPaintList(HWND h, const std::vector<std::wstring>& rows, const std::vector<LPARAM>& data, int top, int current,
                  int rowHeight);
void MfcPaintCombo(HWND h, const std::vector<std::wstring>& rows, const std::vector<LPARAM>& data, int top, int current,
                   int rowHeight, int fieldHeight, bool dropped);
void MfcRegisterTabClass();
void MfcRegisterCommonControls();
void MfcRegisterTreeClass();

// Registers a window class of this library unless it exists.
void MfcRegisterClassOnce(const wchar_t* name, WNDPROC proc, int extra = 0, UINT style = 0,
                          HBRUSH background = nullptr);

// What a control keeps per window, made on first use and forgotten with the window.
template <typename T>
class CStateTable {
public:
    T& Get(HWND h) {
        std::lock_guard<std::mutex> g(m_mu);
        auto& p = m_map[h];
        if (!p) p = std::make_unique<T>();
        return *p;
    }
    void Forget(HWND h) {
        std::lock_guard<std::mutex> g(m_mu);
        m_map.erase(h);
    }
private:
    std::mutex m_mu;
    std::map<HWND, std::unique_ptr<T>> m_map;
};
