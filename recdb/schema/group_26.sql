CREATE TABLE TsAngleOffset (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  AngleObservation_Id INTEGER NOT NULL REFERENCES TsObservation(Id),
  DistanceObservation_Id INTEGER NOT NULL REFERENCES TsObservation(Id),
  IsVerticalAngleOffset BOOLEAN NOT NULL,
  CHECK (AngleObservation_Id != DistanceObservation_Id)
);
CREATE TABLE TsCornerOffset (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  CornerPosition_Id INTEGER NOT NULL REFERENCES Position(Id),
  LineOrPlanePosition1_Id INTEGER NOT NULL REFERENCES Position(Id),
  LineOrPlanePosition2_Id INTEGER NOT NULL REFERENCES Position(Id),
  PlanePosition3_Id INTEGER REFERENCES Position(Id),
  CHECK (CornerPosition_Id != LineOrPlanePosition1_Id and CornerPosition_Id != LineOrPlanePosition2_Id and LineOrPlanePosition1_Id != LineOrPlanePosition2_Id and (PlanePosition3_Id IS NULL or (PlanePosition3_Id != CornerPosition_Id and PlanePosition3_Id != LineOrPlanePosition1_Id and PlanePosition3_Id != LineOrPlanePosition2_Id)))
);
CREATE TABLE TsHiddenPointOffset (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  Observation1_Id INTEGER NOT NULL REFERENCES TsObservation(Id),
  Observation2_Id INTEGER NOT NULL REFERENCES TsObservation(Id),
  CHECK (Observation1_Id != Observation2_Id)
);
