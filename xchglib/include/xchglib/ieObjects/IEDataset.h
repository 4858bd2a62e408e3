// One named set of exchange data: its ordered objects and its named point lists.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEAlignment.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"
#include "xchglib/ieObjects/IEDatasetExtents.h"
#include "xchglib/ieObjects/IEName.h"
#include "xchglib/ieObjects/IEObject.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IEOrientationJob.h"
#include "xchglib/ieObjects/IEParcel.h"
#include "xchglib/ieObjects/IERawData.h"
#include "xchglib/ieObjects/IEReports.h"
#include "xchglib/ieObjects/IERoad.h"
#include "xchglib/ieObjects/IEScanningSession.h"
#include "xchglib/ieObjects/IESurface.h"

class CIECode;
class CIEJobHistory;
class CIELayer;

// Objects grouped under a code-string name; the objects belong to the dataset.
using TIEObjectPtrList = std::vector<CIEObject*>;

class CIEDataset : public IIEName {
public:
    using CodeStringMap = std::map<CZulString, std::unique_ptr<TIEObjectPtrList>, IENameLess>;
    // Position of a walk over the code strings.
    using CodeStringPos = CodeStringMap::const_iterator;

    // The list reserves room for 1024 objects, more when initialObjectCount asks for it;
    // withNameIndex speeds up FindObject for a dataset looked up by name a lot.
    explicit CIEDataset(const CZulString& name, int initialObjectCount = 0, bool withNameIndex = false);
    CIEDataset(const CIEDataset&) = delete;
    CIEDataset& operator=(const CIEDataset&) = delete;
    ~CIEDataset() override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    TIEJobEnvironment* GetJobEnvironment() const { return m_jobEnvironment.get(); }

    // Takes the object over; null is ignored.
    void AddObject(CIEObject* object);
    // kind -1: all; 0..7 that kind; 8 surfaces, 9 alignments, 10 parcels; point-like
    // 0..3, line-like 4, 6, 7. State 2 counts every state, any other only objects in
    // that state (surfaces, alignments and parcels are counted whatever their state).
    int GetObjectCount(int kind = -1, int state = 2, bool pointLike = false, bool lineLike = false) const;
    CIEObject* GetObject(int index) const;
    // Kind -1 matches every kind; the name index (when there is one) does not look at kinds.
    CIEObject* FindObject(const CZulString& name, int kind) const;
    // Hands the object back to the caller without deleting it.
    bool RemoveObject(int index);

    // Takes the list over unless one of that name is held (then the caller keeps it).
    bool AddObjectList(CIEObjectList* list);
    int GetObjectListCount() const { return static_cast<int>(m_objectLists.size()); }
    CIEObjectList* GetObjectList(int index) const;
    CIEObjectList* FindObjectList(const CZulString& name) const;

    TIEObjectPtrList* FindCodeString(const CZulString& name) const;
    // Takes the list over under the name; null is ignored. A list held before under the
    // name is deleted (the same list changes nothing).
    void SetCodeString(const CZulString& name, TIEObjectPtrList* list);
    CodeStringPos GetFirstCodeString() const { return m_codeStrings.begin(); }
    // The list at pos and its name, then pos moves on; null at the end of the walk.
    TIEObjectPtrList* GetNextCodeString(CodeStringPos& pos, CZulString& name) const;

    bool HasCodedObjects() const { return m_hasCodedObjects; }
    bool HasUncodedObjects() const { return m_hasUncodedObjects; }

    // Created empty on the first call.
    CIEDatasetExtents* GetExtents();
    // Takes the extents over and deletes the ones held before; the same ones change nothing.
    void SetExtents(CIEDatasetExtents* extents);
    void ExtendExtents(const CIEPosition3D& position);

    // Some object carries a code of the definition's name (string ids not tried).
    bool UsesCode(const CIECode* definition) const;
    // Clones every object carrying the code into the target, each with that code alone;
    // returns this dataset's object total.
    int CopyObjectsWithCode(CIEDataset* target, const CZulString& codeName) const;

