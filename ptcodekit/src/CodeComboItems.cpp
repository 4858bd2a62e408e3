// The code combo box's items: building one from the typed text and the companions, showing
// one code or several, the digest of what it shows and keeping its list in step with the
// job's code library.
#include <new>
#include <vector>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "ptcodekit/CodeComboBox.h"
#include "ptcodekit/CodeFuncs.h"
#include "ptcodekit/CodeListPainter.h"
#include "ptcodekit/CtrlCodeButton.h"

namespace {
const char kSource[] = "CodeComboBox";

void ReleaseChain(void* data) { delete static_cast<CCodeItemChain*>(data); }

// The codes kept for showing several: the chain and the names joined by ", ".
struct TChainBuilder {
    ICodeItemPtr first;
    boost::shared_ptr<CCodeItem> last;
    int kept = 0;
    zul_text::CZulString joined;
    void Append(const boost::shared_ptr<CCodeItem>& item) {
        if (kept++) joined += L", ";
        joined += item->m_name;
        if (last) last->m_next = item;
        else first = item;
        last = item;
    }
};

zul_text::CZulString TrimmedWindowText(CWnd* wnd) {
    zul_text::CZulString text;
    if (!wnd || !wnd->GetSafeHwnd()) return text;
    const int length = ::GetWindowTextLength(wnd->GetSafeHwnd());
    std::wstring buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    ::GetWindowText(wnd->GetSafeHwnd(), buffer.data(), length + 1);
    text = buffer.c_str();
    text.Trim();
    return text;
}

// A code item filled from a definition and the values used with it on a point.
boost::shared_ptr<CCodeItem> ItemOf(const Jox::CCodeDef* code, const zul_text::CZulString& ctrl1,
                                    const zul_text::CZulString& ctrl2, const zul_text::CZulString& codeString) {
    auto item = boost::shared_ptr<CCodeItem>(new (std::nothrow) CCodeItem);
    if (!item) return item;
    item->m_name = code->getName();
    item->m_codeType = code->getCodeType();
    item->m_codeId = code->getId();
    item->m_description = code->getDescName();
    item->m_ctrl1 = ctrl1;
    item->m_ctrl2 = ctrl2;
    item->m_codeString = codeString;
    return item;
}
} // namespace

// Building an item ---------------------------------------------------------------------------

ICodeItemPtr CCodeComboBox::BuildItem(const zul_text::CZulString& text) const {
    auto item = boost::shared_ptr<CCodeItem>(new (std::nothrow) CCodeItem);
    if (!item) {
        zul_AssertFailed(kSource, __LINE__, L"item not made");
        return {};
    }
    zul_text::CZulString name = text;
    name.Trim();
    item->m_name = name;
    CCodeEntryList* list = GetEntryList();
    if (!list) {
        zul_AssertFailed(kSource, __LINE__, L"code box without entry list");
        return item;
    }
    TCodeEntry* entry = list->Find(name);
    if (entry) {
        item->m_codeType = entry->item.m_codeType;
        item->m_codeId = entry->item.m_codeId;
    } else {
        item->m_codeType = GetCodeTypeOf(name);
    }
    if (item->m_codeType != 1 && item->m_codeType != 2) return item;
    if (m_pStringBox) item->m_codeString = TrimmedWindowText(m_pStringBox);
    else if (entry) item->m_codeString = entry->item.m_codeString;
    if (item->m_codeString.IsEmpty()) return item;
    bool found = false;
    if (m_pCtrlCodeButton) {
        found = CCtrlCodeButton::GetCtrlCodes(m_pCtrlCodeButton, item->m_ctrl1, item->m_ctrl2);
    } else if (m_pCtrlCodeBox1 && m_pCtrlCodeBox1->GetSafeHwnd()) {
        item->m_ctrl1 = TrimmedWindowText(m_pCtrlCodeBox1);
        item->m_ctrl2 = TrimmedWindowText(m_pCtrlCodeBox2);
        found = true;
    }
    if (!found && entry) {
        item->m_ctrl1 = entry->item.m_ctrl1;
        item->m_ctrl2 = entry->item.m_ctrl2;
    }
    if (item->m_ctrl1.IsEmpty()) {
        item->m_ctrl1 = item->m_ctrl2;
        item->m_ctrl2.Empty();
    }
    return item;
}

