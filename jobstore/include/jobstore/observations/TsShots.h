// Total-station shots (tblTsShots) and their residuals (tblTsShotResiduals): the shot flags,
// the shot record with its insert, update and derived values, and the residual store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "jobstore/core/PolarObservation.h"
#include "jobstore/observations/RawMeas.h"

class VeltraJob;

// The 64-bit shot flags: aFlag the low word, aFlag2 the high one.
struct TTsShotFlags {
    uint32_t aFlag = 0;
    uint32_t aFlag2 = 0;

    static int Signed4(uint32_t word, int shift) {
        const int v = static_cast<int>((word >> shift) & 0xF);
        return v >= 8 ? v - 16 : v;
    }
    int role() const { return Signed4(aFlag, 0); }
    int content() const { return Signed4(aFlag, 4); }
    unsigned contentUnsigned() const { return (aFlag >> 4) & 0xF; }
    unsigned circle() const { return (aFlag >> 8) & 0xF; }
    int method() const { return Signed4(aFlag, 12); }
    bool bit(int n) const { return (aFlag >> n) & 1u; }
};

constexpr int kTsFlagReferenceLine = 16;
constexpr int kTsFlagCurvatureRefraction = 23;
constexpr int kTsFlagRefraction02 = 24;
constexpr int kTsFlagMark = 30;

bool tsShotHasAngles(const TTsShotFlags& flags);
bool tsShotHasDistance(const TTsShotFlags& flags);
// 0.2 for index 0, 0.14 for 1; -1000.0 traced otherwise.
double GetRefractionCoefficient(int index);
// The controller's clock as seconds since 1970.
double GetCurrentTimeSeconds();

// The prism record of a shot.
struct CPrismInfo {
    int Offset10 = 0;
    zul_text::CZulString name;
    bool flag1 = false;
    bool flag2 = false;
    double PrismToARP = 0.0;
    bool isNameEmpty() const;
};
// The key of the prism row with the record's name and values; 0 when it cannot be had.
int FindOrAddPrismInfo(const CPrismInfo* prism, VeltraJob* job);

class DezDb_tblTsShots_row : public zul_obs::CDezDbRow<16> {
public:
    enum {
        colKey, colOccupation, colTargetStation, colHAngle, colVAngle, colSDistance, colTargetHeight, colFlag,
        colFlag2, colRawMeas, colPrismMode, colEdmMode, colPrismInfo, colTiltCorrection, colBC, colBCSelection
    };
    int getKeyTsShot() const;
};

class DezDb_tblTsShotResiduals_row : public zul_obs::CDezDbRow<4> {};

struct TTsShotResiduals {
    double ha = 0.0;
    double va = 0.0;
    double sd = 0.0;
};

// The values of one new shot, in the order the occupation store hands them on.
struct TTsShotValues {
    int targetStation = 0;
    double h = 0.0;
    double v = 0.0;
    double d = 0.0;
    double targetHeight = 0.0;
    const CPrismInfo* prism = nullptr;
    int prismMode = 0;
    int edmMode = 0;
    int bcSelection = 0;
    bool hasTilt = false;
    bool tilt = false;
    double extra1 = 0.0; // carried by the callers, stored nowhere
    double extra2 = 0.0;
    double depth = 0.0;
    bool hasDepth = false;
    uint32_t aFlag = 0;
    uint32_t aFlag2 = 0;
    double time = 0.0;
    int kind = ERawMeasShotTsSideShot;
    zul_core::nullable<double> bc;
    int* outHubKey = nullptr;
    const int* session = nullptr;
};

const zul_job::CDbTableDef& TsShotsTableDef();

class CDbxTsShots_rw {
public:
    explicit CDbxTsShots_rw(VeltraJob* job) : m_job(job) {}
    ~CDbxTsShots_rw();
    CDbxTsShots_rw(const CDbxTsShots_rw&) = delete;
    CDbxTsShots_rw& operator=(const CDbxTsShots_rw&) = delete;

    bool SeekByRawKey(int hubKey);
    bool Insert(int occupationKey, const TTsShotValues& values);
    bool Update();

