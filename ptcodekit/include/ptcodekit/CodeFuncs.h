// Free functions through which screens work with a code box they hold only as a window, and
// what the box reads of the job, the survey style and the code libraries.
#pragma once

#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "mfcce/mfc_wnd.h"

class CCodeComboBox;
class CCodeEntryList;
class CCodesAttrValsWithDefs;
class VeltraJob;
namespace Jox {
class CCodeDef;
}

// Fills the box from the job's code library and then the global code list (a job code hides
// a global code of the same name) and applies the job's code-word weights.
bool LoadCodesIntoBox(VeltraJob* job, CCodeComboBox* codeBox);
// CCodeComboBox::AddCode at the end; 0 when the window is no code box.
int AddCodeToBox(CWnd* codeBox, const Jox::CCodeDef* code);
// The box's code type; 0 (reported) when the window is no code box.
int GetCodeBoxCodeType(CWnd* codeBox);
const Jox::CCodeDef* GetCodeBoxCodeDefAt(CWnd* codeBox, int index);
int GetCodeBoxCodeIdAt(CWnd* codeBox, int index);
// The code box's codes of a point.
int ShowPointCodesInBox(const CCodesAttrValsWithDefs* codes, CCodeComboBox* codeBox);
// A code box or a note edit, as the survey style's note mode asks (the third argument is
// not used).
void SetupCodeOrNoteControls(CCodeComboBox* codeBox, CWnd* codeLabel, CWnd* unused, CWnd* noteEdit, CWnd* extra1,
                             CWnd* extra2);
// The short text of a point's codes: "name[sep ctrl1][sep ctrl2]" joined by "; ".
zul_text::CZulString& GetPointCodesText(zul_text::CZulString& text, const CCodesAttrValsWithDefs* codes);
// Whether a stored code of the point is used in surfaces as the mask asks (bit 0 in surfaces,
// bit 1 breakline, bit 2 exclusion area); false when the codes cannot be loaded.
bool PointHasSurfaceCode(const int& pointId, const int& surfaceMask, VeltraJob* job);
// Whether the first control code of a stored code of the point is of the kind (an empty one is
// kind 0); false when the codes cannot be loaded.
bool PointHasControlCode(const int& pointId, const int& kind, VeltraJob* job);
// The code-type picture's bitmap for the display mode; 0 for point codes and no code.
UINT GetCodeTypeBitmapId(int codeType);
HBITMAP LoadCodeTypeBitmap(int codeType);

namespace zul_ptcode {
UINT GetCodeTypeBitmapId(int codeType);
HBITMAP LoadCodeTypeBitmap(int codeType);
bool LoadCodesIntoBox(VeltraJob* job, CCodeComboBox* codeBox);

// What the box reads of the survey style and the job's options.
bool StyleAllowsCtrlCodeTyping(const StylePreferences& style);
// The style's code-type setting: 1 point (0), 2 line (1), 3 area (2), else -1.
int StyleDefaultCodeType(const StylePreferences& style);
// The separator character of the style's code separator setting (0 for an unknown one).
wchar_t GetCodeSeparatorChar(int setting);
bool JobShowsCodeDescriptions(VeltraJob* job);
// Non-zero when points take a note instead of a code.
int StyleNoteMode();

// The code strings used with a code in the job and their digest; false when they cannot be
// had.
bool LoadCodeStringsOf(const zul_text::CZulString& codeName, const zul_text::CZulString& knownDigest,
                       zul_text::CZulString& digest, std::vector<zul_text::CZulString>& strings);

// One difference between a box's entries and the code libraries: kind 1 a code to add by
// id, kind 2 an entry to remove by name.
struct TCodeListChange {
    int kind = 0;
    zul_text::CZulString name;
    int id = 0;
};
bool CodeListChanges(VeltraJob* job, const CCodeEntryList& list, std::vector<TCodeListChange>& changes);
} // namespace zul_ptcode
