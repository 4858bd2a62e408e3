CREATE TABLE LaserOffset (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  OccupationPoint_Id INTEGER NOT NULL REFERENCES Point(Id),
  AzimuthPoint_Id INTEGER REFERENCES Point(Id),
  Azimuth REAL,
  InstrumentHeight REAL NOT NULL,
  HorizontalAngle REAL,
  VerticalAngle REAL NOT NULL,
  SlopeDistance REAL NOT NULL,
  BackSightHorzAng REAL,
  BackSightVertAng REAL,
  BackSightSlopeDist REAL,
  CHECK ((AzimuthPoint_Id IS NULL or AzimuthPoint_Id != OccupationPoint_Id) and ((AzimuthPoint_Id IS NULL) != (Azimuth IS NULL)))
);
CREATE TABLE LineIntersectionOffset (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  Line1Position1_Id INTEGER NOT NULL REFERENCES Position(Id),
  Line1Position2_Id INTEGER NOT NULL REFERENCES Position(Id),
  Line2Position1_Id INTEGER NOT NULL REFERENCES Position(Id),
  Line2Position2_Id INTEGER NOT NULL REFERENCES Position(Id),
  CHECK (Line1Position1_Id != Line1Position2_Id and Line2Position1_Id != Line2Position2_Id)
);
CREATE TABLE DistanceOffset (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  StartPosition_Id INTEGER NOT NULL REFERENCES Position(Id),
  AzimuthPosition_Id INTEGER REFERENCES Position(Id),
  Azimuth REAL,
  ForwardDistance REAL NOT NULL,
  RightOffset REAL NOT NULL,
  VerticalDistance REAL,
  VerticalAngle REAL,
  Flags INTEGER NOT NULL,
  CHECK (((AzimuthPosition_Id IS NULL) != (Azimuth IS NULL)) and ((VerticalDistance IS NULL) != (VerticalAngle IS NULL)))
);
