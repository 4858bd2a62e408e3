// The job options of the open job: the record every screen reads, changed section by
// section under options-change messages (120, the section as argument) and written to the
// job's field store field by field, only what changed. Inside a transaction the write
// waits for the outermost commit; a rollback takes the unwritten changes back.
#pragma once

#include <memory>
#include <vector>

#include "jobstore/core/JobMsgs.h"
#include "jobstore/core/RecentPointNames.h"
#include "jobstore/serializer/DezJobOptions.h"

class VeltraJob;
class IFieldsStore;
namespace SQLite {
class CDbConnection;
}

class CDezDbxProperties : public CJobMsgListener {
public:
    // Option sections as the messages name them.
    enum ESection {
        SecHead = 2,
        SecGnssStyle = 3,
        SecTsStyle = 4,
        SecUnits = 5,
        SecCoordDisplay = 6,
        SecFlags = 7,
        SecMapView = 8,
        SecCoordSystem = 10,
        SecPointNames = 16,
        SecSurveyStatus = 20,
        SecGeoid = 21,
        SecRawData = 40,
        SecLists = 69,
        SecAll = 70,
    };

    explicit CDezDbxProperties(VeltraJob* job);
    ~CDezDbxProperties() override;

    bool load(bool newJob);
    bool initNewJob();
    bool loadFromStore();

    bool saveChanges(bool force);
    bool writeChanges();
    void flushPending();
    bool isPending() const { return m_pending; }
    void onJobClose(TJobMsg* msg) override;
    IFieldsStore* getFieldsStore();
    // Field ids that held bad data at the last load; each was reset to its default alone.
    const std::vector<int>& badFieldsAtLoad() const { return m_badFields; }

    // ---- Reading ----
    const DezJobOptions& getOptions() const { return m_current; }
    const DezJobOptions& getSavedOptions() const { return m_saved; }

    // ---- Setters: false, nothing changed, when a listener refuses the change ----
    bool setOptionsHead(const DezJobOptionsHead& head, bool writeNow);
    bool setVezStylePara(const VezSurveyStylePara& style);
    bool setTsStylePara(const TsSurveyStylePara& style);
    bool setUnits(const IntBlock15& units);
    bool setCoordDisplay(const CoordDisplayOptions& display);
    bool setSection7(const FlagsAndFactorsRecord& flags);
    bool setMapView(const MapViewOptions& view);
    bool setCoordSystem(const DezJobCoordSystem& system, bool force);
    bool setSurveyStatus(const DezJobValues20& status);
    bool setGeoid(const DezJobGeoid& geoid);
    bool setSection69(const DezJobLists& lists);
    // The raw-data-changed flag: set after raw observations changed, cleared by a recomputation.
    bool setSection40(bool changed);
    bool getSection40() const { return m_current.single.b_972; }
    bool setSection70(const DezJobOptions& options, bool force);

    // ---- Recent point names (seven texts of the options) ----
    bool addPointName(int pointType, const zul_text::CZulString& name);
    void getPointName(int pointType, zul_text::CZulString& name, bool& known, const zul_text::CZulString& proposal);
    bool setPointNameTexts(const zul_pointnames::TGroupTexts& texts, bool advance);
    zul_pointnames::TGroupTexts getPointNameTexts() const;

private:
    class CTransactionListener;
    template <class T>
    bool change(int section, T DezJobOptions::*member, const T& value, bool compares, bool force = false);
    void completeHead();
    void rebuildPointNames();
    void checkPointNames(int pointType) const;
    void storeGroupText(int group, const zul_text::CZulString& text);
    void repairDataFiles(DezJobOptions& options);
    void registerListener(bool fromStore);
    void unregisterListener();
    void onRollback(int level);

    int m_listenerId = 0;
    VeltraJob* m_job;
    std::unique_ptr<IFieldsStore> m_store;
    SQLite::CDbConnection* m_storeConnection = nullptr;
    SQLite::CDbConnection* m_listenerConnection = nullptr;
    bool m_pending = false;
    std::shared_ptr<zul_pointnames::CPointNameLists> m_pointNames;
    DezJobOptions m_current;
    DezJobOptions m_saved;
    std::vector<int> m_badFields;
};
