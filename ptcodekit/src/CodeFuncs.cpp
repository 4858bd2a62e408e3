// Code box functions for screens that hold the box as a window, and the box's readings of the
// job, the survey style and the code libraries.
#include "ptcodekit/CodeFuncs.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/codes/DezDbxCtrlCode.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/core/JobPins.h"
#include "ptcodekit/CodeComboBox.h"
#include "uikit/dlgdef.h"

namespace {
const char kSource[] = "CodeFuncs";

struct TTypeBitmaps {
    int mode = -1;
    UINT line = 0;
    UINT area = 0;
};
} // namespace

namespace zul_ptcode {

UINT GetCodeTypeBitmapId(int codeType) {
    // Worked out once per display mode.
    static TTypeBitmaps cache;
    const int mode = GetDisplayMode();
    if (cache.mode != mode) {
        cache.line = ResDefSet(3004, 3004, 1001, 1004).GetResIdFor(mode);
        cache.area = ResDefSet(3003, 3003, 1000, 1003).GetResIdFor(mode);
        cache.mode = mode;
    }
    return codeType == 1 ? cache.line : (codeType == 2 ? cache.area : 0);
}

HBITMAP LoadCodeTypeBitmap(int codeType) {
    const UINT id = GetCodeTypeBitmapId(codeType);
    if (id == 0) return nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id, AfxGetResourceHandle())) return nullptr;
    return static_cast<HBITMAP>(bitmap.Detach());
}

bool StyleAllowsCtrlCodeTyping(const StylePreferences& style) { return style.b_6; }

int StyleDefaultCodeType(const StylePreferences& style) {
    switch (style.e_2) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return -1;
    }
}

wchar_t GetCodeSeparatorChar(int setting) {
    static const wchar_t separators[] = {L' ', L'.', L';', L',', L'-'};
    if (setting < 0 || setting > 4) {
        zul_AssertFailed(kSource, __LINE__, L"unknown code separator setting");
        return 0;
    }
    return separators[setting];
}

bool JobShowsCodeDescriptions(VeltraJob* job) {
    if (!job) return false;
    // The job options do not carry the code-description flag yet: names only.
    ZUL_SUBSYSTEM_MISSING("code-description option of the job", kSource);
    return false;
}

int StyleNoteMode() {
    // The survey style record does not carry the note mode yet: points take codes.
    ZUL_SUBSYSTEM_MISSING("note mode of the survey style", kSource);
    return 0;
}

bool LoadCodeStringsOf(const zul_text::CZulString&, const zul_text::CZulString&, zul_text::CZulString&,
                       std::vector<zul_text::CZulString>&) {
    ZUL_SUBSYSTEM_MISSING("code strings of a code", kSource);
    return false;
}

bool CodeLibraryDigest(zul_text::CZulString& out, VeltraJob* job) {
    out.Empty();
    if (!job) job = OpenJob();
    Jox::CCodeDefs* defs = job ? job->getCodeDefs() : nullptr;
    if (!defs) return false;
    // Id order; names in "{|...|}" are the job's own and never listed.
    std::vector<const Jox::CCodeDef*> codes;
    for (int i = 0; i < defs->getCount(); ++i) {
        const Jox::CCodeDef* code = defs->getAt(i);
        const zul_text::CZulString& name = code->getName();
        const bool internal = name.GetLength() >= 4 && name.Left(2) == L"{|" && name.Right(2) == L"|}";
        if (!internal) codes.push_back(code);
    }
    if (codes.empty()) return true;
    std::sort(codes.begin(), codes.end(), [](auto* a, auto* b) { return a->getId() < b->getId(); });
    int handle = BeginDigest();
    if (handle <= 0) return false;
    bool fed = true;
    for (const Jox::CCodeDef* code : codes) {
        std::vector<uint8_t> bytes;
        auto putInt = [&bytes](int32_t value) {
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        };
        putInt(code->getId());
        const std::vector<uint8_t> name = zul_text::ToUtf16LeBytes(code->getName());
        putInt(static_cast<int32_t>(name.size() / 2));
        bytes.insert(bytes.end(), name.begin(), name.end());
        putInt(code->getCodeType());
        int length = static_cast<int>(bytes.size());
        fed = fed && UpdateDigest(handle, bytes.data(), length);
    }
    if (fed) FinishDigest(out, handle, false);
    EndDigest(handle);
    return fed && !out.IsEmpty();
}

