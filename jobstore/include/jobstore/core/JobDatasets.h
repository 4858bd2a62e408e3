// The coordinate systems of the open job: the job's system list kept in the job file
// (tblDatasets, with the ellipsoids of their datums in tblEllipsoids), and the choice of
// the current, projected-or-local and working systems from the job's options.
#pragma once

#include <memory>

#include "jobstore/core/JoxCsx.h"
#include "jobstore/core/PolarObservation.h"
#include "jobstore/points/CsxCsBase.h"

class VeltraJob;


// What the job options say about coordinate systems (read from the options record).
struct TCsOptions {
    int coordKind = 5; // 0 WGS84 geographic, 1 WGS84 XYZ, 2 datum geographic, 3 datum XYZ, 4 grid, 5 ground
    bool useGeoid = false;
    // Projection section.
    zul_text::CZulString projectionName;
    bool projectionSelected = false;
    zul_text::CZulString datumName;
    bool nad27CsrsUseFile = false;
    zul_text::CZulString nad27CsrsFile;
    zul_text::CZulString nad83CsrsFile;
    bool useNadcon = false;
    zul::csx::TGroundParams ground;
    bool localizationFlag = false; // the localization's option flag
    // Geoid section.
    bool geoidEnabled = false;
    zul_text::CZulString geoidFile;
    zul_text::CZulString geoidType;
    zul_text::CZulString geoidText;
};

class DezJobOptions;
// The coordinate-system part of the job options record.
TCsOptions CsOptionsOf(const DezJobOptions& options);
struct DezJobCoordSystem;
// The ground record kept in the options' projection section, and back.
zul::csx::TGroundParams GroundParamsOf(const DezJobCoordSystem& section);
void SetGroundParams(DezJobCoordSystem& section, const zul::csx::TGroundParams& ground);

// A system described by the options: the type (-1 when the kind is unknown), names,
// geoid texts and ground record.
struct TCsDescription {
    int type = -1;
    zul_text::CZulString datum;
    zul_text::CZulString projection;
    bool useGeoid = false;
    zul_text::CZulString geoidType, geoidFile, geoidText;
    zul::csx::TGroundParams ground;
};

class CDezDbxDatasets : public Jox::CCsx {
public:
    explicit CDezDbxDatasets(VeltraJob* job);
    ~CDezDbxDatasets() override;

    // Reads the job's systems once (after a success later calls return at once) and applies the options.
    bool load(const TCsOptions& options);
    bool loadEllipsoids();
    bool loadDatasets(const TCsOptions& options);
    // Writes the system's row; its key, 0 on failure.
    int insertDataset(const zul::csx::CCs& system);
    int addCs(const zul::csx::CCs& system) override;
    bool setGridDefinition(const zul_text::CZulString& datum, const zul_text::CZulString& projection,
                           const zul::csx::TGroundParams* ground) override;
    // Releases what the job installed in the library and empties the list.
    void unload();
    // Takes a localization into the systems and stores it in the job; on failure the job
    // is left without grid names and localization.
    bool setLocalization(const zul::csx::CCalibration* localization) override;
    // Also removes the stored localization.
    void resetDefinitions() override;
    // Renames a datum or projection in every row that uses it, storing its definition
    // under the new name (which the library must know).
    bool changeDatumName(const zul_text::CZulString& oldName, const zul_text::CZulString& newName);
    bool changeProjectionName(const zul_text::CZulString& oldName, const zul_text::CZulString& newName);
    bool needsReload() const { return m_reloadNeeded; }

    // ---- Current and working systems ----
    Jox::CCsxEntry* getCurrentDataset();
    Jox::CCsxEntry* getProjectedOrWgs84();
    zul::csx::CCs* getWorkingSystem();
    zul::csx::CCs* getCurrentCs();
    zul::csx::CCs* getProjectedOrWgs84Cs();
    const zul::csx::CCs* getCurrentCsOrDefault();
    const zul::csx::CCs* getProjectedOrWgs84CsOrDefault();
    int getCurrentKind() const { return m_currentKind; }
    bool getUseGeoid() const { return m_useGeoid; }
    void setCurrentKind(int kind, bool useGeoid) {
        m_currentKind = kind;
        m_useGeoid = useGeoid;
    }
    bool applyOptions(const TCsOptions& options);
    bool applyGeoidOptions(const TCsOptions& options, const zul_text::CZulString& jobDatum);
    bool applyProjectionOptions(const TCsOptions& options);
    static void readCsOptions(const TCsOptions& options, TCsDescription& out);
    // The system the options describe, built in the given context; non-zero on success.
    static int makeCsFromOptions(zul::csx::CCsPtr& out, const TCsOptions& options,
                                 const zul::csx::CCalibration* localization, const zul::csx::CCsHolder* geoid);
    // The same with the options' own geoid texts: a system outside the list.
    static int makeStandaloneCsFromOptions(zul::csx::CCsPtr& out, const TCsOptions& options,
                                           const zul::csx::CCalibration* localization, bool ignoreUseGeoid,
                                           bool forceGeoid);
    Jox::CCsxEntry* addCsFromOptions(const TCsOptions& options);
    static bool isDatumGridOrGroundKind(int kind) { return kind == 2 || kind == 4 || kind == 5; }

