// The code combo box: an owner-drawn drop-down of the job's code library in which a
// surveyor picks or types the code of a point, with its companion controls (code string box,
// code-type picture, control-code button or boxes).
#pragma once

#include "baseutil/zul_string.h"
#include "ptcodekit/CodeItem.h"
#include "ptcodekit/CodeSlots.h"
#include "uikit/zulcombo.h"

class CCodesAttrValsWithDefs;
class CCodeListPainter;
class VeltraJob;
namespace Jox {
class CCodeDef;
}

class CCodeComboBox : public CZulComboBox {
public:
    explicit CCodeComboBox(bool flag = true);
    ~CCodeComboBox() override;

    static CCodeComboBox* FromWnd(CWnd* wnd);
    static CCodeComboBox* FromHandle(HWND hwnd);

    void SetCompanionControls(CWnd* stringBox, CWnd* typePicture, CWnd* ctrlCodeButton);
    void SetControlCodeBoxes(CWnd* box1, CWnd* box2, CWnd* extra);
    CWnd* GetStringBox() const { return m_pStringBox; }
    CWnd* GetControlCodeBoxes(CWnd** box1, CWnd** box2) const;
    void SetControlCodes(const zul_text::CZulString& first, const zul_text::CZulString& second);
    int SetLocked(bool locked);
    bool IsLocked() const { return m_bLocked; }
    int SetTextReadOnly(bool readOnly);
    bool IsTextReadOnly() const { return m_bTextReadOnly; }
    void SetHidden(bool hidden);
    void HideCompanions(bool withTypePicture);
    void ShowCompanionsForType(const int& type);
    void UpdateCompanions();

    bool AddCode(const Jox::CCodeDef* code, int index = -1);
    int IndexOfCode(const zul_text::CZulString& name) const;
    bool HasCode(const zul_text::CZulString& name) const;
    const Jox::CCodeDef* GetCodeDefAt(int index) const;
    const Jox::CCodeDef* GetCodeDefOf(const zul_text::CZulString& name) const;
    const Jox::CCodeDef* GetCodeDef() const;
    // 0 empty, 1 several codes, 2 job code, 3 global-list code, 4 new code; -1 no list.
    int GetCodeStatusOf(const zul_text::CZulString& name) const;
    int GetCodeStatus() const;
    int GetCodeTypeOf(const zul_text::CZulString& name) const;
    int GetCodeType() const;
    void GetCodeText(zul_text::CZulString& out) const;
    static bool IsJobCode(const zul_text::CZulString& name);
    static bool IsGlobalOnlyCode(const zul_text::CZulString& name);

    void SetCode(const zul_text::CZulString& name, const zul_text::CZulString& ctrl1,
                 const zul_text::CZulString& ctrl2, const zul_text::CZulString& codeString, bool addIfMissing);
    void SetCodes(const CCodesAttrValsWithDefs* codes, bool addIfMissing);
    void SetCodes(const ICodeItemPtr& chain, bool addIfMissing);
    void GetSelectedCode(ICodeItemPtr& out) const;
    void GetCodeDigest(zul_text::CZulString& out) const;
    bool ReloadCodes();

    // Attaching the window initialises the box at once: screens fill it before any message.
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item);
    int CompareItem(LPCOMPAREITEMSTRUCT item);

    // The per-box objects (null before the first message and after WM_DESTROY).
    CCodeEntryList* GetEntryList() const;
    CCodeListPainter* GetPainter() const;
    // The chain while several codes are shown; a chain of fewer than two codes is dropped.
    CCodeItemChain* GetChain() const;
    bool ShowsSeveralCodes() const { return GetChain() != nullptr; }
    bool NamesOnly() const { return m_bNamesOnly; }
    int DefaultCodeType() const { return m_nDefaultCodeType; }
    HWND GetEditHandle() const;

    // The edit field's procedure runs the typed-text handling.
    LRESULT OnEditSetText(HWND edit, WNDPROC previous, WPARAM wParam, LPARAM lParam);
    void OnTextChange();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
        return CZulComboBox::WindowProc(message, wParam, lParam);
    }
    void Initialise();
    bool IsDropped() const { return GetDroppedState() != FALSE; }
    zul_text::CZulString TrimmedText() const;
    void SetBoxText(const zul_text::CZulString& text);
    ICodeItemPtr BuildItem(const zul_text::CZulString& text) const;
    void RememberCompanionValues(TCodeEntry* entry);
    int LoadEntryCodeStrings(TCodeEntry* entry);
    void FillStringBox(const TCodeEntry* entry);
    void EmptyStringBox();
    void SetMeasureMark();
    const Jox::CCodeDef* FindDefinitionAnywhere(const zul_text::CZulString& name) const;
    // Several codes when at least two were kept, else the last one alone.
    void ShowChainOrLast(const ICodeItemPtr& first, const CCodeItem* last, int kept, const zul_text::CZulString& text);
    static void ChooseCompanionText(CWnd* box, zul_text::CZulString text);

public:
    bool m_bHidden = false;
    CWnd* m_pStringBox = nullptr;
    CWnd* m_pCtrlCodeBox1 = nullptr;
    CWnd* m_pCtrlCodeBox2 = nullptr;
    CWnd* m_pCtrlCodeButton = nullptr;
    CWnd* m_pTypePicture = nullptr;
    CWnd* m_pExtraWnd = nullptr;
    bool m_bDestroyed = false;
    bool m_bNamesOnly = true;
    bool m_bCtrlCodeTyping = false;
    bool m_bLocked = false;
    bool m_bNoEdit = false;
    bool m_bTextReadOnly = false;
    int m_nDefaultCodeType = -1;
};

namespace zul_ptcode {
// The open job when a job database is open, else null.
VeltraJob* OpenJob();
// The digest of the job's code library over id, name and type of every listed code in id
// order; false without an open job.
bool CodeLibraryDigest(zul_text::CZulString& out, VeltraJob* job);
} // namespace zul_ptcode
