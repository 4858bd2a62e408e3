#include "jobstore/observations/Antennas.h"

#include "ObsSql.h"
#include "antenna/zul_antenna.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"

using zul_job::CDbCondition;
using zul_job::CDbOperand;
using zul_job::CDbTableCursor;
using zul_text::CZulString;
using Row = DezDb_tblAntennaModels_row;

namespace {
constexpr const char* kSource = "DezDbxAntennas";

const zul_job::CDbTableDef& AntennaDef() {
    static const zul_job::CDbTableDef def{L"tblAntennaModels",
                                          {L"keyAntennaModel", L"RinexName", L"ShortDescription", L"Description", L"R",
                                           L"CL1", L"AL1", L"CL2", L"AL2", L"E", L"N", L"SerNum", L"VertOffset"},
                                          true};
    return def;
}

zul_job::CDbConditionPtr NameAndOffset() {
    return std::make_shared<CDbCondition>(CDbCondition::And, CDbOperand::sub(CDbCondition::equals(L"RinexName")),
                                          CDbOperand::sub(CDbCondition::equals(L"VertOffset")));
}

const zul_antenna::IAntennaModel* UnknownModel() {
    return zul_antenna::getAntennaCollection().findByName(zul_antenna::codes::kUnknown);
}
} // namespace

CDezDbxAntennas::~CDezDbxAntennas() {
    m_byKey.reset();
    m_findSerial.reset();
    m_findNoSerial.reset();
}

SQLite::CDbConnection* CDezDbxAntennas::connection() { return zul_obs::JobConnection(m_job, kSource, __LINE__); }

int CDezDbxAntennas::find(const zul_antenna::IAntennaModel* model, const CZulString& serial, double vertOffset) {
    SQLite::CDbConnection* c = connection();
    if (!c || !model) return 0;
    if (!m_findNoSerial) {
        auto noSerial = std::make_shared<CDbCondition>(
            CDbCondition::And, CDbOperand::sub(NameAndOffset()),
            CDbOperand::sub(std::make_shared<CDbCondition>(CDbCondition::IsNull, CDbOperand::column(L"SerNum"))));
        auto withSerial = std::make_shared<CDbCondition>(CDbCondition::And, CDbOperand::sub(NameAndOffset()),
                                                         CDbOperand::sub(CDbCondition::equals(L"SerNum")));
        m_findNoSerial = std::make_unique<CDbTableCursor>(*c, AntennaDef(), noSerial, false, false, -1, 0);
        m_findSerial = std::make_unique<CDbTableCursor>(*c, AntennaDef(), withSerial, false, false, -1, 0);
    }
    const CZulString& name = model->getRinexName();
    CDbTableCursor& query = serial.IsEmpty() ? *m_findNoSerial : *m_findSerial;
    if (query.isOpen()) query.close();
    CDbCondition* where = query.statement().condition();
    bool ok = query.ensurePrepared() && where->bind(0, name) && where->bind(1, vertOffset);
    if (ok && !serial.IsEmpty()) ok = where->bind(2, serial);
    Row row;
    if (!ok || !query.statement().fetchOne(&row)) return 0;
    m_row = row;
    zul_core::nullable<CZulString> stored;
    if (!zul_obs::ReadOpt(m_row, Row::colRinexName, stored) || !stored.HasValue() || !(stored.Value() == name))
        zul_AssertFailed(kSource, __LINE__, (L"found row does not carry the name " + name).c_str());
    int key = 0;
    zul_obs::ReadInt(m_row, Row::colKey, key);
    return key;
}

int CDezDbxAntennas::findOrAdd(const zul_antenna::IAntennaModel* model, const CZulString& serial, double vertOffset) {
    const int found = find(model, serial, vertOffset);
    if (found) return found;
    const int added = add(model, serial, vertOffset);
    if (!added) zul_AssertFailed(kSource, __LINE__, L"antenna model row not added");
    return added;
}

