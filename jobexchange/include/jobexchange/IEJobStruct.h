// The options of one import or export run on the job side: which kind of run, which job
// objects take part, how exported points are filtered. Thirteen of them persist in
// "IESettings.ini" beside the permanent settings of TIECommonDefinitions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <vector>

#include "baseutil/zul_string.h"

class VeltraJob;
using zul_text::CZulString;

// The kinds of run; 1, 3, 5, 7, 10, 12 and 14 are imports.
enum EIEOperationType : int {
    IE_OP_EXPORT = 0,
    IE_OP_IMPORT = 1,
    IE_OP_EXPORT_CODES = 2,
    IE_OP_IMPORT_CODES = 3,
    IE_OP_EXPORT_ROADS = 4,
    IE_OP_IMPORT_ROADS = 5,
    IE_OP_EXPORT_LOCALIZATION = 6,
    IE_OP_IMPORT_LOCALIZATION = 7,
    IE_OP_EXPORT_CIVIL3D = 8,
    IE_OP_EXPORT_MAP = 9,
    IE_OP_IMPORT_MAP = 10,
    IE_OP_EXPORT_WITH_ROADS = 11,
    IE_OP_IMPORT_WITH_ROADS = 12,
    IE_OP_EXPORT_MACHINE_PROJECT = 13,
    IE_OP_IMPORT_MACHINE_PROJECT = 14,
};

// One list of named job objects the user picked for a run.
struct TIEJobExportList {
    enum EDataType : int {
        NONE = 0,
        CODES = 1,
        H_ALIGNMENTS = 2,
        V_ALIGNMENTS = 3,
        X_SECTION_SETS = 4,
        ROAD_STRING_SETS = 5,
        ROADS = 6,
        X_SECTION_SURVEYS = 7,
        POINT_LISTS = 9,
        POINT_TYPES = 10,
        FIND_STATION_SURVEYS = 12,
        SCANNING_SESSIONS = 13,
        STAKEOUT_REPORT_TYPES = 14,
        STAKEOUT_REPORTS = 15,
        SURFACES = 16,
        FIELD_REPORTS = 17,
        LAYERS = 18,
    };

    // Made on the base heap: the record crosses library boundaries with its owner.
    static TIEJobExportList* Create(EDataType type, bool preset, const std::vector<CZulString>& names);
    static void Destroy(TIEJobExportList* list);

    EDataType listType = NONE;
    bool preset = false;
    std::vector<CZulString> selectedNames;
};

struct TIEJobStruct {
    static constexpr const wchar_t* kSection = L"IE_PERMANENT_COMMON_SETTINGS";

    TIEJobStruct();
    ~TIEJobStruct();

    static void* operator new(size_t size);
    static void operator delete(void* block) noexcept;
    static void* operator new[](size_t size);
    static void operator delete[](void* block) noexcept;
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    // Every option back to its default; entryFlag, operationType and the selections stay.
    void Reset();
    static bool IsImport(EIEOperationType type);
    bool IsImport() const { return IsImport(operationType); }

    bool StorePermanentSettings() const;
    bool LoadPermanentSettings();

    // Puts a list in place of the one of its type (owned from then on); null removes it.
    void SetSelection(TIEJobExportList::EDataType type, TIEJobExportList* list);
    // The picked names of a type; empty when none were picked.
    const std::vector<CZulString>& GetSelection(TIEJobExportList::EDataType type) const;

    int entryFlag = 0;
    EIEOperationType operationType = IE_OP_EXPORT;
    CZulString jobPath;
    uint32_t usedPointsTypes = 4;
    VeltraJob* openJob = nullptr;
    TIEJobExportList::EDataType preselectedListType = TIEJobExportList::NONE;
    int pointsType = 0;
    bool askUnits = false;
    bool spareFlag = false;
    bool filterPointsTypes = false;
    bool transferHAlignments = false;
    bool transferVAlignments = false;
    bool transferXSectionSets = false;
    bool transferRoadStringSets = false;
    bool transferRoads = false;
    bool transferPtrosters = false;
    bool useFilters = false;
    bool transferXSectionSurveys = false;
    bool transferFindStationSurveys = false;
    bool transferScanningSessions = false;
    bool transferSurfaces = false;
    bool pointsRange = false;
    bool pointCodes = false;
    bool pointLayers = false;
    char16_t filterDelimiter = u',';
    std::vector<CZulString> ptIDsRange;
    std::vector<CZulString> codesRange;
    std::vector<CZulString> layersRange;
    bool pointsOfSelectedListsOnly = false;
    bool transferPoints = true;
    bool transferCodes = false;
    bool transferXSectionTemplates = false;
    bool transferLines = false;
    bool transferAreas = false;
    bool transferAllCodes = false;
    bool transferLocalization = true;
    bool transferBacksight = false;
    bool localizationPointDefault = false;
    bool exportVezRawData = true;
    bool exportTsRawData = true;
    std::map<TIEJobExportList::EDataType, TIEJobExportList*> selections;
    bool restrictPointTypes = false;
    bool useHAVASD = true;
    // Copied from the job properties by the entry points; read by the localization import.
    bool useLegacyLocalization = false;

protected:
    TIEJobStruct(const TIEJobStruct& other);
    TIEJobStruct& operator=(const TIEJobStruct& other);
    void copy(const TIEJobStruct& other);
};
