// The framework's spin control: its two arrows are framework buttons large enough for a
// finger that step the value, and keep stepping every 200 ms while held.
#pragma once

#include "mfcce/mfc_commctrl.h"
#include "uikit/zulbutton.h"

constexpr UINT ZUL_SPIN_TIMER = 1;
constexpr UINT ZUL_SPIN_REPEAT_MS = 200;

// One arrow of the spin control (mode 4 up, mode 3 down).
class CZulSpinArrow : public CZulButton {
public:
    CZulSpinArrow();
    ~CZulSpinArrow() override;
    void SetBuddy(CWnd* buddy) { m_pBuddy = buddy; }
    UINT GetTimerId() const { return m_nTimer; }
    // One step as a press makes it: asks the spin control's parent, then sets the position.
    void Step();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void StartRepeat();
    void StopRepeat();

    UINT m_nTimer = 0;
    CWnd* m_pBuddy = nullptr; // not owned
};

class CZulSpinButtonCtrl : public CSpinButtonCtrl {
public:
    CZulSpinButtonCtrl();
    ~CZulSpinButtonCtrl() override;

    void PreSubclassWindow() override;
    void CreateArrows();
    // Widens a control narrower than a scroll bar, then splits it at half its height.
    void ComputeArrowRects(RECT* up, RECT* down);
    void RepositionArrows();
    // A buddy ends where the up arrow begins.
    void PositionBuddy();
    void SetBuddy(CWnd* buddy);
    CZulSpinArrow& UpArrow() { return m_btnUp; }
    CZulSpinArrow& DownArrow() { return m_btnDown; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CZulSpinArrow m_btnUp;
    CZulSpinArrow m_btnDown;
    CWnd* m_pBuddy = nullptr; // not owned
};