int CDezDbxAntennas::add(const zul_antenna::IAntennaModel* model, const CZulString& serial, double vertOffset) {
    SQLite::CDbConnection* c = connection();
    if (!c || !model) {
        zul_AssertFailed(kSource, __LINE__, L"no model");
        return 0;
    }
    // The highest key is read anew for every add: the job's other antenna stores (GNSS raw,
    // base stations) add rows of their own, and a count kept here would collide with them.
    CDbTableCursor highest(*c, AntennaDef(), nullptr, false, false, 1, 0);
    Row last;
    if (!highest.ensurePrepared()) {
        zul_AssertFailed(kSource, __LINE__, L"highest key cannot be read");
        return 0;
    }
    int highestKey = 0;
    if (highest.statement().fetchOne(&last) && !zul_obs::ReadInt(last, Row::colKey, highestKey)) {
        zul_AssertFailed(kSource, __LINE__, L"highest key cannot be read");
        return 0;
    }
    const int key = highestKey + 1;
    const zul_antenna::TAntennaGeometry& g = model->getGeometry();
    const CZulString& name = model->getRinexName();
    const bool fits = !name.IsEmpty() && Utf16Length(name) <= 50 && Utf16Length(model->getShortDescription()) <= 50 &&
                      Utf16Length(model->getDescription()) <= 255 && g.radius >= 0.0 && Utf16Length(serial) <= 128;
    if (!fits) {
        zul_AssertFailed(kSource, __LINE__, (L"antenna model row refused: " + name).c_str());
        return 0;
    }
    Row row;
    row[Row::colKey].setInt(key);
    row[Row::colRinexName].setString(name);
    row[Row::colShort].setString(model->getShortDescription());
    row[Row::colDescription].setString(model->getDescription());
    row[Row::colR].setDouble(g.radius);
    row[Row::colCL1].setDouble(g.cL1);
    row[Row::colAL1].setDouble(g.aL1);
    row[Row::colCL2].setDouble(g.cL2);
    row[Row::colAL2].setDouble(g.aL2);
    row[Row::colE].setDouble(g.east);
    row[Row::colN].setDouble(g.north);
    if (serial.IsEmpty()) row[Row::colSerNum].setNull();
    else row[Row::colSerNum].setString(serial);
    row[Row::colVertOffset].setDouble(vertOffset);
    if (!zul_job::MakeInsertQuery(*c, AntennaDef())->insertRow(row, nullptr)) {
        zul_AssertFailed(kSource, __LINE__, (L"antenna model row not written: " + c->getLastError()).c_str());
        return 0;
    }
    m_highestKey = key;
    return key;
}

const zul_antenna::IAntennaModel* CDezDbxAntennas::getModel(int key, CZulString& serial, double& vertOffset) {
    SQLite::CDbConnection* c = connection();
    bool ok = c != nullptr;
    if (ok && !m_byKey)
        m_byKey = std::make_unique<CDbTableCursor>(*c, AntennaDef(), CDbCondition::equals(L"keyAntennaModel"));
    Row row;
    ok = ok && zul_obs::FetchById(*m_byKey, key, row);
    if (ok) m_row = row;
    zul_core::nullable<CZulString> name, serialRead;
    ok = ok && zul_obs::ReadOpt(m_row, Row::colRinexName, name) && name.HasValue();
    serial.Empty();
    if (ok && zul_obs::ReadOpt(m_row, Row::colSerNum, serialRead) && serialRead.HasValue()) serial = serialRead.Value();
    vertOffset = 0.0;
    ok = ok && zul_obs::ReadDouble(m_row, Row::colVertOffset, vertOffset);
    const zul_antenna::IAntennaModel* model =
        ok ? zul_antenna::getAntennaCollection().findByName(name.Value().c_str()) : nullptr;
    if (!model) {
        CZulString what;
        what.Format(L"antenna model row %d has no catalogue model", key);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return UnknownModel();
    }
    return model;
}

bool CDezDbxAntennas::findRow(int key, CZulString& serial, double& vertOffset) {
    SQLite::CDbConnection* c = connection();
    if (!c) return false;
    if (!m_byKey) m_byKey = std::make_unique<CDbTableCursor>(*c, AntennaDef(), CDbCondition::equals(L"keyAntennaModel"));
    Row row;
    zul_core::nullable<CZulString> serialRead;
    double offset = 0.0;
    if (!zul_obs::FetchById(*m_byKey, key, row) || !zul_obs::ReadOpt(row, Row::colSerNum, serialRead) ||
        !zul_obs::ReadDouble(row, Row::colVertOffset, offset))
        return false;
    serial = serialRead.ValueOr(CZulString());
    vertOffset = offset;
    return true;
}
