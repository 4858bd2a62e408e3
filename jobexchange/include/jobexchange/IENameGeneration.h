// What happens to an imported object whose name is empty or already used in the job:
// overwrite, skip, cancel, or a new name by counter, prefix or suffix. The question goes to
// an INameGenerationUI (a dialog, or nobody for runs without windows); the request and
// the answer travel in one TNewObjectName per kind of object and run.
#pragma once

#include <memory>
#include <unordered_map>

#include "baseutil/zul_string.h"
#include "common/tcoords.h"
#include "xchglib/ieDefinitions/IEResult.h"

class VeltraJob;
class CDbx_SkName_PointSf_rwdc;
class CDbx_SkName_PtSet_r;
class CDbx_SkName_PhotoImage_rwdc;
class CDezDbxLines;
class CIEObject;
namespace Jox {
class CCodeDefs;
class CAlignements;
class CDbCrossSectTemplates;
} // namespace Jox
namespace zul::dbsdk {
class TinSurfaces;
}

using zul_text::CZulString;
// A window handle of the platform layer; the name generation only passes it on.
using IEWindowHandle = void*;

struct TNewObjectName {
    enum EOBJ_TYPE : int {
        POINT = 0,
        LINE = 1,
        AREA = 2,
        CODE = 3,
        H_ALIGNMENT = 4,
        V_ALIGNMENT = 5,
        X_SECTION_SET = 6,
        ROAD_STRING_SET = 7,
        ROAD = 8,
        X_SECTION_TEMPLATE = 9,
        POINT_LIST = 10,
        IMAGE = 11,
        LAYER = 12,
        SURFACE = 13,
        STA_EQUATION_SET = 14,
    };
    enum EMode : int { MODE_OVERWRITE = 0, MODE_RENAME = 1, MODE_PREFIX = 2, MODE_SUFFIX = 3 };
    enum EAction : int { ACTION_YES = 0, ACTION_SKIP = 1, ACTION_YES_TO_ALL = 2, ACTION_SKIP_ALL = 3, ACTION_CANCEL = 4 };

    TNewObjectName(EOBJ_TYPE type, int distanceUnits);

    // The longest name of a kind that the generation leaves uncut.
    static int CutValue(int type);
    // The name and the three coordinate differences as distance texts in `units`.
    void SetObjParams(const CZulString& objectName, double d1, double d2, double d3);

    bool hasCoordDiffs = true;
    EOBJ_TYPE objType;
    CZulString name;
    CZulString coordDiffTexts[3] = {L"0", L"0", L"0"};
    int mode = MODE_RENAME;
    CZulString startName;
    CZulString prefix;
    CZulString suffix;
    int counter = 0;
    bool noSkip = false;
    bool overwriteBlocked = false;
    std::unordered_map<CZulString, CZulString> usedAffixes;
    int action = ACTION_YES;
    int units;
};

// Asks how a name conflict is settled.
class INameGenerationUI {
public:
    virtual ~INameGenerationUI() = default;
    // Writes the answer into action, mode, startName, prefix and suffix.
    virtual void generateName(TNewObjectName& request) = 0;
    virtual IEWindowHandle getWindowHandle() const = 0;
};

// The name generator of one kind of job object.
class IEGenerateObject {
public:
    explicit IEGenerateObject(std::shared_ptr<INameGenerationUI> ui);
    virtual ~IEGenerateObject() = default;

    virtual bool isNameUsed(const CZulString& name) const = 0;
    // One question and one proposal; false when nothing new was proposed (skip, cancel,
    // overwrite, or no user interface to ask).
    bool generateNextObjectName(TNewObjectName& request) const;
    // Proposals until one is free or the answer stops them.
    void generateObjectName(TNewObjectName& request) const;

private:
    int getCutValue(const TNewObjectName& request) const;
    void cutGeneratedString(TNewObjectName& request) const;

    std::shared_ptr<INameGenerationUI> m_ui;
};

class IEGenerateObjectNames {
public:
    enum ERoadPartType : int {
        H_ALIGNMENT = 0,
        V_ALIGNMENT = 1,
        X_SECTION_SET = 2,
        ROAD_STRING_SET = 3,
        ROAD = 4,
        STA_EQUATION_SET = 5,
    };

    explicit IEGenerateObjectNames(std::shared_ptr<INameGenerationUI> ui);

    IEWindowHandle getWindowHandle() const;

    std::shared_ptr<IEGenerateObject> makeByPoints(CDbx_SkName_PointSf_rwdc& cursor) const;
    std::shared_ptr<IEGenerateObject> makeByLines(CDezDbxLines* lines) const;
    std::shared_ptr<IEGenerateObject> makeByCodeDefs(Jox::CCodeDefs* codes) const;
    std::shared_ptr<IEGenerateObject> makeByAlignments(Jox::CAlignements* roads, ERoadPartType type) const;
    std::shared_ptr<IEGenerateObject> makeByXSectTemplate(Jox::CDbCrossSectTemplates& templates) const;
    std::shared_ptr<IEGenerateObject> makeByPtrosters(CDbx_SkName_PtSet_r& cursor) const;
    std::shared_ptr<IEGenerateObject> makeByScanningSessions(CDbx_SkName_PhotoImage_rwdc& cursor) const;
    std::shared_ptr<IEGenerateObject> makeByLayers(VeltraJob* job) const;
    std::shared_ptr<IEGenerateObject> makeBySurfaces(const zul::dbsdk::TinSurfaces* surfaces) const;

    // `systemId` names the job coordinate system the given coordinates are in.
    EIEResult generateNewPointName(VeltraJob* job, CDbx_SkName_PointSf_rwdc& cursor, const CZulString& proposed,
                                   bool noCompare, int systemId, const TCoords& coords, TNewObjectName& request) const;
    EIEResult generateNewPointName(VeltraJob* job, CDbx_SkName_PointSf_rwdc& cursor, const CIEObject* object,
                                   int systemId, const TCoords& coords, const CZulString& proposed,
                                   TNewObjectName& request) const;
    EIEResult generateNewLineName(CDezDbxLines* lines, const CZulString& proposed, TNewObjectName& request) const;
    EIEResult generateAlignmentName(Jox::CAlignements* roads, const TCoords* coords, const CZulString& proposed,
                                    ERoadPartType type, TNewObjectName& request) const;
    EIEResult generateScanningSessionName(CDbx_SkName_PhotoImage_rwdc& cursor, const CZulString& proposed,
                                          TNewObjectName& request) const;
    EIEResult generateXSectTemplateName(Jox::CDbCrossSectTemplates& templates, const CZulString& proposed,
                                        TNewObjectName& request) const;
    EIEResult generateSurfaceName(const zul::dbsdk::TinSurfaces* surfaces, const CZulString& proposed,
                                  TNewObjectName& request) const;

private:
    std::shared_ptr<INameGenerationUI> m_ui;
};
