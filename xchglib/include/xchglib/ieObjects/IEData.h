// Everything one import or export run holds in memory: settings, job environment,
// coordinate-system description, datasets with a current one, the run-wide code
// library and layers, and the files written.
#pragma once

#include <memory>
#include <vector>

#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IELocalization.h"
#include "xchglib/ieObjects/IERoad.h"
#include "xchglib/ieObjects/IEStaEquations.h"

// What the coordinates of the data are.
struct TIECoordSystemInfo {
    int type = IECS_LOCAL2;
    CZulString datumName;
    CZulString projectionName;
    CZulString geoidName;
    CZulString geoidFile;
    CZulString geoidFileType;
    bool local = false;
};

class CIEData {
public:
    explicit CIEData(const TIERunSettings& settings);
    CIEData(const CIEData&) = delete;
    CIEData& operator=(const CIEData&) = delete;
    virtual ~CIEData();

    int GetDatasetCount() const { return static_cast<int>(m_datasets.size()); }
    CIEDataset* GetDataset(int index) const;
    // Appends and takes the dataset over; null is ignored.
    void AddDataset(CIEDataset* dataset);
    // An index outside the list is ignored.
    void SetCurrentDataset(int index);
    int GetCurrentDatasetIndex() const { return m_currentIndex; }
    // Never null: a stale index is reported and reset to 0, and an empty run gets a
    // dataset "STOPGAP".
    CIEDataset* GetCurrentDataset();
    // Repairs nothing: null (after a check report) when the index is stale.
    const CIEDataset* GetCurrentDataset() const;
    int GetTotalObjectCount() const;
    // One dataset per code used, plus one of the old name for the uncoded objects and
    // the point lists; true when split.
    bool SplitDatasetsByCode(bool split);

    TIERunSettings& GetSettings() { return m_settings; }
    const TIERunSettings& GetSettings() const { return m_settings; }
    void SetRunSettings(const TIERunSettings& settings) { m_settings = settings; }
    TIEJobEnvironment& GetJobEnvironment() { return m_jobEnvironment; }
    const TIEJobEnvironment& GetJobEnvironment() const { return m_jobEnvironment; }
    void SetJobEnvironment(const TIEJobEnvironment& environment) { m_jobEnvironment = environment; }
    TIECoordSystemInfo& GetCoordinateMode() { return m_coordSystem; }
    const TIECoordSystemInfo& GetCoordinateMode() const { return m_coordSystem; }
    void SetCoordinateMode(const TIECoordSystemInfo& info) { m_coordSystem = info; }

    // Created empty on the first call; the const form creates nothing.
    CIEDataDictionary* GetDataDictionary();
    const CIEDataDictionary* GetDataDictionary() const { return m_dictionary.get(); }
    // Null, and the dictionary already held, are ignored; otherwise the old one goes.
    void SetDataDictionary(CIEDataDictionary* dictionary);
    // Takes the code over unless the dictionary has its name (then the caller keeps it
    // and gets false); null is ignored.
    bool AddCode(CIECode* code);

    CIELayers* GetLayers();
    const CIELayers* GetLayers() const { return m_layers.get(); }
    void SetLayers(CIELayers* layers);

    // Created empty on the first call; the const form creates nothing.
    CIEAlignmentPartsDictionary* GetAlignmentPartsDictionary();
    const CIEAlignmentPartsDictionary* GetAlignmentPartsDictionary() const { return m_partsDictionary.get(); }
    // Null is ignored; otherwise the old dictionary goes.
    void SetAlignmentPartsDictionary(CIEAlignmentPartsDictionary* dictionary);
    // Takes the part over unless a part of its kind and name is held (then the caller
    // keeps it and gets false); null is ignored.
    bool AddAlignmentPart(CIEAlignmentPart* part);

    // Never created here.
    CIERoadTemplates* GetRoadTemplates() { return m_roadTemplates.get(); }
    const CIERoadTemplates* GetRoadTemplates() const { return m_roadTemplates.get(); }
    // Null is ignored; otherwise the old set goes.
    void SetRoadTemplates(CIERoadTemplates* templates);
    // Takes the template over unless one of its name is held (then the caller keeps it
    // and gets false); the set is made when missing. Null is ignored.
    bool AddRoadTemplate(CIERoadTemplate* roadTemplate);

    // Never created here.
    CIELocalization* GetLocalization() const { return m_localization.get(); }
    // Null, and the localization already held, are ignored; otherwise the old one goes.
    void SetLocalization(CIELocalization* localization);
    // Method and origin point setting into the localization, when there is one.
    void SetLocalizationParameters(int method, int origin);
    // Copies of the codes of the localization's first pair measured as the point.
    void ApplyLocalizationPoint(const CZulString& pointName, CIECodesDataInterface* target) const;

    // Created empty on the first call; the const form creates nothing.
    CIEStaEquationSets* GetStaEquationSets();
    const CIEStaEquationSets* GetStaEquationSets() const { return m_staEquationSets.get(); }
    // 0 when nothing was taken over (null, a set of a held name, or refused by the
    // collection: the caller keeps it), else the collection's result.
    int AddStaEquationSet(CIEStaEquationSet* set);

    // No two equal paths (exact comparison).
    void AddOutputFile(const CZulString& path);
    const std::vector<CZulString>& GetOutputFiles() const { return m_outputFiles; }

    // Coordinate index 0, 1 or 2 as text: angles for the first two of geodetic data,
    // else lengths in the unit (26: the job's unit) with the run's decimals.
    CZulString& FormatCoordinate(CZulString& out, int index, double value, int unit) const;

private:
    TIERunSettings m_settings;
    TIEJobEnvironment m_jobEnvironment;
    TIECoordSystemInfo m_coordSystem;
    std::vector<std::unique_ptr<CIEDataset>> m_datasets;
    int m_currentIndex = 0;
    std::unique_ptr<CIEDataDictionary> m_dictionary;
    std::unique_ptr<CIELayers> m_layers;
    std::unique_ptr<CIERoadTemplates> m_roadTemplates;
    std::unique_ptr<CIELocalization> m_localization;
    std::unique_ptr<CIEAlignmentPartsDictionary> m_partsDictionary;
    std::unique_ptr<CIEStaEquationSets> m_staEquationSets;
    std::vector<CZulString> m_outputFiles;
    // Datasets split by code: their objects stay alive until the run ends, because
    // reference-mode polylines cloned from them still point at their points.
    std::vector<std::unique_ptr<CIEDataset>> m_splitDatasets;
};
