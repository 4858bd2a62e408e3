CREATE TABLE ObsNote (
  Id INTEGER PRIMARY KEY REFERENCES Observation(Id),
  Name Varchar(255)
);
