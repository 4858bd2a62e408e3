// Table-level access: a random-access cursor over a table's rows, one editable row
// with its insert, update and delete statements, and a keyed row seeker.
//
// Table, field, where and order texts are the program's own SQL, used as they are;
// values always go in as bound parameters.
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "sqlcore/db_base/DbCommonTypes.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"

namespace SQLite {

// Implemented by callers to describe a table.
class ITableInfo {
public:
    virtual ~ITableInfo() = default;
    virtual zul_text::CZulString getTableName() const = 0;
    virtual int getNumOfFields() const = 0;
    virtual zul_text::CZulString getFieldName(int field) const = 0;
    virtual bool isUpdateField(int field) const = 0;
    virtual bool isInsertField(int field) const = 0;
    virtual void getDefaultValue(int field, DbCommonTypes::CFieldValue& out) const = 0;
    // The field that holds the row id; -1 when none.
    virtual int getRowIdFieldIndex() const = 0;
};

struct TTableInfo {
    explicit TTableInfo(const ITableInfo& info);

    zul_text::CZulString tableName;
    int numOfFields = 0;
    int numOfUpdateFields = 0;
    int numOfInsertFields = 0;
    zul_text::CZulString allFields;    // joined by ", "
    zul_text::CZulString updateFields; // joined by ", "
    zul_text::CZulString insertFields; // joined by ", "
    int rowIdFieldIndex = -1;
    DbCommonTypes::CFieldValues defaultValues;
    std::vector<int> updatePositions; // per field: its place among the update fields, or -1
    std::vector<int> insertPositions; // per field: its place among the insert fields, or -1
};

// "DELETE FROM t WHERE ROWID = ?"
class CTableRowDelete {
public:
    CTableRowDelete(CDbConnection& connection, const zul_text::CZulString& table);
    bool execute(int rowId);
    const zul_text::CZulString& sql() const { return m_sql; }
private:
    CDbConnection* m_connection;
    zul_text::CZulString m_sql;
};

// "INSERT INTO t(a, b) VALUES (?, ?)"
class CTableRowInsert {
public:
    CTableRowInsert(CDbConnection& connection, const zul_text::CZulString& table, const zul_text::CZulString& fields);
    // The new row id; 0 on failure.
    int execute(const DbCommonTypes::CFieldValues& values);
    const zul_text::CZulString& sql() const { return m_sql; }
private:
    CDbConnection* m_connection;
    zul_text::CZulString m_sql;
};

// "UPDATE t SET a = ?, b = ? WHERE ROWID = ?"; empty without fields.
class CTableRowUpdate {
public:
    CTableRowUpdate(CDbConnection& connection, const zul_text::CZulString& table, const zul_text::CZulString& fields);
    bool execute(const DbCommonTypes::CFieldValues& values, int rowId);
    const zul_text::CZulString& sql() const { return m_sql; }
private:
    CDbConnection* m_connection;
    zul_text::CZulString m_sql;
};

// Reads one row by its ROWID.
class CTableRowReader {
public:
    CTableRowReader(CDbConnection& connection, const zul_text::CZulString& table, const zul_text::CZulString& fields);
    // False when the row is not there or cannot be read.
    bool load(int rowId, DbCommonTypes::CFieldValues& values);
private:
    std::unique_ptr<CSqlSelectFoItr> m_select;
};

class CTableRndItr {
public:
    CTableRndItr(CDbConnection& connection, const zul_text::CZulString& table, const zul_text::CZulString& fields,
                 const zul_text::CZulString& order, const zul_text::CZulString& where);
    CTableRndItr(CDbConnection& connection, const TTableInfo& info, const zul_text::CZulString& order,
                 const zul_text::CZulString& where);
    virtual ~CTableRndItr();
    CTableRndItr(const CTableRndItr&) = delete;
    CTableRndItr& operator=(const CTableRndItr&) = delete;
    // Called after each positioning call.
    virtual void onCurRowChanged() {}

    bool open();
    void close();
    bool moveTo(int index);
    bool moveToLast();
    bool moveToPrev();
    int getRecordCount();
    bool findFirst(int column, const zul_text::CZulString& text, bool exact);
    bool findNext(int column, const zul_text::CZulString& text, bool exact);
    bool findFirst(int column, int value);
    bool findNext(int column, int value);
    // Loads the current row when needed; read its values only after this returned true.
    bool doCheckAndRefreshCurRow() const;
    // size: the capacity on entry, the byte count on success.
    bool getFieldValueAsByteArray(unsigned char* buffer, int& size, int column, bool* isNull);