void CCodeComboBox::RememberCompanionValues(TCodeEntry* entry) {
    if (!entry) return;
    ICodeItemPtr item = BuildItem(entry->item.m_name);
    if (!item || item->GetName() != entry->item.m_name || item->GetCodeType() != entry->item.m_codeType ||
        item->GetCodeId() != entry->item.m_codeId)
        return;
    entry->item.m_ctrl1 = item->GetCtrlCode1();
    entry->item.m_ctrl2 = item->GetCtrlCode2();
    entry->item.m_codeString = item->GetCodeString();
}

// Code strings of an entry -------------------------------------------------------------------

int CCodeComboBox::LoadEntryCodeStrings(TCodeEntry* entry) {
    if (!entry) return -1;
    zul_text::CZulString digest;
    std::vector<zul_text::CZulString> strings;
    if (!zul_ptcode::LoadCodeStringsOf(entry->item.m_name, entry->codeStringsDigest, digest, strings)) return -1;
    if (digest.CompareNoCase(entry->codeStringsDigest) == 0 && !entry->codeStringsDigest.IsEmpty()) return 0;
    entry->codeStrings = std::move(strings);
    entry->codeStringsDigest = digest;
    return 1;
}

void CCodeComboBox::FillStringBox(const TCodeEntry* entry) {
    if (!m_pStringBox || !m_pStringBox->GetSafeHwnd() || !entry) return;
    m_pStringBox->SendMessage(CB_RESETCONTENT);
    for (const auto& text : entry->codeStrings)
        m_pStringBox->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    m_pStringBox->SetWindowText(entry->item.m_codeString.c_str());
}

void CCodeComboBox::EmptyStringBox() {
    if (!m_pStringBox || !m_pStringBox->GetSafeHwnd()) return;
    m_pStringBox->SendMessage(CB_RESETCONTENT);
    m_pStringBox->SetWindowText(L"");
}

// The edit field -----------------------------------------------------------------------------

