// Point names: what a name may hold, how a typed name is cleaned and checked, the hidden
// names of deleted points, the automatic names and the next name after the last one.
//
// Lengths count UTF-16 code units, as the job file stores the names (a character outside
// the basic plane counts 2).
#pragma once

#include "baseutil/zul_string.h"
#include "sqlcore/db_base/DbCommonTypes.h"

namespace SQLite {
class CDbConnection;
}

using zul_text::CZulString;

constexpr int kMaxPointNameUnits = 54;

// Tabs become spaces, spaces at both ends go, runs of spaces inside become one. The one
// rule for the names of codes, layers, lines, point lists and points.
CZulString& NormalizeName(CZulString& out, const CZulString& text);

// Kind 0: 1 to 54 units, none of the characters refused in typed names; kind 1: 1 to 54
// decimal digits. Any other kind is refused (traced).
bool ValidatePointName(const CZulString& name, int kind);
bool NormalizeAndValidatePointName(CZulString& name, int kind);
// Removes every character refused in typed names, unless skip is set.
void StripForbiddenNameChars(CZulString* name, bool skip);
// Writes the normalised name into the point row's name column when it has 1 to 54 units
// and none of the characters refused in stored names ("!" and "#" are the program's own).
bool SetRowPointName(DbCommonTypes::CFieldValues& row, const CZulString& name);

// "P12" -> "!000P12" -> "!001P12": the hidden name of a deleted point, cut to 54 units.
bool MakeDeletedPointName(CZulString& name);
// "!00AP12" -> "P12".
bool StripDeletedPrefix(CZulString& name);
bool IsDeletedPointName(const CZulString& name);

// The next automatic name "#%09d": one above the largest point id at first, then counted
// up, skipping names that points already have. Points and the linework's generated
// vertex points share this one counter, so no two of them get the same name. False when
// the point table cannot be read.
bool NextAutomaticPointName(SQLite::CDbConnection& connection, CZulString& name);

// Makes the names of a new point and of its first station.
class IPointNameGenerator {
public:
    IPointNameGenerator();
    IPointNameGenerator(const IPointNameGenerator&) = delete;
    IPointNameGenerator& operator=(const IPointNameGenerator&) = delete;
    virtual ~IPointNameGenerator();
    virtual bool generate(CZulString& pointName, CZulString& stationName) = 0;
    // Living generators of every kind; when the last goes the automatic count is forgotten.
    static int instanceCount();
};

class CFixedPointNameGenerator : public IPointNameGenerator {
public:
    CFixedPointNameGenerator(const CZulString& pointName, const CZulString& stationName)
        : m_point(pointName), m_station(stationName) {}
    bool generate(CZulString& pointName, CZulString& stationName) override;

private:
    CZulString m_point, m_station;
};

class CAutoPointNameGenerator : public IPointNameGenerator {
public:
    explicit CAutoPointNameGenerator(SQLite::CDbConnection& connection) : m_connection(connection) {}
    bool generate(CZulString& pointName, CZulString& stationName) override;

private:
    SQLite::CDbConnection& m_connection;
};

// The step of the next point name from the job options (by the program's menu type).
int GetPointNameIncrementStep();
bool IncrementPointName(CZulString& name, int step);
bool IncrementPointNameByJobStep(CZulString& name);
bool IncrementPointNameByOne(CZulString& name);

// The job's point-name kind (0 any name, 1 digits only). This system's options keep no
// such choice: names are free.
inline int JobPointNameKind() { return 0; }
