// The job object: the open job of the process (VeltraJob::instance) or a further job that
// code constructs for a second job file at the same time.
#pragma once

#include <memory>
#include <mutex>

#include "jobstore/core/JobBase.h"
#include "jobstore/core/JobCompanions.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobHistory.h"
#include "jobstore/core/JobRegistries.h"
#include "jobstore/codes/DezDbxCtrlCode.h"
#include "jobstore/core/JobStores.h"
#include "jobstore/observations/BaseStStore.h"
#include "jobstore/observations/ObsEquipment.h"

class CDezDbxProperties;
class DezJobOptions;
class CDezDbxImaging;
class CDezDbxPhoto;
class CDezDbxGnssBSt;
class CDbx_SkId_PointSf_rwdc;
class CDbx_SkId_StationSf_rwdc;
struct TLayerRecord;
class CRecordDbJob;
class CTsSurvStatus;
class CLocalization;
class GisSettingList;
class CObsSessionManager;
struct TObsSession;

class VeltraJob : public CDezDbxJobMsgs, public IJobBackupHooks {
public:
    // The open job, made on first call; null only when it could not be made.
    static VeltraJob* instance();
    static VeltraJob* getJob() { return instance(); }
    // The open job when one has been made; never makes one.
    static VeltraJob* existingInstance();
    // Closes and deletes the open job; the next instance() makes a new one.
    static void destroyInstance();
    static std::recursive_mutex& lockInstance();
    // Takes (true) or releases (false) the open-job mutex; a release by a thread that does
    // not hold it is refused with a trace.
    static void lockInstance(bool lock);

    VeltraJob();
    ~VeltraJob() override;

    // A new job file: a byte copy of the job template, rebuilt from the script when needed.
    bool create(const wchar_t* path) override;
    bool initAfterOpen(bool fromOpen) override;
    void releaseRecordDb() override;
    // Brings the TIN files of an older job's DTM folder into the record database.
    void loadSurfaces() override;
    // The history log, made on first request; another one installed replaces it.
    IJobHistory* getJobHistory() override;
    void setJobHistory(IJobHistory* history);
    void closeJobHistory() override;

    int getSerial() const { return m_serial; }
    // The calling thread's storage map of this job, made empty on the thread's first call.
    tls_impl::TlsMap& getThreadMap();
    static int getSerial(const VeltraJob* job) { return job ? job->m_serial : -1; }
    bool isInitialising() const { return m_initialising; }

    // Companion folders and files beside the job file.
    zul_text::CZulString& getJobDataFolder(zul_text::CZulString& out) const;
    zul_text::CZulString& getPhotoFolder(zul_text::CZulString& out) const;
    zul_text::CZulString& getNotesFolder(zul_text::CZulString& out) const;
    zul_text::CZulString& getResultsFolder(zul_text::CZulString& out) const;
    zul_text::CZulString& getHistoryFilePath(zul_text::CZulString& out) const;
    zul_text::CZulString& getVectorBackgroundsFolder(zul_text::CZulString& out) const;
    zul_text::CZulString& getBackupsFolder(zul_text::CZulString& out) const;
    zul_text::CZulString& getDtmFolder(zul_text::CZulString& out) const;
    // The record database: DTM folder + "/" + job stem + ".db".
    zul_text::CZulString& getJobFileName(zul_text::CZulString& out) const;
    zul_text::CZulString& getCompanionFilePath(zul_text::CZulString& out, const wchar_t* folderName) const;
    zul_text::CZulString& getPointCacheFilePath(zul_text::CZulString& out) const;
    zul_text::CZulString& getOldPointCacheFilePath(zul_text::CZulString& out) const;
    // The same names for a job path that is not open.
    static zul_text::CZulString CompanionPathOf(const zul_text::CZulString& jobPath, const wchar_t* folderName);
    static zul_text::CZulString RecordDbPathOf(const zul_text::CZulString& jobPath);

    void onBackupRemoved(const wchar_t* path) override;
    void onBackupCreated(const wchar_t* path) override;

