CREATE TABLE AreaAnnotationStyle (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_AreaAnnotationStyle_Name UNIQUE,
  MajorUnitTextFeet VARCHAR(255),
  MajorUnitTextMeter VARCHAR(255),
  MinNoOfDecimalsMajor INTEGER,
  MinNoOfDecimalsMinor INTEGER,
  MinorLimitFeet DOUBLE,
  MinorLimitMeter DOUBLE,
  MinorUnitTextFeet VARCHAR(255),
  MinorUnitTextMeter VARCHAR(255),
  RoundDownTolerance DOUBLE,
  ShouldRoundDown BOOLEAN,
  ShowSquaredSymbol BOOLEAN,
  ShowTrailingDecimals BOOLEAN,
  ShowTrailingZeros BOOLEAN,
  SignificantFigures INTEGER,
  TextStyle_Id INTEGER NOT NULL REFERENCES TextStyle(Id),
  UseSignificantFigures BOOLEAN
);
CREATE TABLE DistanceAnnotationStyle (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_DistanceAnnotationStyle_Name UNIQUE,
  DefaultRoundTo DOUBLE,
  Distance1 DOUBLE,
  Distance1RoundTo DOUBLE,
  Distance2 DOUBLE,
  Distance2RoundTo DOUBLE,
  MaxSpreadDistance DOUBLE,
  ShowTrailingDecimals BOOLEAN,
  ShowTrailingZeros BOOLEAN,
  TextStyle_Id INTEGER NOT NULL REFERENCES TextStyle(Id)
);
CREATE TABLE BearingAnnotationStyle (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_BearingAnnotationStyle_Name UNIQUE,
  DefaultRoundToSeconds INTEGER,
  Distance1 DOUBLE,
  Distance1RoundToSeconds INTEGER,
  Distance2 DOUBLE,
  Distance2RoundToSeconds INTEGER,
  MaxSpreadDistance DOUBLE,
  ShowLeadingZeroOnSeconds BOOLEAN,
  ShowTrailingZeroMinutes BOOLEAN,
  ShowTrailingZeroSeconds BOOLEAN,
  TextStyle_Id INTEGER NOT NULL REFERENCES TextStyle(Id)
);
CREATE TABLE AngleAnnotationStyle (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_AngleAnnotationStyle_Name UNIQUE,
  RoundToSeconds INTEGER,
  ShowLeadingZeros BOOLEAN,
  ShowTrailingZeroMinutes BOOLEAN,
  ShowTrailingZeroSeconds BOOLEAN,
  TextStyle_Id INTEGER NOT NULL REFERENCES TextStyle(Id)
);
