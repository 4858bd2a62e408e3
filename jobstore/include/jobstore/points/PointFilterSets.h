// Point filter sets: the points of the job that carry given code strings or codes, or whose
// names lie in a range or match a pattern, each handed out once. Keys and taken points live
// in temporary tables of the connection, dropped with the set.
#pragma once

#include "baseutil/zul_string.h"
#include "sqlcore/db_base/DbCommonTypes.h"

namespace SQLite {
class CDbConnection;
}

class IPointFilterCodeStringsFiller {
public:
    virtual bool addCodeString(const int& codeDefId, const zul_text::CZulStringT<wchar_t>& codeString) = 0;
    virtual bool ignorePoint(const int& pointId) = 0;

protected:
    virtual ~IPointFilterCodeStringsFiller() = default;
};

class IPointFilterNameRangeFiller {
public:
    virtual bool setNameRange(const wchar_t* first, const wchar_t* last) = 0;
    virtual bool ignorePoint(const int& pointId) = 0;

protected:
    virtual ~IPointFilterNameRangeFiller() = default;
};

class IPointFilterCodesFiller {
public:
    virtual bool addCode(const int& codeDefId) = 0;
    virtual bool ignorePoint(const int& pointId) = 0;

protected:
    virtual ~IPointFilterCodesFiller() = default;
};

class IPointFilterNamePatternFiller {
public:
    virtual bool setNamePattern(const wchar_t* pattern) = 0;
    virtual bool ignorePoint(const int& pointId) = 0;

protected:
    virtual ~IPointFilterNamePatternFiller() = default;
};

// The read side of a set; `Filler` is the filler of its kind.
template <class Filler>
class IPointFilterReader {
public:
    virtual ~IPointFilterReader() = default;
    // The next matching point row (id first, then the name); false at the end.
    virtual bool next(DbCommonTypes::CFieldValues& row) = 0;
    virtual int count() = 0;
    // The next `next` runs the query again from its first row.
    virtual bool reset() = 0;
    virtual void release() = 0;
    // The out pointer must be null; it gets the filler when the set is of this kind.
    virtual bool getFiller(Filler*& filler) = 0;
};

using IPointFilterByCodeStrings = IPointFilterReader<IPointFilterCodeStringsFiller>;
using IPointFilterByNameRange = IPointFilterReader<IPointFilterNameRangeFiller>;
using IPointFilterByCodes = IPointFilterReader<IPointFilterCodesFiller>;
using IPointFilterByNamePattern = IPointFilterReader<IPointFilterNamePatternFiller>;

IPointFilterByCodeStrings* CreatePointFilterByCodeStrings(SQLite::CDbConnection& connection, bool orderByName);
IPointFilterByNameRange* CreatePointFilterByNameRange(SQLite::CDbConnection& connection, bool orderByName);
IPointFilterByCodes* CreatePointFilterByCodes(SQLite::CDbConnection& connection, bool orderByName);
IPointFilterByNamePattern* CreatePointFilterByNamePattern(SQLite::CDbConnection& connection, bool orderByName);

// The temporary table names of a set: the key table (empty for kinds 1 and 3) and the
// ignore table.
class IPointFilterTableNames {
public:
    virtual zul_text::CZulString keyTable() const = 0;
    virtual zul_text::CZulString ignoreTable() const = 0;

protected:
    virtual ~IPointFilterTableNames() = default;
};

template <class Filler>
const IPointFilterTableNames* GetPointFilterTableNames(IPointFilterReader<Filler>* set) {
    return dynamic_cast<const IPointFilterTableNames*>(set);
}
