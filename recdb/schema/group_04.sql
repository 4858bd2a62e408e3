CREATE TABLE CoordinateSystem (
  Id INTEGER PRIMARY KEY,
  UseGeoid BOOLEAN NOT NULL,
  Datum_Id INTEGER REFERENCES Datum(Id),
  Projection_Id INTEGER REFERENCES Projection(Id),
  Localization_Id INTEGER REFERENCES Localization(Id),
  GridToGround_Id INTEGER REFERENCES GridToGround(Id)
);
CREATE UNIQUE INDEX IX_CoordinateSystem ON CoordinateSystem (Datum_Id, Projection_Id, Localization_Id, GridToGround_Id);
CREATE TABLE Datum (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_Datum_Name UNIQUE,
  IsUserDefined BOOLEAN NOT NULL,
  Data BLOB,
  IsGeocentric BOOLEAN NOT NULL
);
CREATE TABLE GridToGround (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) CONSTRAINT UQ_GridToGround_Name UNIQUE,
  Rotation REAL NOT NULL,
  GroundOffsetNorth REAL NOT NULL,
  GroundOffsetEast REAL NOT NULL,
  Elevation REAL,
  ScaleFactor REAL NOT NULL,
  IsEllipsoidToGridScale BOOLEAN NOT NULL,
  GridOrigin_Position_Id INTEGER REFERENCES Position(Id),
  GroundOriginNorth REAL NOT NULL,
  GroundOriginEast REAL NOT NULL,
  ShowScaleAsGroundToGrid BOOLEAN NOT NULL
);
CREATE TABLE Localization (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) CONSTRAINT UQ_Localization_Name UNIQUE,
  Datum_Id INTEGER REFERENCES Datum(Id),
  Projection_Id INTEGER REFERENCES Projection(Id),
  Scale REAL NOT NULL,
  Rotation REAL NOT NULL,
  OffsetN REAL NOT NULL,
  OffsetE REAL NOT NULL,
  GeodeticalOriginLat REAL NOT NULL,
  GeodeticalOriginLon REAL NOT NULL,
  GeodeticalOriginEllH REAL NOT NULL,
  LocalOriginNorth REAL NOT NULL,
  LocalOriginEast REAL NOT NULL,
  LocalOriginElevation REAL NOT NULL,
  H0 REAL NOT NULL,
  HX REAL NOT NULL,
  HY REAL NOT NULL
);
CREATE TABLE LocalizationPoint (
  Id INTEGER PRIMARY KEY,
  Localization_Id INTEGER NOT NULL REFERENCES Localization(Id) ON DELETE CASCADE,
  From_Position_Id INTEGER NOT NULL REFERENCES Position(Id),
  To_Position_Id INTEGER NOT NULL REFERENCES Position(Id),
  UseHorizontal BOOLEAN NOT NULL,
  UseVertical BOOLEAN NOT NULL
);
CREATE TABLE Projection (
  Id INTEGER PRIMARY KEY,
  Datum_Id INTEGER REFERENCES Datum(Id),
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_Projection_Name UNIQUE,
  IsUserDefined BOOLEAN NOT NULL,
  Data BLOB
);
CREATE TABLE Ellipsoid (
  Id INTEGER PRIMARY KEY,
  Name Varchar(80) NOT NULL,
  Definition BLOB NOT NULL,
  IsUserDefined BOOLEAN NOT NULL
);
