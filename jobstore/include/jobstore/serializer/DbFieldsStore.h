// The field store of the job options: one row of tblJobPrimOpts (FieldId, FieldType,
// binaryValue) per field, on the job's database connection.
#pragma once

#include <memory>

#include "jobstore/serializer/ConnectionFieldsStore.h"

class DbFieldsStore : public CConnectionFieldsStore {
public:
    // The connection must outlive the store. Statements are prepared on first use.
    explicit DbFieldsStore(SQLite::CDbConnection& connection);
    ~DbFieldsStore() override;

    bool hasField(int id) override;
    bool putRaw(int id, int type, const void* data, int size) override;
    bool getRaw(int id, int& type, std::vector<uint8_t>& bytes) override;

private:
    struct Statements;
    Statements* statements();
    // Runs the select for the id; the cursor stays open on the row when `found`.
    bool selectRow(int id, bool& found);
    // Reads the type and bytes of the selected row and closes the cursor.
    bool readSelectedRow(int& type, const void*& data, int& size);

    std::unique_ptr<Statements> m_statements;
};