    int getPosition() const { return m_position; }
    const DbCommonTypes::CFieldValues& getCurRowValues() const { return m_values; }

private:
    template <class Match>
    bool scanFrom(int column, Match match);
    bool validPosition() const { return m_position >= 0 && m_position < static_cast<int>(m_rowIds.size()); }
    void doRememberCurFoItrRowId();
    bool doRememverNextFoItrRowId();
    void report(int line) const;

    CDbConnection* m_connection;
    std::unique_ptr<CTableRowIdsFoItr> m_ids;
    mutable CTableRowReader m_reader;
    mutable int m_loadedRowId = 0;
    mutable DbCommonTypes::CFieldValues m_values;
    std::vector<int> m_rowIds;
    int m_position = -1;
};

// One editable row. Only a transaction the row began itself is committed or rolled back by it.
class CTableRow {
public:
    CTableRow(CDbConnection& connection, const TTableInfo& info);
    bool beforeInsertRow();
    bool beforeUpdateRow();
    bool commitUpdateRow();
    bool cancelUpdateRow();
    bool deleteThisRow();

    // Loads the row with that id into the values and makes it current.
    bool loadRow(int rowId);
    int getCurRowId() const { return m_rowId; }
    void forgetCurRow() { m_rowId = 0; }
    DbCommonTypes::CFieldValues& values() { return m_values; }
    const DbCommonTypes::CFieldValues& values() const { return m_values; }
    bool isInserting() const { return m_inserting; }
    bool isUpdating() const { return m_updating; }

private:
    void report(int line) const;
    // Ends the row's own transaction, if it began one.
    bool endOwnTransaction(bool commit);

    CDbConnection* m_connection;
    CTableRowReader m_reader;
    int m_rowId = 0;
    DbCommonTypes::CFieldValues m_values;
    TTableInfo m_info;
    CTableRowDelete m_delete;
    CTableRowUpdate m_update;
    CTableRowInsert m_insert;
    bool m_updating = false;
    bool m_inserting = false;
    bool m_ownTransaction = false;
};

// Row ids of the rows whose key fields equal the given keys.
class CTableRowIdsSeekerAndFoItr : public CTableRowIdsFoItr {
public:
    CTableRowIdsSeekerAndFoItr(CDbConnection& connection, const zul_text::CZulString& table,
                               const zul_text::CZulString& where, const zul_text::CZulString& order, int numKeyFields);
    // Key i is bound to key parameter i; a missing key binds an empty text.
    void setKeys(const DbCommonTypes::CFieldValues& keys) { m_keys = keys; }
    // Runs the query from its first row; true when a row is current.
    bool moveToFirst();
    int numKeyFields() const { return m_numKeyFields; }
private:
    int m_numKeyFields;
    DbCommonTypes::CFieldValues m_keys;
};

class CTableRowSeeker {
public:
    // keyFields: "a, b"; condition: extra where text or empty. A fixed seeker does not move.
    CTableRowSeeker(CDbConnection& connection, const ITableInfo& info, const zul_text::CZulString& keyFields,
                    bool fixed, const zul_text::CZulString& condition);
    virtual ~CTableRowSeeker() = default;
    virtual void refreshCurRow();

    // The key values the seeker looks for, one per key field.
    void setKeys(const DbCommonTypes::CFieldValues& keys) { m_cursor.setKeys(keys); }
    // findFirst starts at the first row of the keys; findNext goes on after the current row.
    bool findFirst(int column, const zul_text::CZulString& text, bool exact);
    bool findNext(int column, const zul_text::CZulString& text, bool exact);
    bool findFirst(int column, int value);
    bool findNext(int column, int value);
    bool moveToNext();
    const DbCommonTypes::CFieldValues* getCurRow();
    void close();
    CTableRow& row() { return m_row; }

private:
    bool mayMove() const;
    template <class Match>
    bool find(bool first, int column, Match match);

    CDbConnection* m_connection;
    CTableRowIdsSeekerAndFoItr m_cursor;
    CTableRow m_row;
    int m_rowId = 0;
    bool m_fixed;
};

} // namespace SQLite
