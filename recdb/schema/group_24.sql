CREATE TABLE TsSession (
  Id INTEGER PRIMARY KEY REFERENCES ObsSession(Id),
  PPM REAL NULL
);
CREATE TABLE TsOccupation (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  InstrumentHeight REAL NOT NULL,
  Temperature REAL NOT NULL,
  Pressure REAL NOT NULL,
  PPM REAL NOT NULL,
  ScaleFactor REAL NOT NULL,
  ScaleFactorType INTEGER NOT NULL,
  AngleSetClass_Id REFERENCES AngleSetClass(Id)
);
CREATE TABLE ResectionOptions (
  Id INTEGER PRIMARY KEY REFERENCES TsOccupation(Id),
  [Type] INTEGER NOT NULL,
  DistanceAccuracy REAL NOT NULL,
  DistancePPM REAL NOT NULL,
  HorizontalAngleAccuracy REAL NOT NULL,
  VerticalAngleAccuracy REAL NOT NULL,
  EstimateScaleFactor REAL NOT NULL,
  StdDevNorth REAL NOT NULL,
  StdDevEast REAL NOT NULL,
  StdDevHeight REAL,
  Orientation REAL NOT NULL,
  ScaleFactor REAL
);
CREATE TABLE TsPrism (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_TsPrism_Name UNIQUE,
  Offset INTEGER NOT NULL,
  [Type] INTEGER NOT NULL
);
CREATE TABLE TsObservation (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  TsOccupation_Id INTEGER NOT NULL REFERENCES TsOccupation(Id),
  TsPrism_Id INTEGER NOT NULL REFERENCES TsPrism(Id),
  HorizontalAngle REAL NOT NULL,
  VerticalAngle REAL NOT NULL,
  SlopeDistance REAL,
  Azimuth REAL,
  RodHeight REAL NOT NULL,
  PrismMode INTEGER NOT NULL,
  EdmMode INTEGER NOT NULL,
  TiltCorrectionType INTEGER NOT NULL,
  Flags INTEGER NOT NULL,
  OriginShotType INTEGER NOT NULL
);
CREATE TABLE TsObservationResiduals (
  Id INTEGER PRIMARY KEY REFERENCES TsObservation(Id) ON DELETE CASCADE,
  HorzAngleResidual REAL NOT NULL,
  VertAngleResidual REAL NOT NULL,
  SlopeDistResidual REAL NOT NULL
);
CREATE TABLE AngleSetClass (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL,
  Editable BOOLEAN NOT NULL,
  HorzAngleCount DOUBLE NOT NULL,
  VertAngleCount DOUBLE NOT NULL,
  DistanceCount DOUBLE NOT NULL,
  ReadingDistanceCount DOUBLE,
  HorzAngleTolerance DOUBLE,
  DoubleHorzAngleTolerance DOUBLE,
  HorzAngleSetsTolerance DOUBLE,
  VertAngleCorrection DOUBLE,
  DistanceSetsTolerance DOUBLE,
  DistanceEachSetTolerance DOUBLE
);
