// The provider's state for one run and the steps that the drivers and the kinds share.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "jobexchange/provider/SOProvider.h"

class CIEDataset;
class CIEDataDictionary;
class CIELayer;
class CIELayers;
class CIECode;
class CIECodeData;
class TIEJobEnvironment;
namespace Jox {
class CCodeDef;
class CCachedPoint;
}
class CIEPoint;
class CIEGPSPosition;
class CIEGPSBase;
struct TBaseSt;
namespace zul::csx {
class CCs;
}

// The coordinate system the kinds of an import read file coordinates in, with the job's
// coordinate dataset that holds it.
struct TIEImportSystem {
    const zul::csx::CCs* system = nullptr;
    int datasetId = 0;
};

// Kind labels and summary helpers.
enum EIEKindWordForm { kSingular, kPlural };

class SOProviderImpl {
public:
    SOProviderImpl(Jox::CPointCache* pointCache, TIEProviderRun* run, DezJobOptions* jobOptions,
                   const CIEFormat* format, CIEParsersLoader* loader);
    ~SOProviderImpl();

    // ---- run (SOProvider.cpp) ----
    void run(std::shared_ptr<IIEMessageSink> sink, IIEProviderUI* ui);
    void cancelRequested(bool& busy, bool& close);
    // After a cancel; an import's removal that fails replaces the result.
    void terminationReport(int& result);
    void postCompletion(bool import, int result);

    // ---- results and summaries (ProviderResults.cpp) ----
    void reportKindResult(bool isImport, int count, const CZulString& label, int& result, bool requested);
    CZulString makeErrorLine(bool isImport, const CZulString& label);
    void setDatasetUnits(CIEData& data) const;
    bool isBackgroundLoad() const;
    // The label " word " in the form the count asks for.
    static CZulString KindLabel(int count, const wchar_t* singular, const wchar_t* plural);
    void setStateText(const wchar_t* text);
    void setStepCount(int n);
    void setPosition(int i);
    // Pumps the thread's messages and reads the cancel request.
    bool pumpAndCheckCancel();

    // ---- import (ImportDriver.cpp) ----
    void importPreparation();
    int importFinished(std::uintptr_t wParam, std::intptr_t lParam);
    int importIntoJob();
    // 19, or -7 when a custom text file with geoid heights meets a run without a geoid.
    int geoidCheck(bool isImport);
    int importDispatcher();
    bool hasDataType(int type) const;
    void addDataType(int type);

    // ---- export (ExportDriver.cpp) ----
    void exportRun();
    int exportFinished(std::uintptr_t wParam, std::intptr_t lParam);
    int exportDispatcher(CIEDataset& dataset, CIEDataDictionary* dictionary, CIELayers* layers);
    void fillCoordinateRecord(CIEData& target) const;
    void fillJobInformation(TIEJobEnvironment& environment) const;
    // A completion the provider gives itself: posted to the status window, or settled at
    // once when there is no window to deliver it.
    void finishEarly(bool import, int result);

    // ---- kinds ----
    int importPoints(CIEDataset* dataset, const CIEDataDictionary* dictionary, const TIEImportSystem& system,
                     bool referencedOnly, int& count);
    int exportPoints(CIEDataset& dataset, CIEDataDictionary* dictionary, CIELayers* layers, int& count);
    int exportJobHistory(CIEDataset& dataset, CIEDataDictionary* dictionary);
    CIELayers* exportLayers();
    CIEDataDictionary* exportCodes(CIELayers* layers);
    void exportObjectCodes(int pointId, CIEDataDictionary* dictionary, CIEDataset& dataset, CIEObject& object,
                           const CZulString& filter);
    void collectSelectedPointNames(bool allCodes);
    // The names of the job's lines, when the job has code definitions.
    void collectLineNames(std::set<CZulString>& names) const;
    bool pointPassesExportFilter(const CZulString& name, std::uint32_t typeMask, const CIEDataset* dataset) const;
    // 19 with the object made, -9 when the position cannot be brought into the export system.
    // Fills a raw position from the observation that defined its point; false when none
    // can be read and the position is not to be exported.
    bool exportPositionDetails(CIEDataset& dataset, CIEDataDictionary* dictionary, CIEGPSPosition& position,
                               const Jox::CCachedPoint& point, int& result);
    // The base of a GNSS position: 19, 9 (no place in the working system, and the format wants
    // plane coordinates) or 4 (its point cannot be read); `out` only on 19.
    int exportGnssBaseStation(const TBaseSt& base, int& basePointId, std::unique_ptr<CIEGPSBase>& out);
    int makeExchangePoint(CIEDataset& dataset, const Jox::CCachedPoint& point, const zul::csx::CCs* exportSystem,
                          const CZulString& note, std::unique_ptr<CIEPoint>& out);
    CIECode* makeExchangeCode(const Jox::CCodeDef& definition, const CIELayers* layers) const;
    // BEG_LINE on the first applied code of a code and string in the run, END_LINE moving
    // on to the latest one.
    void markLine(CIECodeData& applied, const CZulString& key);
    int importLayers(const CIELayers* layers, int& count);
    int importCodes(CIEDataDictionary* dictionary, int& count);
    int importPointLists(CIEDataset* dataset, int& count);

    VeltraJob* job() const;
    CIEData* data() const;
    int importSystemFor(TIEImportSystem& out) const;

    // members, as the run keeps them
    IStatus* status = nullptr;
    TIEProviderRun* runOptions;
    DezJobOptions* jobOptions;
    std::unique_ptr<IIERemoverImportedData> remover;
    std::unique_ptr<CCodesAttrValsWithDefs> codeAttrValues;
    std::shared_ptr<IIEMessageSink> sink;
    IIEProviderUI* ui = nullptr;
    int workerThread = -1;
    const CIEFormat* format;
    // point names and code names the export selected (point and code selection)
    std::set<CZulString> selectedPoints;
    std::set<CZulString> exportNames;
    // code and string -> the applied code that opened / closed that line in this run
    std::map<CZulString, CIECodeData*> lineStartCodes;
    std::map<CZulString, CIECodeData*> lineEndCodes;
    // exchange layer -> job layer id (layer import); exchange object -> job point id
    std::map<const CIELayer*, int> layerIds;
    std::map<const CIEObject*, int> pointIds;
    // exchange code -> job code id (code import)
    std::map<const CIECode*, int> codeIds;
    bool cancelFlag = false;
    int state = 0;
    Jox::CPointCache* pointCache;
    std::shared_ptr<Jox::CPointCache> layerPointCache;
    std::unique_ptr<TIESelectedData> selection;
    int writerResult = 19;
    bool codesOn = true;
    bool somethingExported = false;
    CIEParsersLoader* loader;
    int lastResult = 19;
};

// The job point type for the run option PointsType.
int PointTypeFromImportSetting(int pointsType);
// Image type of a photo note's file name by its extension.
int PhotoImageTypeOfFile(const CZulString& fileName);
// Imported point and PTL reference names are cut to this many characters.
constexpr int kPointNameLength = 54;
CZulString CutName(const CZulString& name, int length);