bool CodeListChanges(VeltraJob* job, const CCodeEntryList& list, std::vector<TCodeListChange>& changes) {
    changes.clear();
    Jox::CCodeDefs* defs = job ? job->getCodeDefs() : nullptr;
    Jox::CCodeDefs* global = JoxGdd::hasLoadedCodeDefs() ? &JoxGdd::instance()->codeDefs() : nullptr;
    if (!defs && !global) return false;
    // Entries the libraries no longer hold under their name and id.
    struct Walk {
        Jox::CCodeDefs* defs;
        Jox::CCodeDefs* global;
        std::vector<TCodeListChange>* changes;
    } walk{defs, global, &changes};
    list.ForEach(
        [](const CCodeItem& item, void* data) {
            auto* w = static_cast<Walk*>(data);
            Jox::CCodeDefs* owner = item.m_codeId >= 1 ? w->defs : w->global;
            const Jox::CCodeDef* code = owner ? owner->findById(item.m_codeId) : nullptr;
            if (!code || CompareCodeNames(code->getName(), item.m_name) != 0 || code->getCodeType() != item.m_codeType)
                w->changes->push_back(TCodeListChange{2, item.m_name, item.m_codeId});
        },
        &walk);
    // Codes to add: the job's first, then global codes whose name the job does not use.
    std::set<zul_text::CZulString, CodeNameLess> removed;
    for (const auto& c : changes) removed.insert(c.name);
    std::set<zul_text::CZulString, CodeNameLess> named;
    for (Jox::CCodeDefs* library : {defs, global}) {
        if (!library) continue;
        for (int i = 0; i < library->getCount(); ++i) {
            const Jox::CCodeDef* code = library->getAt(i);
            if (code->isHiddenCode() || named.count(code->getName())) continue;
            named.insert(code->getName());
            const bool listed = list.Find(code->getName()) && !removed.count(code->getName());
            if (!listed) changes.push_back(TCodeListChange{1, code->getName(), code->getId()});
        }
    }
    return true;
}

bool LoadCodesIntoBox(VeltraJob* job, CCodeComboBox* codeBox) {
    if (!job) job = OpenJob();
    if (!job || !codeBox) return false;
    Jox::CCodeDefs* libraries[] = {job->getCodeDefs(),
                                   JoxGdd::hasLoadedCodeDefs() ? &JoxGdd::instance()->codeDefs() : nullptr};
    for (Jox::CCodeDefs* library : libraries) {
        if (!library) continue;
        for (int i = 0; i < library->getCount(); ++i) {
            const Jox::CCodeDef* code = library->getAt(i);
            if (code->isHiddenCode() || codeBox->HasCode(code->getName())) continue;
            if (!codeBox->AddCode(code, -1)) {
                zul_AssertFailed(kSource, 79);
                return false;
            }
        }
    }
    if (ISuggestionDict* dict = codeBox->GetSuggestionTarget()) {
        // The word weights of the job options are not stored yet: the order is rebuilt alone.
        dict->Rebuild();
    }
    return true;
}
} // namespace zul_ptcode

bool LoadCodesIntoBox(VeltraJob* job, CCodeComboBox* codeBox) { return zul_ptcode::LoadCodesIntoBox(job, codeBox); }

int AddCodeToBox(CWnd* codeBox, const Jox::CCodeDef* code) {
    CCodeComboBox* box = CCodeComboBox::FromWnd(codeBox);
    return box && box->AddCode(code, -1) ? 1 : 0;
}

int GetCodeBoxCodeType(CWnd* codeBox) {
    CCodeComboBox* box = CCodeComboBox::FromWnd(codeBox);
    if (!box) {
        zul_AssertFailed(kSource, 229);
        return 0;
    }
    return box->GetCodeType();
}