    // The job options of this job, made (and loaded) on first request.
    CDezDbxProperties* getProperties();
    const CDezDbxProperties* getPropertiesConst();
    bool releaseProperties();
    // Recent point names through the options; without an options object a trace and nothing.
    bool addPointName(int pointType, const zul_text::CZulString& name);
    zul_text::CZulString& proposePointName(zul_text::CZulString& out, int pointType, bool& known,
                                           const zul_text::CZulString& proposal);
    // The options as the last initialisation left them; null before the first one.
    const DezJobOptions* getOptionsSnapshot() const { return m_optionsSnapshot.get(); }
    // A changed coordinate-system part of the options is applied to the datasets.
    void onOptionsChanged(int section) override;
    // Renamed datum or projection: the options follow when they name the old one; the
    // stores are reloaded either way.
    void setProjectionName(const zul_text::CZulString& oldName, const zul_text::CZulString& newName);
    void setDatumName(const zul_text::CZulString& oldName, const zul_text::CZulString& newName);
    // True when the ground parameters of the options take their scale from this point.
    bool isCoordSystemPoint(int pointId);
    // False when the job works in a local system that the menu type or a localization
    // does not allow to stand for the ground.
    bool passesLocalGroundTest();
    // A system the options describe that does not belong to the job's list.
    bool makeStandaloneCs(zul::csx::CCsPtr& out, bool ignoreUseGeoid, bool forceGeoid);
    // The raw-data-changed flag of the options; without an options object a trace and false.
    bool isRawDataChanged();
    void markRawDataChanged();
    // Copies the other job's angle-set classes into this one (one transaction; rows whose
    // name this job has already are skipped).
    void copyFrom(VeltraJob& other);
    // The total-station survey status, made on first request.
    CTsSurvStatus* getTsSurvStatus();
    // Drops the survey status and makes it again, loaded when the old one was.
    bool renewTsSurvStatus();

    // ---- Points and stations through the job's shared cursors ----
    // Silent when there is no such point; `id` may be null.
    bool findPointIdByName(const zul_text::CZulString& name, int* id);
    bool getPointName(int id, zul_text::CZulString& out);
    // The stored coordinates, or converted into the grid (WGS84 without a projection),
    // working or ground-or-local system.
    bool getPointCoords(int id, zul::csx::CUserCoords& out);
    bool getPointGridCoords(int id, zul::csx::CUserCoords& out);
    bool getPointWorkingCoords(int id, zul::csx::CUserCoords& out);
    bool getPointGroundCoords(int id, zul::csx::CUserCoords& out);
    bool getStationCoords(int id, zul::csx::CUserCoords& out);
    // Asked before a point record is deleted; a refusal tells the user why.
    bool canDeletePoint(const void* point) override;
    bool canDeletePoint(int pointId);
    bool isLocalisationPoint(int pointId);
    bool isPointFree(int pointId);
    // After-messages of a point loaded by its id; 0 when there is no such point.
    int sendPointMessage(int pointId, TJobMsg& msg);
    void notifyPointAdded(int pointId);
    void notifyPointChanged(int pointId);
    bool notifyPointChangedByName(const zul_text::CZulString& name);

    // ---- Coordinate upkeep of the options ----
    // Recomputes a ground scale factor taken from a reference point and stores it.
    void refreshGroundScaleFactor();
    bool computeGroundScaleFactor(zul::csx::TGroundParams& ground);
    // Ground parameters of another job: a reference point is looked up here by its name.
    bool setGroundParametersFrom(VeltraJob& other, const zul::csx::TGroundParams* ground);
    // Ties the pairs of a localisation to this job's points and fits its parameters again.
    bool resolveLocalisation(zul::csx::CCalibration& localisation);
    bool refreshLocalisation();
    bool copyLocalisationFrom(VeltraJob& other, int idArgument);
    // 0 done, 1 not started, 2 observations not loaded, 3 computation or writing failed.
    int recomputeAll(int first, int second);

