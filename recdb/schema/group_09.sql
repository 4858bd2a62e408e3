CREATE TABLE LevelRun (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_LevelRun_Name UNIQUE,
  Description VARCHAR(255),
  StartOccupation_Id INTEGER REFERENCES LevelOccupation(Id),
  EndOccupation_Id INTEGER REFERENCES LevelOccupation(Id)
);
CREATE TABLE LevelOccupation (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  LevelRun_Id INTEGER NOT NULL REFERENCES LevelRun(Id)
);
CREATE TABLE LevelObservation (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  LevelOccupation_Id INTEGER NOT NULL REFERENCES LevelOccupation(Id),
  TopWire REAL NOT NULL,
  MidWire REAL NOT NULL,
  BottomWire REAL NOT NULL,
  Distance REAL NOT NULL,
  NumberOfMeasurements INTEGER NOT NULL,
  MeasuringMode INTEGER NOT NULL,
  MeasurementType INTEGER NOT NULL,
  Flags INTEGER NOT NULL,
  VerticalOffset REAL NOT NULL
);
