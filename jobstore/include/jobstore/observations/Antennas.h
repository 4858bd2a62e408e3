// Antenna models of a job: one tblAntennaModels row per antenna model, serial number and
// vertical offset, with a copy of the model's names and geometry.
#pragma once

#include <memory>

#include "jobstore/core/DbBase.h"
#include "jobstore/observations/ObsRow.h"

class VeltraJob;
namespace zul_antenna {
class IAntennaModel;
}

// keyAntennaModel, RinexName, ShortDescription, Description, R, CL1, AL1, CL2, AL2, E, N,
// SerNum, VertOffset.
class DezDb_tblAntennaModels_row : public zul_obs::CDezDbRow<13> {
public:
    enum {
        colKey,
        colRinexName,
        colShort,
        colDescription,
        colR,
        colCL1,
        colAL1,
        colCL2,
        colAL2,
        colE,
        colN,
        colSerNum,
        colVertOffset
    };
};

class CDezDbxAntennas {
public:
    explicit CDezDbxAntennas(VeltraJob* job) : m_job(job) {}
    virtual ~CDezDbxAntennas();
    CDezDbxAntennas(const CDezDbxAntennas&) = delete;
    CDezDbxAntennas& operator=(const CDezDbxAntennas&) = delete;

    // The newest row of the combination, or a new one; 0 (traced) when adding failed.
    int findOrAdd(const zul_antenna::IAntennaModel* model, const zul_text::CZulString& serial, double vertOffset);
    int find(const zul_antenna::IAntennaModel* model, const zul_text::CZulString& serial, double vertOffset);
    int add(const zul_antenna::IAntennaModel* model, const zul_text::CZulString& serial, double vertOffset);
    // The catalogue model of a row, its serial number and offset; the "UNKNOWN" model when
    // the row or the model cannot be found.
    const zul_antenna::IAntennaModel* getModel(int key, zul_text::CZulString& serial, double& vertOffset);
    // The serial number and offset of a row; false, untraced, when the key has no row.
    bool findRow(int key, zul_text::CZulString& serial, double& vertOffset);

private:
    SQLite::CDbConnection* connection();

    std::unique_ptr<zul_job::CDbTableCursor> m_findNoSerial;
    std::unique_ptr<zul_job::CDbTableCursor> m_findSerial;
    std::unique_ptr<zul_job::CDbTableCursor> m_byKey;
    DezDb_tblAntennaModels_row m_row;
    int m_highestKey = 0;
    VeltraJob* m_job;
};