    // The lists of the other records; add takes the record over (null is ignored),
    // get gives null outside the list.
    void AddHorizontalAlignment(CIEHorizontalAlignment* feature);
    int GetHorizontalAlignmentCount() const { return static_cast<int>(m_planFeatures.size()); }
    CIEHorizontalAlignment* GetHorizontalAlignment(int index) const;
    void AddSurface(CIESurface* surface);
    int GetSurfaceCount() const { return static_cast<int>(m_surfaces.size()); }
    CIESurface* GetSurface(int index) const;
    void AddAlignment(CIEAlignment* alignment);
    // State 2 counts every alignment.
    int GetAlignmentCount(int state = 2) const;
    CIEAlignment* GetAlignment(int index) const;
    CIEAlignment* FindAlignment(const CZulString& name) const;
    // The first alignment whose part of that kind has the name.
    CIEAlignment* FindAlignmentByPart(const CZulString& name, int kind) const;
    void AddParcel(CIEParcel* parcel);
    int GetParcelCount() const { return static_cast<int>(m_parcels.size()); }
    CIEParcel* GetParcel(int index) const;
    // The first parcel whose boundary has the name.
    CIEParcel* FindParcel(const CZulString& name) const;
    void AddSurveyCrossSectionPoint(CIESurveyCrossSectionPoint* point);
    int GetSurveyCrossSectionPointCount() const { return static_cast<int>(m_surveyPoints.size()); }
    CIESurveyCrossSectionPoint* GetSurveyCrossSectionPoint(int index) const;
    void AddFindChainageReport(CIEFindChainageReport* report);
    int GetFindChainageReportCount() const { return static_cast<int>(m_findChainageReports.size()); }
    CIEFindChainageReport* GetFindChainageReport(int index) const;
    void AddScanningSession(CIEScanningSession* session);
    int GetScanningSessionCount() const { return static_cast<int>(m_scanningSessions.size()); }
    CIEScanningSession* GetScanningSession(int index) const;
    void AddOrientationJob(CIEOrientationJob* job);
    int GetOrientationJobCount() const { return static_cast<int>(m_orientationJobs.size()); }
    CIEOrientationJob* GetOrientationJob(int index) const;
    void AddStakeoutReport(CIEStakeoutReport* report);
    int GetStakeoutReportCount() const { return static_cast<int>(m_stakeoutReports.size()); }
    // Past the list also a failed check.
    CIEStakeoutReport* GetStakeoutReport(int index) const;
    void AddFieldReport(CIEFieldReport* report);
    int GetFieldReportCount() const { return static_cast<int>(m_fieldReports.size()); }
    // Past the list also a failed check.
    CIEFieldReport* GetFieldReport(int index) const;

    CIERawData* GetRawData() const { return m_rawData.get(); }
    // Takes the block over and deletes the one held before (null allowed).
    void SetRawData(CIERawData* rawData);
    // The block is made when missing; the equipment held under the key.
    const zul_ie::TRawDataEquipment* AddRawEquipment(int key, const zul_ie::TRawDataEquipment& equipment);
    const zul_ie::TRawDataEquipment* FindRawEquipment(int key) const;
    CIEJobHistory* GetJobHistory() const { return m_jobHistory.get(); }
    // Takes the history over and deletes the one held before.
    void SetJobHistory(CIEJobHistory* history);

    // The first total-station or GNSS record of the name; null when none, and also a
    // failed check when there is no raw data.
    IIERawDataInterface* FindRawRecord(const CZulString& name) const;
    // The next observed point after the record of the name (from the first record with an
    // empty name), searched from startIndex; false without raw data.
    bool GetNextObservedPointName(const CZulString& name, int startIndex, CZulString* nextName) const;
    // Appends the design points between the point of the name and the next observed one.
    void GetDesignPointsBetweenObservations(const CZulString& name, int startIndex,
                                            std::vector<CIEObject*>& result) const;

    // Replaces every multi-station point by one point per position, appended at the end;
    // returns the object total after it.
    int ExplodeMultiStationPoints();
    // The largest name, read as a 32-bit number, of the objects of the kinds in the mask
    // (low word kinds 0..31, high word 32..63); never below 0. Names that are no such
    // number raise *nonNumericCount.
    int GetLargestNumericName(unsigned kindMaskLow, unsigned kindMaskHigh, int* nonNumericCount) const;
    // What the job records of one layer (null: no layer) need. Out counters are added to.
    int GetLayerObjectCount(const CIELayer* layer, int kind) const;
    int GetLayerArcCount(const CIELayer* layer, int* arcObjects) const;
    int GetLayerSegmentCount(const CIELayer* layer, int* arcSegments, int kind) const;

    // Hands every point list over to the target (which takes those whose names it lacks;
    // the others are deleted).
    void MoveObjectListsTo(CIEDataset& target);

private:
    CZulString m_name;
    std::unique_ptr<CIEDatasetExtents> m_extents;
    std::unique_ptr<TIEJobEnvironment> m_jobEnvironment;
    std::vector<std::unique_ptr<CIEObject>> m_objects;
    std::vector<std::unique_ptr<CIEHorizontalAlignment>> m_planFeatures;
    std::vector<std::unique_ptr<CIESurface>> m_surfaces;
    std::vector<std::unique_ptr<CIEAlignment>> m_alignments;
    std::vector<std::unique_ptr<CIEParcel>> m_parcels;
    std::vector<std::unique_ptr<CIEObjectList>> m_objectLists;
    std::vector<std::unique_ptr<CIESurveyCrossSectionPoint>> m_surveyPoints;
    std::unique_ptr<CIERawData> m_rawData;
    std::vector<std::unique_ptr<CIEFindChainageReport>> m_findChainageReports;
    CodeStringMap m_codeStrings;
    std::vector<std::unique_ptr<CIEScanningSession>> m_scanningSessions;
    std::unique_ptr<CIEJobHistory> m_jobHistory;
    std::vector<std::unique_ptr<CIEOrientationJob>> m_orientationJobs;
    std::vector<std::unique_ptr<CIEStakeoutReport>> m_stakeoutReports;
    std::vector<std::unique_ptr<CIEFieldReport>> m_fieldReports;
    bool m_hasCodedObjects = false;
    bool m_hasUncodedObjects = false;
    std::unique_ptr<std::unordered_map<CZulString, CIEObject*>> m_nameIndex;
};