    // ---- Conversions through the job's systems; true on success, outputs untouched otherwise ----
    bool convertToProjectedOrWgs84(TCoords& out, const TCoords& in, const zul::csx::CCs& from);
    bool convertToProjectedOrWgs84Value(CPointCoords& out, const TCoords& in, const zul::csx::CCs& from);
    bool convertValueToProjectedOrWgs84(CPointCoords& out, const CPointCoords& in);
    bool convertValueToProjectedOrWgs84Coords(TCoords& out, const CPointCoords& in);
    bool convertValueToDefault(TCoords& out, const CPointCoords& in);
    bool convertValueToDefaultValue(CPointCoords& out, const CPointCoords& in);
    bool convertValueToCurrent(TCoords& out, const CPointCoords& in);
    bool convertValueToCurrentValue(CPointCoords& out, const CPointCoords& in);
    bool convertFromIdToProjectedOrWgs84(TCoords& out, const TCoords& in, int id);
    bool convertFromIdToProjectedOrWgs84Value(CPointCoords& out, const TCoords& in, int id);
    bool convertFromProjectedOrWgs84ToId(TCoords& out, const TCoords& in, int id);
    bool convertFromIdToDefault(TCoords& out, const TCoords& in, int id);
    bool convertFromIdToDefaultValue(CPointCoords& out, const TCoords& in, int id);
    bool convertFromDefaultToId(TCoords& out, const TCoords& in, int id);
    bool convertFromIdToCurrent(TCoords& out, const TCoords& in, int id);
    bool convertToCurrent(CPointCoords& out, const TCoords& in, int id);
    bool convertFromCurrentToId(TCoords& out, const TCoords& in, int id);
    // Both values into the working system, or else both into the library's default one.
    bool convertPairToWorkingSystem(const zul::csx::CCs*& system, TCoords& a, TCoords& b, const CPointCoords& inA,
                                    const CPointCoords& inB);
    bool convertPairToWorkingSystemValues(CPointCoords& a, CPointCoords& b, const CPointCoords& inA,
                                          const CPointCoords& inB);
    bool pointFromLineObservation(CPointCoords& out, const CPointCoords& start, const CPointCoords& end,
                                  const TPolarObservation& observation);
    bool pointFromObservation(CPointCoords& out, const CPointCoords& base, const TPolarObservation& lineRelation,
                              const TPolarObservation& observation);
    bool lineObservationOfPoint(TPolarObservation& out, const CPointCoords& start, const CPointCoords& end,
                                const zul::csx::CUserCoords& target);
    bool observationOfPoint(TPolarObservation& out, const CPointCoords& base, const TPolarObservation& lineRelation,
                            const CPointCoords& target);
    // True when the second value, put into the first one's system, lies on the first.
    bool pointsCoincide(const CPointCoords& a, const CPointCoords& b);

private:
    struct Statements;
    Statements* statements();
    bool loadLocalization();
    bool storeEllipsoid(const zul_text::CZulString& name);
    bool updateRow(int key, const zul_text::CZulString& datum, const zul_text::CZulString& projection,
                   const zul::csx::TDefBlock* datumData, const zul::csx::TDefBlock* projectionData);
    zul_text::CZulString geoFolder() const;
    bool changeName(bool datum, const zul_text::CZulString& oldName, const zul_text::CZulString& newName);

    VeltraJob* m_job;
    int m_currentKind = 5;
    bool m_useGeoid = false;
    bool m_reloadNeeded = true;
    int m_pendingGroundId = 0; // a stored ground row waiting for the job's grid names
    std::unique_ptr<Statements> m_statements;
};
