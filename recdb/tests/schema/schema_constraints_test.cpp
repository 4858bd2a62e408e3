// The constraints, cascades and triggers the group scripts make.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"

using namespace zul::dbsdk;

namespace {

int scalar(SqliteDatabase& db, const wchar_t* sql) {
    std::unique_ptr<SqliteTable> rs(db.prepare(sql));
    rs->step();
    return rs->getInt(0);
}

struct RowCase {
    const char* sql;
    bool accepted;
};

// Rows checked by the tables' own CHECK and UNIQUE rules; references are left unchecked.
void expectRows(SqliteDatabase& db, std::initializer_list<RowCase> cases) {
    db.execute("PRAGMA foreign_keys = OFF;");
    for (const RowCase& c : cases) {
        bool accepted = true;
        try {
            db.execute(c.sql);
        } catch (const SqliteException& e) {
            accepted = false;
            EXPECT_EQ(19, e.getResultCode()) << c.sql; // a constraint, not a wrong column
        }
        EXPECT_EQ(c.accepted, accepted) << c.sql;
    }
    db.execute("PRAGMA foreign_keys = ON;");
}

} // namespace

TEST(SchemaConstraintsTest, OffsetsNeedTheirDistinctPositionsAndOneOfEachPair) {
    SqliteDatabase db(L":memory:", true);
    db.ensureOffsetTables();
    expectRows(db, {
        {"INSERT INTO LaserOffset (Id, OccupationPoint_Id, AzimuthPoint_Id, Azimuth, InstrumentHeight, VerticalAngle, "
         "SlopeDistance) VALUES (1, 1, NULL, 0.5, 1, 0, 1)", true},
        {"INSERT INTO LaserOffset (Id, OccupationPoint_Id, AzimuthPoint_Id, Azimuth, InstrumentHeight, VerticalAngle, "
         "SlopeDistance) VALUES (2, 1, 2, NULL, 1, 0, 1)", true},
        {"INSERT INTO LaserOffset (Id, OccupationPoint_Id, AzimuthPoint_Id, Azimuth, InstrumentHeight, VerticalAngle, "
         "SlopeDistance) VALUES (3, 1, 2, 0.5, 1, 0, 1)", false},
        {"INSERT INTO LaserOffset (Id, OccupationPoint_Id, AzimuthPoint_Id, Azimuth, InstrumentHeight, VerticalAngle, "
         "SlopeDistance) VALUES (4, 1, NULL, NULL, 1, 0, 1)", false},
        {"INSERT INTO LaserOffset (Id, OccupationPoint_Id, AzimuthPoint_Id, Azimuth, InstrumentHeight, VerticalAngle, "
         "SlopeDistance) VALUES (5, 1, 1, NULL, 1, 0, 1)", false},
        {"INSERT INTO DistanceOffset VALUES (1, 1, 2, NULL, 1, 1, 0.5, NULL, 0)", true},
        {"INSERT INTO DistanceOffset VALUES (2, 1, NULL, 0.3, 1, 1, NULL, 0.2, 0)", true},
        {"INSERT INTO DistanceOffset VALUES (3, 1, 2, 0.3, 1, 1, 0.5, NULL, 0)", false},
        {"INSERT INTO DistanceOffset VALUES (4, 1, 2, NULL, 1, 1, NULL, NULL, 0)", false},
        {"INSERT INTO DistanceOffset VALUES (5, 1, 2, NULL, 1, 1, 0.5, 0.2, 0)", false},
        {"INSERT INTO TsCornerOffset VALUES (1, 1, 2, 3, NULL)", true},
        {"INSERT INTO TsCornerOffset VALUES (2, 1, 2, 3, 4)", true},
        {"INSERT INTO TsCornerOffset VALUES (3, 1, 1, 3, NULL)", false},
        {"INSERT INTO TsCornerOffset VALUES (4, 1, 2, 2, NULL)", false},
        {"INSERT INTO TsCornerOffset VALUES (5, 1, 2, 3, 2)", false},
        {"INSERT INTO LineIntersectionOffset VALUES (1, 1, 2, 3, 4)", true},
        {"INSERT INTO LineIntersectionOffset VALUES (2, 1, 1, 3, 4)", false},
        {"INSERT INTO LineIntersectionOffset VALUES (3, 1, 2, 4, 4)", false},
        {"INSERT INTO TsHiddenPointOffset VALUES (1, 7, 7)", false},
    });
}