    int GetKey() const;
    int GetOccupationKey() const;
    int GetRawMeasKey() const;
    int GetTargetStationKey() const;
    double GetHAngle() const;
    double GetVAngle() const;
    double GetSDistance() const;
    double GetTargetHeight() const;
    TTsShotFlags GetFlags() const;
    zul_core::nullable<int> GetPrismMode() const;
    zul_core::nullable<double> GetBC() const;
    void SetFlags(const TTsShotFlags& flags);
    void Mark();
    // (along, offset, height difference) into columns 4, 5 and 3; refused on a plain shot.
    bool SetMeasuredValues(double a, double b, double c);
    // Also carried to the paired GNSS observation of the same point, when there is one.
    void SetTargetHeight(double height);
    // True when the target station has a GNSS companion: the next station, without a name,
    // on the same point.
    bool IsPairedWithGnss();
    bool CopyTargetHeightToGnss();
    double GetRawMeasTime();
    bool GetRawMeasDepth(double& depth);
    void MakeObservation(TPolarObservation& out, bool correct, bool scale);

    DezDb_tblTsShots_row& row() { return m_row; }

private:
    double plain(int column) const;
    bool loadHub(DezDb_tblCrdRawMeas_row& hub);

    VeltraJob* m_job;
    DezDb_tblTsShots_row m_row;
    std::unique_ptr<zul_job::CDbTableCursor> m_hubSelect;
    std::unique_ptr<zul_job::CDbTextQuery> m_update;
    std::unique_ptr<zul_job::CDbQuery> m_hubInsert;
    std::unique_ptr<zul_job::CDbQuery> m_insert;
    std::unique_ptr<zul_job::CDbTableCursor> m_byHubKey;
};

// The first shot (lowest key) at a target station.
class CDbx_SkTarget_TsShots_r {
public:
    explicit CDbx_SkTarget_TsShots_r(VeltraJob* job) : m_job(job) {}
    bool Seek(int stationKey);
    const DezDb_tblTsShots_row& row() const { return m_row; }

private:
    VeltraJob* m_job;
    DezDb_tblTsShots_row m_row;
    std::unique_ptr<zul_job::CDbTableCursor> m_select;
};

// A forward cursor over shots that loads the current one into its row.
class CDbxTsShotCursor : public zul_job::CDbCursor {
public:
    explicit CDbxTsShotCursor(VeltraJob* job) : m_job(job) {}
    bool loadRow() override;
    VeltraJob* job() const { return m_job; }
    const DezDb_tblTsShots_row& row() const { return m_row; }

protected:
    // Makes the select on first use (the order of the first call stays) and runs it, for
    // the id when one is given.
    bool run(const zul_job::CDbConditionPtr& condition, bool ascending, const int* id);

    VeltraJob* m_job;
    DezDb_tblTsShots_row m_row;
};

// All shots of the job in key order (descending when asked).
class CDbx_Itr_TsShots_r : public CDbxTsShotCursor {
public:
    using CDbxTsShotCursor::CDbxTsShotCursor;
    bool Open(bool ascending) { return run(nullptr, ascending, nullptr); }
};

// Calls the visitor for each shot from the cursor's current one until it answers false.
// False (traced) when the cursor is not open.
bool ForEachShot(CDbxTsShotCursor& cursor,
                 const std::function<bool(VeltraJob* job, const DezDb_tblTsShots_row& row)>& visitor);

// The shots of one occupation in key order.
class CDbx_Itr_TsShotsByOcc_r : public CDbxTsShotCursor {
public:
    using CDbxTsShotCursor::CDbxTsShotCursor;
    bool Open(int occupationKey);
};

class CDbxTsShotResiduals_rw {
public:
    explicit CDbxTsShotResiduals_rw(VeltraJob* job) : m_job(job) {}
    bool Seek(int shotKey);
    bool Get(TTsShotResiduals& out) const;
    bool Insert(int shotKey, const TTsShotResiduals& residuals);
    bool Update(const TTsShotResiduals& residuals);

private:
    DezDb_tblTsShotResiduals_row m_row;
    VeltraJob* m_job;
    std::unique_ptr<zul_job::CDbTextQuery> m_update;
    std::unique_ptr<zul_job::CDbTableCursor> m_select;
    std::unique_ptr<zul_job::CDbQuery> m_insert;
};
