// Scalar values, the result interface and the SQL execution entry points.
#pragma once

#include <cstdint>
#include <string>

#include "sqlcore/release_ptr.h"

class isql_statement;
struct sqlite3_value;

enum sql_val_type {
    sql_val_null = 0,
    sql_val_text8 = 1,
    sql_val_text16 = 2,
    sql_val_double = 3,
    sql_val_int64 = 4,
    sql_val_blob = 5,
    sql_val_error = 6,
};

struct sql_error_info_t {
    wchar_t text[512];
    int32_t code;
};

// Never owns what it points to. Values made from engine memory hold the
// connection's mutex (`lock`) while they live.
struct sql_scalar_val {
    int32_t type;
    union value_t {
        const char* text8;
        const wchar_t* text16;
        double real;
        int64_t integer;
        struct {
            int32_t size;
            const void* data;
        } blob;
        struct {
            int32_t code;
            sql_error_info_t* info;
        } error;
    } value;
    void* lock;

    sql_scalar_val() : type(sql_val_null), value{}, lock(nullptr) {
        value.integer = 0;
        value.blob.data = nullptr;
    }
    sql_scalar_val(int v) : sql_scalar_val() {
        type = sql_val_int64;
        value.integer = v;
    }
    sql_scalar_val(int64_t v) : sql_scalar_val() {
        type = sql_val_int64;
        value.integer = v;
    }
    sql_scalar_val(double v) : sql_scalar_val() {
        type = sql_val_double;
        value.real = v;
    }
    sql_scalar_val(const char* t) : sql_scalar_val() {
        type = sql_val_text8;
        value.text8 = t;
    }
    sql_scalar_val(const wchar_t* t) : sql_scalar_val() {
        type = sql_val_text16;
        value.text16 = t;
    }
    sql_scalar_val(int32_t size, const void* data) : sql_scalar_val() {
        type = sql_val_blob;
        value.blob.size = size;
        value.blob.data = data;
    }
    sql_scalar_val(const sql_scalar_val& o) : sql_scalar_val() { *this = o; }
    sql_scalar_val& operator=(const sql_scalar_val& o);
    // Inline: most values hold no lock, and a row's reads make many of them.
    ~sql_scalar_val() {
        if (lock) unlock();
    }
private:
    void unlock();
};

class isql_result {
public:
    virtual ~isql_result() = default;
    virtual const wchar_t* getSqlText() = 0;
    virtual void release() = 0;
    virtual int getNumOfFields() = 0;
    virtual const wchar_t* getFieldName(int index) = 0;
    virtual int getFieldIndex(const wchar_t* name) = 0;
    virtual int getFieldType(int index) = 0;
    virtual int64_t countRows() = 0;
    virtual int64_t getRowNumber() = 0;
    virtual int fetchRow() = 0; // 0 row, 1 end, 2 error, 3 no statement
    virtual sql_scalar_val getFieldValue(const wchar_t* name) = 0;
    virtual sql_scalar_val getFieldValue(int index) = 0;
    virtual sql_scalar_val getLastError() = 0;
    virtual bool hasError() = 0;
    virtual bool isEof() = 0;
    virtual bool reset(bool clearBindings) = 0;
    virtual bool detachStatement(isql_statement** out) = 0;
    virtual bool attachStatement(isql_statement* statement) = 0;
    virtual int getNumOfParams() = 0;
    virtual const wchar_t* getParamName(int index) = 0;
    virtual sql_scalar_val getParamValue(const wchar_t* name) = 0;
    virtual sql_scalar_val getParamValue(int index) = 0;
    virtual bool bindParameter(const wchar_t* name, const sql_scalar_val& value) = 0;
    virtual bool bindParameter(int index, const sql_scalar_val& value) = 0;
};

bool Prepare_SQL(void* db, const wchar_t* sql, int n, const sql_scalar_val* args, isql_result** result);
bool Exec_SQL(void* db, const wchar_t* sql, int n, const sql_scalar_val* args, isql_result** result);
sql_scalar_val Exec_SQLScript(void* db, const sql_scalar_val& script);
isql_result* FromStatement(isql_statement* statement);

// An engine value as a scalar (text and blobs point into engine memory).
sql_scalar_val sql_scalar_val_from_value(sqlite3_value* v);
// The SQL trace's text of a value (at most 99 characters).
std::string sql_scalar_val_to_log(const sql_scalar_val& v);