const Jox::CCodeDef* GetCodeBoxCodeDefAt(CWnd* codeBox, int index) {
    CCodeComboBox* box = CCodeComboBox::FromWnd(codeBox);
    return box ? box->GetCodeDefAt(index) : nullptr;
}

int GetCodeBoxCodeIdAt(CWnd* codeBox, int index) {
    const Jox::CCodeDef* code = GetCodeBoxCodeDefAt(codeBox, index);
    return code ? code->getId() : 0;
}

int ShowPointCodesInBox(const CCodesAttrValsWithDefs* codes, CCodeComboBox* codeBox) {
    if (codeBox) codeBox->SetCodes(codes, true);
    return 0;
}

void SetupCodeOrNoteControls(CCodeComboBox* codeBox, CWnd* codeLabel, CWnd*, CWnd* noteEdit, CWnd* extra1,
                             CWnd* extra2) {
    const bool noteMode = zul_ptcode::StyleNoteMode() != 0;
    if (codeBox) codeBox->SetHidden(noteMode);
    if (codeLabel && codeLabel->GetSafeHwnd()) codeLabel->ShowWindow(noteMode ? SW_HIDE : SW_SHOW);
    if (noteEdit && noteEdit->GetSafeHwnd()) {
        noteEdit->SendMessage(EM_LIMITTEXT, 128);
        noteEdit->ShowWindow(noteMode ? SW_SHOW : SW_HIDE);
    }
    for (CWnd* extra : {extra1, extra2})
        if (extra && extra->GetSafeHwnd()) extra->ShowWindow(noteMode ? SW_SHOW : SW_HIDE);
}

zul_text::CZulString& GetPointCodesText(zul_text::CZulString& text, const CCodesAttrValsWithDefs* codes) {
    text.Empty();
    if (!codes) return text;
    // The survey style does not carry its separator setting yet: setting 0, as a new style has.
    const wchar_t separator = zul_ptcode::GetCodeSeparatorChar(0);
    for (int i = codes->findNextVisibleCode(-1); i >= 0; i = codes->findNextVisibleCode(i)) {
        const CAttrValsForCode* values = codes->at(i);
        zul_text::CZulString ctrl1 = values->ctrlCode1(), ctrl2 = values->ctrlCode2();
        ctrl1.Trim();
        ctrl2.Trim();
        if (!text.IsEmpty()) text += L"; ";
        text += values->getCodeName();
        if (!ctrl1.IsEmpty()) text += zul_text::CZulString(separator, 1) + ctrl1;
        if (!ctrl2.IsEmpty()) text += zul_text::CZulString(separator, 1) + ctrl2;
    }
    return text;
}

namespace {
// True when one of the point's stored codes passes the test; false when they cannot be loaded.
template <typename Test> bool AnyCodeOfPoint(int pointId, VeltraJob* job, Test test) {
    if (!job) job = zul_ptcode::OpenJob();
    if (!job) return false;
    CCodesAttrValsWithDefs codes(job);
    if (!codes.loadForPoint(pointId)) return false;
    for (int i = 0; i < codes.count(); ++i)
        if (test(*codes.at(i))) return true;
    return false;
}
} // namespace

bool PointHasSurfaceCode(const int& pointId, const int& surfaceMask, VeltraJob* job) {
    return AnyCodeOfPoint(pointId, job, [surfaceMask](const CAttrValsForCode& entry) {
        return entry.getCode() && (entry.getCode()->getSurfaceFlags() & surfaceMask) != 0;
    });
}

bool PointHasControlCode(const int& pointId, const int& kind, VeltraJob* job) {
    // Only the first control code says how the point shapes its line.
    return AnyCodeOfPoint(pointId, job, [kind](const CAttrValsForCode& entry) {
        int converted = 0;
        return CDezDbxCtrlCode::textToKind(entry.ctrlCode1(), converted) && converted == kind;
    });
}

UINT GetCodeTypeBitmapId(int codeType) { return zul_ptcode::GetCodeTypeBitmapId(codeType); }
HBITMAP LoadCodeTypeBitmap(int codeType) { return zul_ptcode::LoadCodeTypeBitmap(codeType); }
