CREATE TABLE MissingLineMeasurement (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  FirstPoint_Id INTEGER NOT NULL REFERENCES Point(Id),
  SecondPoint_Id INTEGER NOT NULL REFERENCES Point(Id)
);
