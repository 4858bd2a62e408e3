CREATE TABLE TsCamera (
  Id INTEGER PRIMARY KEY,
  Camera_Id INTEGER NOT NULL REFERENCES Camera(Id),
  ViewOffsetX REAL NOT NULL,
  ViewOffsetY REAL NOT NULL,
  ViewOffsetZ REAL NOT NULL,
  ViewRotationXtoY REAL NOT NULL,
  ViewRotationYtoZ REAL NOT NULL,
  ViewRotationZtoX REAL NOT NULL
);
CREATE TABLE TsImage (
  Id INTEGER PRIMARY KEY,
  Data BLOB NOT NULL,
  ImageType INTEGER NOT NULL,
  TsCamera_Id INTEGER NOT NULL REFERENCES TsCamera(Id)
);
CREATE TABLE TsObservationImage (
  Id INTEGER PRIMARY KEY,
  TsObservation_Id INTEGER NOT NULL REFERENCES TsObservation(Id),
  TsImage_Id INTEGER NOT NULL REFERENCES TsImage(Id),
  DeltaShiftX REAL NOT NULL,
  DeltaShiftY REAL NOT NULL
);
CREATE UNIQUE INDEX IX_TsObservationImage ON TsObservationImage (TsObservation_Id, TsImage_Id);
