CREATE TABLE TapeDimension (
  Id INTEGER PRIMARY KEY,
  FirstPoint_Id INTEGER NOT NULL REFERENCES Point(Id),
  SecondPoint_Id INTEGER NOT NULL REFERENCES Point(Id),
  Note VARCHAR(255),
  CHECK (FirstPoint_Id != SecondPoint_Id)
);
CREATE TABLE TapeReading (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  TapeDimension_Id INTEGER NOT NULL REFERENCES TapeDimension(Id),
  Reading REAL NOT NULL
);
