-- Tables of a new job database.

-- The job options and the job's stand-alone settings, one row per numbered field.
-- FieldType: 0 32-bit integer, 1 double, 2 UTF-16LE text, 3 binary, 4 64-bit integer.
CREATE TABLE tblJobPrimOpts (
    FieldId INTEGER NOT NULL PRIMARY KEY,
    FieldType INTEGER NOT NULL,
    binaryValue BLOB
);

-- Every schema version the job has been brought to; the highest row is the current one.
-- Rows are never changed or removed, and a new row must be higher than all before it.
CREATE TABLE tblVersionHistory (
    keyVersionHistory INTEGER PRIMARY KEY AUTOINCREMENT,
    Major INTEGER NOT NULL DEFAULT 0,
    Medium INTEGER NOT NULL DEFAULT 0,
    Minor INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ndx_tblVersionHistory_Major_Medium_Minor ON tblVersionHistory (Major, Medium, Minor);
CREATE TRIGGER on_delete_from_tblVersionHistory BEFORE DELETE ON tblVersionHistory
BEGIN
    SELECT RAISE(ABORT, 'Records removal is not allowed on table [tblVersionHistory]');
END;
CREATE TRIGGER on_update_tblVersionHistory BEFORE UPDATE ON tblVersionHistory
BEGIN
    SELECT RAISE(ABORT, 'Records update is not allowed on table [tblVersionHistory]');
END;
CREATE TRIGGER on_insert_into_tblVersionHistory BEFORE INSERT ON tblVersionHistory FOR EACH ROW
WHEN EXISTS (SELECT 1 FROM tblVersionHistory
             WHERE Major > NEW.Major
                OR (Major = NEW.Major AND Medium > NEW.Medium)
                OR (Major = NEW.Major AND Medium = NEW.Medium AND Minor >= NEW.Minor))
BEGIN
    SELECT RAISE(ABORT, '[tblVersionHistory]: Try to insert an incorrect DB-version');
END;
CREATE VIEW vuVersionHistory AS
    SELECT keyVersionHistory, Major, Medium, Minor FROM tblVersionHistory
    ORDER BY Major DESC, Medium DESC, Minor DESC LIMIT 1;
INSERT INTO tblVersionHistory (Major, Medium, Minor) VALUES (10, 1, 15);

-- One row per version-checked open of the job: which program opened it and when.
CREATE TABLE tblSWActivity (
    swid INTEGER PRIMARY KEY AUTOINCREMENT,
    application TEXT(255) NOT NULL DEFAULT '',
    moduleversion TEXT(255) NOT NULL DEFAULT '',
    opendate TEXT(50) NOT NULL DEFAULT '',
    AppSN TEXT(255),
    AppVer TEXT(255)
);
CREATE TRIGGER on_delete_from_tblSWActivity BEFORE DELETE ON tblSWActivity
BEGIN
    SELECT RAISE(ABORT, 'Records removal is not allowed on table [tblSWActivity]');
END;
CREATE TRIGGER on_update_tblSWActivity BEFORE UPDATE ON tblSWActivity
BEGIN
    SELECT RAISE(ABORT, 'Records update is not allowed on table [tblSWActivity]');
END;

-- The job's coordinate systems, one row per listed system; points refer to keyDataset.
-- CsType: 0 Cartesian, 1 geographic, 2 grid, 3 ground, 4 local. The definition blocks
-- carry user datums and projections with the job.
CREATE TABLE tblDatasets (
    keyDataset INTEGER PRIMARY KEY AUTOINCREMENT,
    CsType INTEGER CHECK (CsType IN (0, 1, 2, 3, 4)),
    DatumId TEXT(50),
    ProjectionId TEXT(50),
    UseGeoid INTEGER NOT NULL DEFAULT 0 CHECK (UseGeoid IN (0, 1)),
    DatumData BLOB,
    ProjectionData BLOB,
    IsUserDatum INTEGER NOT NULL DEFAULT 0 CHECK (IsUserDatum IN (0, 1)),
    IsUserProjection INTEGER NOT NULL DEFAULT 0 CHECK (IsUserProjection IN (0, 1))
);

-- The ellipsoids of the datums the job's systems use.
CREATE TABLE tblEllipsoids (
    keyEllipsoid INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Data BLOB NOT NULL,
    IsUserEllipsoid INTEGER NOT NULL DEFAULT 0 CHECK (IsUserEllipsoid IN (0, 1))
);
CREATE UNIQUE INDEX ndx_tblEllipsoids_Name ON tblEllipsoids (Name);

-- The job's localization: one calibration row (key 9000001) with its fitted parameters;
-- fkeyOrigDataset names the system of the pairs' WGS side.
CREATE TABLE tblCrdCalibrations (
    keyCalibration INTEGER PRIMARY KEY,
    Id TEXT(50),
    Name TEXT(50),
    Type INTEGER NOT NULL DEFAULT 0,
    P REAL NOT NULL DEFAULT 0,
    Q REAL NOT NULL DEFAULT 0,
    Ce REAL NOT NULL DEFAULT 0,
    Cn REAL NOT NULL DEFAULT 0,
    Ah REAL NOT NULL DEFAULT 0,
    Bh REAL NOT NULL DEFAULT 0,
    Ch REAL NOT NULL DEFAULT 0,
    L0 REAL NOT NULL DEFAULT 0,
    B0 REAL NOT NULL DEFAULT 0,
    H0 REAL NOT NULL DEFAULT 0,
    Ox REAL NOT NULL DEFAULT 0,
    Oy REAL NOT NULL DEFAULT 0,
    Oh REAL NOT NULL DEFAULT 0,
    Placement INTEGER NOT NULL DEFAULT 0,
    isConsistent INTEGER NOT NULL DEFAULT 0 CHECK (isConsistent IN (0, 1)),
    fkeyOrigDataset INTEGER REFERENCES tblDatasets(keyDataset) ON UPDATE CASCADE
);

CREATE TRIGGER on_update_fk_tblCrdCalibrations_fkeyOrigDataset
BEFORE UPDATE OF fkeyOrigDataset ON tblCrdCalibrations
FOR EACH ROW WHEN NEW.fkeyOrigDataset IS NOT NULL
    AND (SELECT keyDataset FROM tblDatasets WHERE keyDataset = NEW.fkeyOrigDataset) IS NULL
BEGIN
    SELECT RAISE(ABORT, 'update violates foreign key constraint for [tblCrdCalibrations].[fkeyOrigDataset]');
END;

-- The identical point pairs of the localization; east is stored before north.
CREATE TABLE tblIdenticalPoints (
    keyIp INTEGER PRIMARY KEY AUTOINCREMENT,
    fkeyCalibration INTEGER NOT NULL DEFAULT 0,
    LocalName TEXT(50),
    WgsName TEXT(50),
    FromC1 REAL NOT NULL DEFAULT 0,
    FromC2 REAL NOT NULL DEFAULT 0,
    FromC3 REAL NOT NULL DEFAULT 0,
    ToC1 REAL NOT NULL DEFAULT 0,
    ToC2 REAL NOT NULL DEFAULT 0,
    ToC3 REAL NOT NULL DEFAULT 0,
    useH INTEGER CHECK (useH IN (0, 1)),
    useV INTEGER CHECK (useV IN (0, 1)),
    Rx REAL,
    Ry REAL,
    Rz REAL,
    fkeyLocalStation INTEGER,
    fkeyWgsStation INTEGER,
    rotOnly INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ndx_tblIdenticalPoints_fkeyLocalStation ON tblIdenticalPoints (fkeyLocalStation);
CREATE INDEX ndx_tblIdenticalPoints_fkeyWgsStation ON tblIdenticalPoints (fkeyWgsStation);

-- Pairs go with their calibration.
CREATE TRIGGER trg_AD_tblCrdCalibrations
AFTER DELETE ON tblCrdCalibrations
FOR EACH ROW
BEGIN
    DELETE FROM tblIdenticalPoints WHERE fkeyCalibration = OLD.keyCalibration;
END;

-- Total-station angle-set classes: how many sets of angles and distances an occupation
-- takes and the tolerances they must keep. Names are unique without regard to case; a
-- class that is not editable (EnableEdit 0) keeps its name and values.
CREATE TABLE tblTsAngleSetClasses (
    keyAngleSetClass INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT(255) COLLATE NOCASE NOT NULL,
    EnableEdit INTEGER NOT NULL DEFAULT 1 CHECK (EnableEdit IN (0, 1)),
    HAngleCount REAL NOT NULL DEFAULT 0 CHECK (HAngleCount >= 0),
    VAngleCount REAL NOT NULL DEFAULT 0 CHECK (VAngleCount >= 0),
    DistanceCount REAL NOT NULL DEFAULT 0 CHECK (DistanceCount >= 0),
    ReadingDistanceCount REAL CHECK (ReadingDistanceCount >= 0),
    HAngleTolerance REAL,
    DoubleHAngleTolerance REAL,
    HAngleSetsTolerance REAL,
    VAngleCorrection REAL,
    DistanceSetsTolerance REAL,
    DistanceEachSetsTolerance REAL
);
CREATE UNIQUE INDEX ndx_tblTsAngleSetClasses_Name ON tblTsAngleSetClasses (Name);
CREATE TRIGGER on_update_tblTsAngleSetClasses_key BEFORE UPDATE OF keyAngleSetClass, EnableEdit ON tblTsAngleSetClasses
FOR EACH ROW WHEN NEW.keyAngleSetClass <> OLD.keyAngleSetClass OR NEW.EnableEdit <> OLD.EnableEdit
BEGIN
    SELECT RAISE(ABORT, 'Key and edit flag of [tblTsAngleSetClasses] cannot be changed');
END;
CREATE TRIGGER on_update_tblTsAngleSetClasses_readonly BEFORE UPDATE ON tblTsAngleSetClasses
FOR EACH ROW WHEN OLD.EnableEdit = 0
BEGIN
    SELECT RAISE(ABORT, 'A read-only class of [tblTsAngleSetClasses] cannot be changed');
END;
