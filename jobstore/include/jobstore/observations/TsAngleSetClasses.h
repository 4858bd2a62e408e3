// Angle-set classes (tblTsAngleSetClasses): the class record, the store that finds, saves and
// deletes classes, the cursor over all classes, and the filling of an empty table from the
// predefined classes file.
#pragma once

#include <memory>

#include "jobstore/core/AngleSetClasses.h"
#include "jobstore/observations/ObsRow.h"

class VeltraJob;

struct DezDb_tblTsAngleSetClasses_row {
    int key = 0; // 0: not stored yet
    zul_text::CZulString Name;
    bool EnableEdit = false;
    double HAngleCount = 0.0;
    double VAngleCount = 0.0;
    double DistanceCount = 0.0;
    zul_core::nullable<double> ReadingDistanceCount;
    zul_core::nullable<double> HAngleTolerance;
    zul_core::nullable<double> DoubleHAngleTolerance;
    zul_core::nullable<double> HAngleSetsTolerance;
    zul_core::nullable<double> VAngleCorrection;
    zul_core::nullable<double> DistanceSetsTolerance;
    zul_core::nullable<double> DistanceEachSetsTolerance;

    // From the thirteen values of a row; false when the key or a count cannot be read.
    bool load(const DbCommonTypes::CFieldValues& row);
    // Columns 1 to 12 into `row`; EnableEdit only when `withEnableEdit`.
    void store(DbCommonTypes::CFieldValues& row, bool withEnableEdit) const;
};

class CDbxTsAngleSetClasses_rwdc {
public:
    explicit CDbxTsAngleSetClasses_rwdc(VeltraJob* job);
    bool FindByKey(int key, DezDb_tblTsAngleSetClasses_row* out);
    bool FindByName(const zul_text::CZulString& name, DezDb_tblTsAngleSetClasses_row* out);
    // Insert (key 0): the new key. Update: the key when a row changed. 0 otherwise.
    int Save(const DezDb_tblTsAngleSetClasses_row& record);
    bool Delete(int key);

private:
    struct Statements;
    bool find(zul_job::CDbSelectItr& select, const std::function<bool()>& bind, DezDb_tblTsAngleSetClasses_row* out);

    VeltraJob* m_job;
    std::shared_ptr<Statements> m_statements;
};

class CDbxTsAngleSetClasses_r : public zul_job::CDbCursor {
public:
    explicit CDbxTsAngleSetClasses_r(VeltraJob* job);
    bool IsEof() const { return !m_query || isEof(); }
    bool ReadCurrent(DezDb_tblTsAngleSetClasses_row& out);
};

// Fills an empty class table from the predefined classes file (the install data folder's
// unless `file` is given). True when the table had classes or every file class was saved.
bool EnsureDefaultAngleSetClasses(VeltraJob* job, const zul_text::CZulString* file = nullptr);
