// Forward-only cursor over one SELECT, and the row-id cursor of a table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sqlcore/sql_statement.h"

struct sql_row_copy;
struct sql_row_copy_column;

namespace SQLite {

class CRowSet {
public:
    int firstRowIndex = 0;
    std::vector<std::shared_ptr<DbCommonTypes::CFieldValues>> rows;
    int count() const { return static_cast<int>(rows.size()); }
    // Null (with a trace) outside the array.
    std::shared_ptr<DbCommonTypes::CFieldValues> at(int index) const;
};

class CRowKeySet {
public:
    std::vector<int> keys;
};

class CSqlSelectFoItr : public CSqlStatementBase {
public:
    explicit CSqlSelectFoItr(CDbConnection& connection);
    ~CSqlSelectFoItr() override;
    void close() override;
    virtual bool open();

    bool open(const zul_text::CZulStringT<wchar_t>& sql);
    // Table, fields, where and order are the program's own SQL texts, never outside
    // input: they go into the statement as they are. Values belong in bound parameters.
    bool prepareOpenTable(const zul_text::CZulStringT<wchar_t>& table, const zul_text::CZulStringT<wchar_t>& fields,
                          const zul_text::CZulStringT<wchar_t>& where, const zul_text::CZulStringT<wchar_t>& order,
                          bool distinct);
    bool openTable(const zul_text::CZulStringT<wchar_t>& table, const zul_text::CZulStringT<wchar_t>& fields,
                   const zul_text::CZulStringT<wchar_t>& where, const zul_text::CZulStringT<wchar_t>& order);
    bool isOpen() const { return m_open; }
    bool isEof() const;
    bool moveToNext();
    bool moveBy(int count);
    bool moveTo(int index);
    int getCurRowIndex() const;
    int countRows();
    int getNumOfFields() const;
    zul_text::CZulStringT<wchar_t> getFieldName(int column) const;
    DbCommonTypes::EDataType getFieldType(int column) const;
    int findFieldName(const zul_text::CZulStringT<wchar_t>& name) const;

    bool getFieldValue(bool& out, int column) const;
    bool getFieldValue(int& out, int column) const;
    bool getFieldValue(double& out, int column) const;
    bool getFieldValue(zul_text::CZulStringT<wchar_t>& out, int column) const;
    bool getFieldValue(BlobDataAdapter& out, int column) const;
    bool getFieldValue(DbCommonTypes::CFieldValue& out, int column) const;

    bool load_row(DbCommonTypes::CFieldValues& values) const;
    DbCommonTypes::CFieldValues* load_row() const;
    bool load_rows(CRowSet& set, int count);
    CRowSet* load_rows(int count);

    static zul_text::CZulStringT<wchar_t> buildSelect(const zul_text::CZulStringT<wchar_t>& table,
                                                      const zul_text::CZulStringT<wchar_t>& fields,
                                                      const zul_text::CZulStringT<wchar_t>& where,
                                                      const zul_text::CZulStringT<wchar_t>& order, bool distinct);

protected:
    CSqlSelectFoItr(CDbConnection& connection, bool unused);
    // The current row's value of a column; kind null when there is none.
    sql_scalar_val columnValue(int column) const;

private:
    // Copies the row a step under pin has just reached, while the pin holds the mutex.
    void copyRow(const CallPin& pin, bool hasRow);
    // The copied column of the current row; null when there is no copy of this row.
    const sql_row_copy_column* copiedColumn(int column) const;

    bool m_open = false;
    // The current row, copied once per step: its values stay valid until the next step
    // or close without holding the engine mutex.
    std::unique_ptr<sql_row_copy> m_row;
    uint64_t m_rowCopySerial = UINT64_MAX; // m_rowSerial when copied
    mutable int64_t m_scratch = 0;         // the 8 bytes a number hands out as a blob
};

class CTableRowIdsFoItr : public CSqlSelectFoItr {
public:
    CTableRowIdsFoItr(CDbConnection& connection, const zul_text::CZulStringT<wchar_t>& table,
                      const zul_text::CZulStringT<wchar_t>& where, const zul_text::CZulStringT<wchar_t>& order);
    bool loadInto(CRowKeySet& set);
private:
    zul_text::CZulStringT<wchar_t> m_table, m_where, m_order;
};

} // namespace SQLite