LRESULT CCodeComboBox::OnEditSetText(HWND edit, WNDPROC previous, WPARAM wParam, LPARAM lParam) {
    if (GetCodeStatus() == 1) return ::CallWindowProc(previous, edit, WM_SETTEXT, wParam, lParam);
    int pending = -1;
    if (auto* slot = static_cast<int*>(WndSlots::GetData(m_hWnd, SLOT_PENDING_INDEX))) {
        pending = *slot;
        *slot = -1;
    }
    CCodeEntryList* list = GetEntryList();
    const zul_text::CZulString incoming(reinterpret_cast<const wchar_t*>(lParam));
    zul_text::CZulString chosen = incoming;
    int type = -1;
    TCodeEntry* entry = list ? list->At(pending) : nullptr;
    if (!entry && list) {
        TCodeEntry* current = list->Find(TrimmedText());
        CCodeListPainter* painter = GetPainter();
        if (current && (incoming == current->item.m_name ||
                        (painter && incoming == painter->MakeDisplayText(current->item.m_name,
                                                                         current->item.m_description))))
            entry = current;
    }
    if (entry) {
        chosen = entry->item.m_name;
        type = entry->item.m_codeType;
    } else {
        type = GetCodeTypeOf(incoming);
    }
    // The combo keeps its own copy of the text: it must read as the code name too.
    if (chosen != incoming) ::DefWindowProc(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    if (IsDropped() || type == -1) HideCompanions(true);
    else ShowCompanionsForType(type);
    if (m_pTypePicture && m_pTypePicture->GetSafeHwnd()) {
        zul_text::CZulString trimmed = chosen;
        trimmed.Trim();
        const UINT bitmapId = zul_ptcode::GetCodeTypeBitmapId(trimmed.IsEmpty() ? -1 : type);
        if (bitmapId == 0) {
            m_pTypePicture->ShowWindow(SW_HIDE);
        } else {
            const auto shown = reinterpret_cast<uintptr_t>(WndSlots::GetData(edit, SLOT_EDIT_TYPE_BITMAP));
            if (shown != bitmapId) {
                HBITMAP bitmap = zul_ptcode::LoadCodeTypeBitmap(type);
                m_pTypePicture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
                WndSlots::Set(edit, SLOT_EDIT_TYPE_BITMAP, reinterpret_cast<void*>(static_cast<uintptr_t>(bitmapId)),
                              nullptr);
            }
            const bool visible = m_pTypePicture->IsWindowVisible() != FALSE;
            if (visible && m_bHidden) m_pTypePicture->ShowWindow(SW_HIDE);
            else if (!visible && !m_bHidden) m_pTypePicture->ShowWindow(SW_SHOW);
        }
    }
    const LRESULT result = ::CallWindowProc(previous, edit, WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(chosen.c_str()));
    if (!IsDropped()) OnTextChange();
    return result;
}

void CCodeComboBox::OnTextChange() {
    if (!m_hWnd || !WndSlots::IsSet(m_hWnd, SLOT_INITIALISED) || ShowsSeveralCodes()) return;
    CCodeEntryList* list = GetEntryList();
    if (!list) {
        zul_AssertFailed(kSource, __LINE__, L"code box without entry list");
        return;
    }
    list->NoteText(TrimmedText());
    TCodeEntry* now = list->Find(list->m_currentText);
    if (list->m_textChanged) {
        RememberCompanionValues(list->Find(list->m_previousText));
        if (now) {
            if (m_pStringBox) {
                LoadEntryCodeStrings(now);
                FillStringBox(now);
            }
            SetControlCodes(now->item.m_ctrl1, now->item.m_ctrl2);
        } else {
            EmptyStringBox();
            SetControlCodes(L"", L"");
        }
    } else if (now && m_pStringBox) {
        const int loaded = LoadEntryCodeStrings(now);
        if (loaded == 1) FillStringBox(now);
        else if (loaded < 0) EmptyStringBox();
    }
}

// Showing codes ------------------------------------------------------------------------------

const Jox::CCodeDef* CCodeComboBox::FindDefinitionAnywhere(const zul_text::CZulString& name) const {
    if (VeltraJob* job = zul_ptcode::OpenJob()) {
        Jox::CCodeDefs* defs = job->getCodeDefs();
        return defs ? defs->findByName(name) : nullptr;
    }
    return JoxGdd::hasLoadedCodeDefs() ? JoxGdd::instance()->codeDefs().findByName(name) : nullptr;
}

void CCodeComboBox::SetCode(const zul_text::CZulString& nameIn, const zul_text::CZulString& ctrl1,
                            const zul_text::CZulString& ctrl2, const zul_text::CZulString& codeString,
                            bool addIfMissing) {
    CCodeEntryList* list = GetEntryList();
    if (!list) {
        zul_AssertFailed(kSource, __LINE__, L"code box without entry list");
        return;
    }
    zul_text::CZulString name = nameIn;
    name.Trim();
    TCodeEntry* entry = nullptr;
    int position = list->IndexOf(name, &entry);
    if (!entry && addIfMissing) {
        if (const Jox::CCodeDef* code = FindDefinitionAnywhere(name)) {
            AddCode(code);
            position = list->IndexOf(name, &entry);
        }
    }
    WndSlots::Erase(m_hWnd, SLOT_CHAIN);
    EnableWindow(TRUE);
    ShowCompanionsForType(GetCodeType());
    if (entry) {
        if (position < 0) zul_AssertFailed(kSource, __LINE__, L"entry without position");
        if (entry->item.m_codeType == 1 || entry->item.m_codeType == 2) {
            entry->item.m_ctrl1 = codeString.IsEmpty() ? zul_text::CZulString() : ctrl1;
            entry->item.m_ctrl2 = codeString.IsEmpty() ? zul_text::CZulString() : ctrl2;
            entry->item.m_codeString = codeString;
        }
        zul_text::CZulString shown;
        GetCodeText(shown);
        if (position != GetCurSel() && shown.CompareNoCase(entry->item.m_name) != 0) {
            SendMessage(CB_SETCURSEL, static_cast<WPARAM>(position));
            return;
        }
        SetBoxText(entry->item.m_name);
        if ((entry->item.m_codeType == 1 || entry->item.m_codeType == 2) && m_pStringBox) {
            LoadEntryCodeStrings(entry);
            FillStringBox(entry);
        }
        SetControlCodes(ctrl1, ctrl2);
        return;
    }
    SetBoxText(name);
    const int type = GetCodeType();
    if (GetCodeStatus() == 4 && (type == 1 || type == 2) && !codeString.IsEmpty()) {
        if (m_pStringBox && m_pStringBox->GetSafeHwnd()) m_pStringBox->SetWindowText(codeString.c_str());
        SetControlCodes(ctrl1, ctrl2);
    }
}

void CCodeComboBox::ShowChainOrLast(const ICodeItemPtr& first, const CCodeItem* last, int kept,
                                    const zul_text::CZulString& text) {
    if (kept < 2) {
        zul_AssertFailed(kSource, __LINE__, L"fewer than two codes shown");
        if (last) SetCode(last->m_name, last->m_ctrl1, last->m_ctrl2, last->m_codeString, true);
        else SetCode(L"", L"", L"", L"", true);
        return;
    }
    auto* chain = new (std::nothrow) CCodeItemChain;
    if (!chain || !WndSlots::Set(m_hWnd, SLOT_CHAIN, chain, ReleaseChain)) {
        delete chain;
        zul_AssertFailed(kSource, __LINE__, L"chain not stored");
        return;
    }
    chain->first = first;
    EnableWindow(FALSE);
    HideCompanions(true);
    SetBoxText(text);
}

void CCodeComboBox::SetCodes(const CCodesAttrValsWithDefs* codes, bool addIfMissing) {
    const int visible = codes ? codes->countVisibleCodes() : 0;
    if (visible == 0) {
        SetCode(L"", L"", L"", L"", true);
        return;
    }
    if (visible == 1) {
        const CAttrValsForCode* values = codes->at(codes->findNextVisibleCode(-1));
        const Jox::CCodeDef* code = values->getCode();
        zul_text::CZulString name = code ? code->getName() : zul_text::CZulString();
        zul_text::CZulString ctrl1 = values->ctrlCode1(), ctrl2 = values->ctrlCode2(), text = values->getCodeString();
        if (!GetCodeDefOf(name) && addIfMissing && code && AddCode(code)) {
            if (TCodeEntry* entry = GetEntryList() ? GetEntryList()->Find(name) : nullptr) {
                entry->item.m_ctrl1 = ctrl1;
                entry->item.m_ctrl2 = ctrl2;
                entry->item.m_codeString = text;
            }
        }
        if (!GetCodeDefOf(name) && !HasCode(name)) {
            zul_AssertFailed(kSource, __LINE__, L"code of the point not known");
            name.Empty();
            ctrl1.Empty();
            ctrl2.Empty();
            text.Empty();
        }
        SetCode(name, ctrl1, ctrl2, text, false);
        return;
    }
    TChainBuilder built;
    for (int i = codes->findNextVisibleCode(-1); i >= 0; i = codes->findNextVisibleCode(i)) {
        const CAttrValsForCode* values = codes->at(i);
        const Jox::CCodeDef* own = values->getCode();
        if (!own) continue;
        const Jox::CCodeDef* code = GetCodeDefOf(own->getName());
        if (!code && addIfMissing) {
            AddCode(own);
            code = GetCodeDefOf(own->getName());
            if (!code) zul_AssertFailed(kSource, __LINE__, L"code of the point not added");
        }
        if (!code) continue;
        if (auto item = ItemOf(code, values->ctrlCode1(), values->ctrlCode2(), values->getCodeString())) built.Append(item);
    }
    ShowChainOrLast(built.first, built.last.get(), built.kept, built.joined);
}

void CCodeComboBox::SetCodes(const ICodeItemPtr& chain, bool addIfMissing) {
    if (!chain) {
        SetCode(L"", L"", L"", L"", true);
        return;
    }
    if (!chain->GetNext()) {
        SetCode(chain->GetName(), chain->GetCtrlCode1(), chain->GetCtrlCode2(), chain->GetCodeString(), addIfMissing);
        return;
    }
    TChainBuilder built;
    for (ICodeItemPtr given = chain; given; given = given->GetNext()) {
        const zul_text::CZulString name = given->GetName();
        if (!HasCode(name)) {
            if (!addIfMissing) continue;
            const Jox::CCodeDef* found = FindDefinitionAnywhere(name);
            if (!found && JoxGdd::hasLoadedCodeDefs()) found = JoxGdd::instance()->codeDefs().findByName(name);
            if (!found || !AddCode(found)) {
                zul_AssertFailed(kSource, __LINE__, L"code of the chain not added");
                continue;
            }
        }
        const Jox::CCodeDef* code = GetCodeDefOf(name);
        TCodeEntry* entry = GetEntryList() ? GetEntryList()->Find(name) : nullptr;
        auto item = boost::shared_ptr<CCodeItem>(new (std::nothrow) CCodeItem);
        if (!item || !entry) continue;
        item->m_name = code ? code->getName() : entry->item.m_name;
        item->m_codeType = code ? code->getCodeType() : entry->item.m_codeType;
        item->m_codeId = code ? code->getId() : entry->item.m_codeId;
        item->m_description = code ? code->getDescName() : entry->item.m_description;
        item->m_ctrl1 = given->GetCtrlCode1();
        item->m_ctrl2 = given->GetCtrlCode2();
        item->m_codeString = given->GetCodeString();
        built.Append(item);
    }
    ShowChainOrLast(built.first, built.last.get(), built.kept, built.joined);
}

void CCodeComboBox::GetSelectedCode(ICodeItemPtr& out) const {
    out.reset();
    if (!m_hWnd) {
        zul_AssertFailed(kSource, __LINE__, L"code box without window");
        return;
    }
    if (CCodeItemChain* chain = GetChain()) {
        out = chain->first;
        return;
    }
    out = BuildItem(TrimmedText());
}

void CCodeComboBox::GetCodeDigest(zul_text::CZulString& out) const {
    out.Empty();
    if (!m_hWnd) {
        zul_AssertFailed(kSource, __LINE__, L"code box without window");
        return;
    }
    if (CCodeItemChain* chain = GetChain()) {
        if (chain->digest.IsEmpty()) chain->digest = zul_ptcode::CodeItemDigest(chain->first.get(), true);
        out = chain->digest;
        return;
    }
    ICodeItemPtr item = BuildItem(TrimmedText());
    if (item) out = zul_ptcode::CodeItemDigest(item.get(), false);
}

// Following the job's code library -----------------------------------------------------------

bool CCodeComboBox::ReloadCodes() {
    CCodeEntryList* list = GetEntryList();
    if (!list) {
        zul_AssertFailed(kSource, __LINE__, L"code box without entry list");
        return false;
    }
    VeltraJob* job = zul_ptcode::OpenJob();
    zul_text::CZulString digest;
    const bool obtained = zul_ptcode::CodeLibraryDigest(digest, job);
    ICodeItemPtr kept;
    GetSelectedCode(kept);
    if (kept && kept->GetName().IsEmpty() && !kept->GetNext()) kept.reset();
    if (GetCount() == 0) {
        const bool filled = zul_ptcode::LoadCodesIntoBox(job, this);
        if (kept) SetCodes(kept, false);
        if (filled) {
            list->m_libraryDigest = digest;
            list->m_digestObtained = obtained;
            list->m_digestValid = true;
        }
        return filled;
    }
    if (list->m_digestValid && obtained && list->m_digestObtained && digest.CompareNoCase(list->m_libraryDigest) == 0)
        return true;
    std::vector<zul_ptcode::TCodeListChange> changes;
    if (!zul_ptcode::CodeListChanges(job, *list, changes)) {
        zul_AssertFailed(kSource, __LINE__, L"code list changes not found");
        return false;
    }
    bool added = true;
    for (const auto& change : changes) {
        if (change.kind == 1) {
            const Jox::CCodeDef* code = nullptr;
            if (change.id >= 1) {
                Jox::CCodeDefs* defs = job ? job->getCodeDefs() : nullptr;
                code = defs ? defs->findById(change.id) : nullptr;
            } else if (change.id < 0 && JoxGdd::hasLoadedCodeDefs()) {
                code = JoxGdd::instance()->codeDefs().findById(change.id);
            }
            if (!code) {
                zul_AssertFailed(kSource, __LINE__, L"added code not found");
                continue;
            }
            if (!AddCode(code)) {
                added = false;
                break;
            }
        } else {
            const int row = list->IndexOf(change.name);
            if (row >= 0) SendMessage(CB_DELETESTRING, static_cast<WPARAM>(row));
        }
    }
    if (!added) {
        zul_AssertFailed(kSource, __LINE__, L"code list not brought in step");
        return false;
    }
    if (kept) SetCodes(kept, false);
    list->m_libraryDigest = digest;
    list->m_digestObtained = obtained;
    list->m_digestValid = true;
    return true;
}