    // Stores of the open job.
    CDezDbxStoreHub& getStoreHub();
    // The job's coordinate systems, made on first request; the initialisation loads them.
    CDezDbxDatasets* getDatasets();
    zul::csx::CCs* getCurrentCs();
    // The drawing kind of the current system; 0 without one.
    int getCurrentCsDrawKind() {
        zul::csx::CCs* cs = getCurrentCs();
        return cs ? cs->GetDrawKind() : 0;
    }
    zul::csx::CCs* getWorkingSystem();
    bool areStoresReady() const;
    CLayersBase* getLayers();
    const CLayersBase* getLayersConst();
    CDezDbxLines* getLines();
    Jox::CCodeDefs* getCodeDefs();
    Jox::CAlignements* getRoads();
    const Jox::CAlignements* getRoadsConst() { return getRoads(); }
    // Stores whose subsystems join later: null with a trace until then.
    CDezDbxImaging* getImagingStore();
    CDezDbxPhoto* getPhotoStore();
    // Neither store is ever made until its subsystem exists: nothing to free.
    void releaseImagingStore() {}
    void releasePhotoStore() {}
    // Made and loaded with the job; null while no job is open.
    CDezDbxGnssBSt* getGnssBaseStations() const { return m_gnssBaseStations.get(); }
    // The control-code library; null until the initialisation after open has made it.
    CDezDbxCtrlCode* getCtrlCodes() const { return m_ctrlCodes.get(); }
    bool hasImagingStore() const { return false; }
    bool hasPhotoStore() const { return false; }
    CDbx_SkId_PointSf_rwdc* getPointCursorById();
    CDbx_SkId_StationSf_rwdc* getStationCursorById();
    // The layer of that name; the default layer for a null name.
    TLayerRecord* findLayer(const wchar_t* name);
    TLayerRecord* findLayerOfPoint(int pointId);
    // Message 141: the layer at this display position changed.
    void sendLayerChanged(int position) { endRoadsChange(position); }
    bool roadsReferToPoint(int pointId);
    GisSettingList* getGisSettings();
    void setGisSettings(const GisSettingList& settings);
    // The job's record database (surfaces), opened or created on first request.
    std::shared_ptr<CRecordDbJob> getRecordDb();
    bool openRecordDb();
    // A localization record of the recomputation library, and what it passes on.
    bool applyLocalization(const CLocalization* localization, int argument);
    bool resetLocalization(int first, int second);
    int countPoints();
    int getPointCacheDrawKind();
    // The job's point cache, made on the first request; filled by the layers store.
    std::shared_ptr<Jox::CPointCache> getPointCache();
    void reportMissingBackgroundDrawings();
    bool jobFileExists();
    void markJobFileStale() { m_jobFileStale = true; }
    void unloadStores();
    // Gives the job's definitions back to the library and frees the datasets.
    void releaseDatasets();
    void notifyLineChanged(int lineId);
    void notifyRoadChanged(int roadId);
    VeltraJob& setLineChangeMessages(bool on) {
        m_lineChangeMessages = on;
        return *this;
    }

    // Rebuilds the job after a rolled-back transaction that changed rows. The rollback only
    // marks the job stale; the reload runs once the outermost transaction has ended, when the
    // job is next used, so no store is freed while it is still on the stack.
    void reload();
    // Reloads now, unless the job is initialising or has no point cache in the registry
    // (then nothing was loaded that a changed coordinate system could make stale).
    void reloadIfLoaded();
    void markReloadPending() { m_reloadPending = true; }
    // Takes the resection settings of the older program's settings file into the job
    // options once, and clears the options' take-over flag even when there is no file.
    void importLegacySettings();
    bool isReloadPending() const { return m_reloadPending; }
    bool reloadIfStale();
    int getReloadCount() const { return m_reloadCount; }