TEST(SchemaConstraintsTest, NamesOrdersAndTypesAreCheckedByTheirTables) {
    SqliteDatabase db(L":memory:", true);
    db.ensureReportTables();
    db.ensureCodeTables();
    db.ensureTinSurfaceTables();
    db.ensureBackgroundImageTables();
    expectRows(db, {
        {"INSERT INTO Point (Id, Name, Layer_Id, ExtraTypeFlags, DefaultPosition_Id, DeletedFlag) "
         "VALUES (1, 'A', 1, 0, 1, 0)", true},
        {"INSERT INTO Point (Id, Name, Layer_Id, ExtraTypeFlags, DefaultPosition_Id, DeletedFlag) "
         "VALUES (2, 'A', 1, 0, 1, 0)", false},
        {"INSERT INTO Point (Id, Name, Layer_Id, ExtraTypeFlags, DefaultPosition_Id, DeletedFlag) "
         "VALUES (3, NULL, 1, 0, 1, 0)", true},
        {"INSERT INTO Point (Id, Name, Layer_Id, ExtraTypeFlags, DefaultPosition_Id, DeletedFlag) "
         "VALUES (4, NULL, 1, 0, 1, 0)", true},
        {"INSERT INTO ReportConfigColumn VALUES (1, 1, 7, 'a', 'A', 1, 1)", true},
        {"INSERT INTO ReportConfigColumn VALUES (2, 1, 7, 'b', 'B', 1, 2)", false},
        {"INSERT INTO ReportConfigColumn VALUES (3, 1, 8, 'a', 'C', 1, 3)", false},
        {"INSERT INTO AttributeDef (Id, Name, DataType, CanBeNull, MaxLength, NumOfDecimals, SortMenuItems) "
         "VALUES (1, 'x', 0, 0, 0, 16, 0)", true},
        {"INSERT INTO AttributeDef (Id, Name, DataType, CanBeNull, MaxLength, NumOfDecimals, SortMenuItems) "
         "VALUES (2, 'y', 0, 0, -1, 0, 0)", false},
        {"INSERT INTO AttributeDef (Id, Name, DataType, CanBeNull, MaxLength, NumOfDecimals, SortMenuItems) "
         "VALUES (3, 'z', 0, 0, 0, 17, 0)", false},
        {"INSERT INTO TinPolygon VALUES (1, 1, 2, x'00')", true},
        {"INSERT INTO TinPolygon VALUES (2, 1, 3, x'00')", false},
        {"INSERT INTO TinPoint VALUES (1, 5, 1, NULL, x'00')", true},
        {"INSERT INTO TinPoint VALUES (2, 5, 1, NULL, x'00')", false},
        {"INSERT INTO TinTriangle VALUES (1, 5, 1, NULL, x'00')", true},
        {"INSERT INTO TinTriangle VALUES (2, 5, 1, NULL, x'00')", true},
        {"INSERT INTO BackgroundImage VALUES (1, 0, 1, 'a.png', NULL)", true},
        {"INSERT INTO BackgroundImage VALUES (2, 0, 1, NULL, x'00')", true},
        {"INSERT INTO BackgroundImage VALUES (3, 0, 1, NULL, NULL)", false},
    });
    db.execute("PRAGMA foreign_keys = OFF;"
               "INSERT INTO Position (Id, Point_Id, [Type], Source, CoordinateSystem_Id, [TimeStamp], TimeSource, "
               "UseInWeightedAverage, WaSwitchEnabled) VALUES (1, NULL, 0, 0, 1, 0, 0, 1, 0);");
    EXPECT_EQ(0, scalar(db, L"SELECT count(*) FROM Position WHERE DeletedFlag IS NOT 0"));
}

TEST(SchemaConstraintsTest, DeletingASurfaceTakesItsLevelsNodesAndIndexRowsAlong) {
    SqliteDatabase db(L":memory:", true);
    db.ensureTinSurfaceLodTables();
    db.execute("PRAGMA foreign_keys = OFF;"
               "INSERT INTO TinSurface VALUES (1, 'S', 1, 1, 0, 0, 1);"
               "PRAGMA foreign_keys = ON;"
               "INSERT INTO TinSurfaceLevel VALUES (1, 1, 0);"
               "INSERT INTO TinPoint VALUES (1, 1, 1, NULL, x'00');"
               "INSERT INTO TinPoint VALUES (2, 2, 1, 1, x'00');"
               "INSERT INTO TinPoint_index VALUES (1, 0, 1, 0, 1, 0, 1);"
               "INSERT INTO TinPoint_index VALUES (2, 0, 1, 0, 1, 0, 1);"
               "INSERT INTO TinPolygon VALUES (1, 1, 1, x'00');"
               "INSERT INTO TinPolygon_index VALUES (1, 0, 1, 0, 1, 0, 1);"
               "INSERT INTO TinSurfaceLod (Id, TinSurface_Id, LevelOfDecimation, NumberOfPoints, NumberOfTriangles, "
               "NumberOfNodes, MinNorthing, MinEasting, MinElevation, MaxNorthing, MaxEasting, MaxElevation, "
               "MaxNumberOfPointsPerSquareMeter) VALUES (1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);");
    // A node deleted on its own takes its index row along.
    db.execute("DELETE FROM TinPoint WHERE Id = 2;");
    EXPECT_EQ(1, scalar(db, L"SELECT count(*) FROM TinPoint_index"));
    db.execute("DELETE FROM TinSurface WHERE Id = 1;");
    const wchar_t* const emptied[] = {
        L"SELECT count(*) FROM TinSurfaceLevel", L"SELECT count(*) FROM TinPoint",
        L"SELECT count(*) FROM TinPolygon",      L"SELECT count(*) FROM TinPoint_index",
        L"SELECT count(*) FROM TinPolygon_index", L"SELECT count(*) FROM TinSurfaceLod",
    };
    for (const wchar_t* sql : emptied) EXPECT_EQ(0, scalar(db, sql)) << zul_text::CZulStringA(sql).c_str();
}
