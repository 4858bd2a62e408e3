CREATE TABLE TsScanSession (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL,
  ScanMode INTEGER NOT NULL,
  HorizontalInterval REAL NOT NULL,
  HorizontalIntervalType INTEGER NOT NULL,
  VerticalInterval REAL NOT NULL,
  VerticalIntervalType INTEGER NOT NULL,
  NonPrismMode INTEGER NOT NULL
);
CREATE TABLE TsScanPosition (
  Position_Id INTEGER PRIMARY KEY REFERENCES Position(Id),
  TsScanSession_Id INTEGER NOT NULL REFERENCES TsScanSession(Id)
);
CREATE TABLE TsScanInPolygon (
  Id INTEGER PRIMARY KEY,
  TsScanSession_Id INTEGER NOT NULL REFERENCES TsScanSession(Id),
  PhotoPolygon_Id INTEGER NOT NULL REFERENCES PhotoPolygon(Id)
);
CREATE UNIQUE INDEX IX_TsScanInPolygon ON TsScanInPolygon (TsScanSession_Id, PhotoPolygon_Id);
CREATE TABLE TsScanInPolygonPosition (
  Position_Id INTEGER PRIMARY KEY REFERENCES Position(Id),
  TsScanInPolygon_Id INTEGER NOT NULL REFERENCES TsScanInPolygon(Id)
);
