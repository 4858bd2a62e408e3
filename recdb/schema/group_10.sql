CREATE TABLE ObsEquipment (
  Id INTEGER PRIMARY KEY,
  [Type] INTEGER NOT NULL,
  Manufacturer VARCHAR(128),
  ModelName VARCHAR(128) NOT NULL,
  ModelNameSource INT NOT NULL,
  DeviceId VARCHAR(128),
  DeviceIdSource INT NOT NULL,
  SerialNumber VARCHAR(128),
  SerialNumberSource INT NOT NULL,
  FirmwareVersion VARCHAR(128),
  FirmwareVersionSource INT NOT NULL,
  HardwareRevision VARCHAR(128),
  HardwareRevisionSource INT NOT NULL
);
CREATE TABLE ObsSession (
  Id INTEGER PRIMARY KEY,
  Equipment_Id INTEGER NOT NULL REFERENCES ObsEquipment(Id),
  StartTime INTEGER NOT NULL,
  EndTime INTEGER,
  Note VARCHAR(255),
  Humidity REAL NULL,
  Name VARCHAR(80) NULL,
  Pressure REAL NULL,
  Temperature REAL NULL,
  Type INT NOT NULL
);
CREATE TABLE Observation (
  Id INTEGER PRIMARY KEY,
  Session_Id INTEGER NOT NULL REFERENCES ObsSession(Id),
  TargetPosition_Id INTEGER REFERENCES Position(Id),
  ObsType INTEGER NOT NULL,
  [TimeStamp] INTEGER NOT NULL,
  TimeSource INTEGER NOT NULL,
  DeletedFlag BOOLEAN NOT NULL,
  DepthSounder REAL NULL,
  CHECK (TargetPosition_Id IS NOT NULL or ObsType=0 or ObsType=1 or ObsType=8 or ObsType=10 or ObsType=11 or ObsType=29)
);