    // Observation sessions and equipment. The current-session keys open a session row on
    // first demand; 0 when there is none.
    int getCurrentTsSessionKey();
    int getCurrentGnssSessionKey();
    int getEquipmentKey(const TRawDataEquipment& equipment);
    bool getEquipmentRecord(int key, TRawDataEquipment& out);
    // Hands the instrument (its ObsType the kind: 1 GNSS, 2 total station) to its recorder.
    bool startObsSession(const TRawDataEquipment& equipment);
    void endGnssSession();
    void endTsSession();
    int getGnssSessionId();
    int getTsSessionId();
    // The current session's head; false, with `out` a new head, when there is none.
    bool getGnssSessionRecord(TObsSession& out);
    bool getTsSessionRecord(TObsSession& out);
    // The day's conditions from the job options to both recorders.
    bool writeSessionInfo(bool integrated);
    bool writeTsSessionInfo();
    // The day's conditions, then the GNSS settings of the options' GNSS style with the base
    // (first) or rover receiver section, to the GNSS recorder.
    bool writeGnssSessionInfo(bool firstSection);
    bool getEquipmentName(int key, zul_text::CZulString& out);
    bool refreshEquipment(int key);
    int findOrAddEquipment(const TRawDataEquipment& equipment);
    bool hasRawObservations();
    bool hasShotsToTargetsFrom(int pointId);
    bool isBacksightTarget(int pointId);
    CObsSessionManager* getObsSessionManager() const { return m_obsSessionStore.get(); }

    // The template "initial.ti0" in the program data folder.
    static zul_text::CZulString GetTemplatePath();
    // True when the template is a sound database of the required version; an unsound one is deleted.
    static bool IsTemplateValid(const zul_text::CZulString& path);

private:
    bool ensureJobStyles();
    // Made and loaded by the initialisation, inside its transaction.
    bool loadObsSessions();
    void releaseObsSessions();
    bool loadGnssBaseStations();
    void releaseGnssBaseStations();
    void renameCsName(bool projection, const zul_text::CZulString& oldName, const zul_text::CZulString& newName);

    bool m_initialising = false;
    bool m_reloadTsSurvStatus = false;
    CJobThreadMaps m_threadMaps;
    int m_serial = 0;
    std::unique_ptr<CDezDbxStoreHub> m_storeHub;
    std::unique_ptr<CDezDbxDatasets> m_datasets;
    std::unique_ptr<CDezDbxCtrlCode> m_ctrlCodes;
    std::unique_ptr<TObsEquipmentCache> m_obsSessionList;
    std::unique_ptr<CObsSessionManager> m_obsSessionStore;
    std::unique_ptr<CDezDbxGnssBSt> m_gnssBaseStations;
    std::unique_ptr<IJobHistory> m_history;
    std::unique_ptr<CDbx_SkId_PointSf_rwdc> m_pointCursorById;
    std::unique_ptr<CDbx_SkId_StationSf_rwdc> m_stationCursorById;
    // Owned; freed through releaseProperties, so this header needs no store declarations.
    CDezDbxProperties* m_properties = nullptr;
    std::shared_ptr<DezJobOptions> m_optionsSnapshot;
    int m_transactionListenerId = 0;
    int m_listenerDescriptor = -1;
    bool m_jobFileExists = false;
    bool m_jobFileStale = true;
    bool m_lineChangeMessages = true;
    bool m_reloadPending = false;
    int m_reloadCount = 0;
};

// The open job's surface-to-layer entries and layer states.
int GetSurfaceLayerId(const wchar_t* surfaceName);
bool SetSurfaceLayer(const wchar_t* surfaceName, int layerId);
bool RenameSurfaceLayerEntry(const wchar_t* oldName, const wchar_t* newName);
bool IsLayerStateTwo(int layerId);

// Renames in the open job's datasets and options; always true.
bool RenameProjection(const zul_text::CZulString& oldName, const zul_text::CZulString& newName);
bool RenameDatum(const zul_text::CZulString& oldName, const zul_text::CZulString& newName);

// A backup copy of an open job's database at the target path.
bool makeBackupCopy(VeltraJob* job, const wchar_t* targetPath);
