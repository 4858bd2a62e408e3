CREATE TABLE Road (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_Road_Name UNIQUE,
  ChainageInterval REAL NOT NULL,
  CorridorOffsetLeft REAL,
  CorridorOffsetRight REAL,
  HorizontalAlignment_Id INTEGER NOT NULL REFERENCES HorzAlignment(Id),
  VerticalAlignment_Id INTEGER NULL REFERENCES VertAlignment(Id) ON DELETE SET NULL,
  CrossSection_Id INTEGER NULL REFERENCES CrossSectTemplSet(Id) ON DELETE SET NULL,
  StringSet_Id INTEGER NULL REFERENCES RoadStringSet(Id) ON DELETE SET NULL,
  Layer_Id INTEGER NOT NULL REFERENCES Layer(Id),
  CHECK (CrossSection_Id IS NULL OR StringSet_Id IS NULL)
);
CREATE UNIQUE INDEX IX_Road_Name ON Road (Name);
CREATE TABLE HorzAlignment (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_HorzAlignment_Name UNIQUE,
  StartChainage REAL NOT NULL,
  StartNorting REAL NOT NULL,
  StartEasting REAL NOT NULL
);
CREATE TABLE HorzAlignElemOrder (
  Id INTEGER PRIMARY KEY,
  HorzAlignment_Id INTEGER NOT NULL REFERENCES HorzAlignment(Id) ON DELETE CASCADE,
  [Order] REAL NOT NULL
);
CREATE UNIQUE INDEX IX_HorzAlignElemOrder_Order ON HorzAlignElemOrder (HorzAlignment_Id, [Order]);
CREATE TABLE HorzAlignElem (
  HorzAlignElemOrder_Id INTEGER PRIMARY KEY REFERENCES HorzAlignElemOrder(Id) ON DELETE CASCADE,
  Length REAL NOT NULL,
  HasFixedAzimuth BOOLEAN NOT NULL,
  AzimuthOrTurnAngle REAL NOT NULL,
  StartRadius REAL NOT NULL,
  EndRadius REAL NOT NULL,
  RepresentationFlags INTEGER NOT NULL,
  CHECK (Length >= 0 and ((StartRadius <= 0 and EndRadius <= 0) or (StartRadius >= 0 and EndRadius >= 0)))
);
CREATE TABLE HorzAlignElemIp (
  HorzAlignElemOrder_Id INTEGER PRIMARY KEY REFERENCES HorzAlignElemOrder(Id) ON DELETE CASCADE,
  IpPosNorth REAL NOT NULL,
  IpPosEast REAL NOT NULL,
  SpiralInLength REAL NOT NULL,
  Radius REAL NOT NULL,
  SpiralOutLength REAL NOT NULL,
  RepresentationFlags INTEGER NOT NULL,
  CHECK (SpiralInLength >= 0 and Radius >= 0 and SpiralOutLength >= 0)
);
CREATE TABLE VertAlignment (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_VertAlignment_Name UNIQUE,
  StartElevation REAL NOT NULL,
  StartChainage REAL NOT NULL,
  IsIpAlignment BOOLEAN NOT NULL
);
CREATE TABLE VertAlignElem (
  Id INTEGER PRIMARY KEY,
  VertAlignment_Id INTEGER NOT NULL REFERENCES VertAlignment(Id) ON DELETE CASCADE,
  [Order] REAL NOT NULL,
  HorzLength REAL NOT NULL,
  StartSlopeRatio REAL NOT NULL,
  EndSlopeRatio REAL NOT NULL,
  ArcRadius REAL NOT NULL,
  CHECK (HorzLength >= 0 and ArcRadius >= 0)
);
CREATE UNIQUE INDEX IX_VertAlignElem_Order ON VertAlignElem (VertAlignment_Id, [Order]);
CREATE TABLE VertIpAlignElem (
  Id INTEGER PRIMARY KEY,
  VertAlignment_Id INTEGER NOT NULL REFERENCES VertAlignment(Id) ON DELETE CASCADE,
  IpChainage REAL NOT NULL,
  IpElevation REAL NOT NULL,
  HorzLength REAL NOT NULL,
  ArcRadius REAL NOT NULL,
  CHECK (HorzLength >= 0 and ArcRadius >= 0)
);
CREATE TABLE RoadStringSet (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_RoadStringSet_Name UNIQUE
);
CREATE TABLE RoadString (
  Id INTEGER PRIMARY KEY,
  RoadStringSet_Id INTEGER NOT NULL REFERENCES RoadStringSet(Id) ON DELETE CASCADE,
  Name VARCHAR(80) NOT NULL,
  [Order] REAL NOT NULL
);
CREATE UNIQUE INDEX IX_RoadString_Name ON RoadString (RoadStringSet_Id, Name);
CREATE UNIQUE INDEX IX_RoadString_Order ON RoadString (RoadStringSet_Id, [Order]);
CREATE TABLE RoadStringAlignment (
  Id INTEGER PRIMARY KEY,
  RoadString_Id INTEGER NOT NULL REFERENCES RoadString(Id) ON DELETE CASCADE,
  HorzAlignment_Id INTEGER NOT NULL REFERENCES HorzAlignment(Id),
  VertAlignment_Id INTEGER NOT NULL REFERENCES VertAlignment(Id)
);
CREATE UNIQUE INDEX IX_RoadStringAlignment ON RoadStringAlignment (RoadString_Id, HorzAlignment_Id, VertAlignment_Id);
CREATE TABLE CrossSectTempl (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_CrossSectTempl_Name UNIQUE,
  CutSlopeRatio REAL,
  FillSlopeRatio REAL
);
CREATE TABLE CrossSectTemplPoint (
  Id INTEGER PRIMARY KEY,
  CrossSectTempl_Id INTEGER NOT NULL REFERENCES CrossSectTempl(Id) ON DELETE CASCADE,
  Name VARCHAR(80),
  HorizontalOffset REAL NOT NULL,
  VerticalOffset REAL NOT NULL,
  Representation INTEGER NOT NULL,
  [Order] REAL NOT NULL,
  CHECK (VerticalOffset >= 0)
);
CREATE UNIQUE INDEX IX_CrossSectTemplPoint_Order ON CrossSectTemplPoint (CrossSectTempl_Id, [Order]);
CREATE TABLE CrossSectTemplSet (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_CrossSectTemplSet_Name UNIQUE
);
CREATE TABLE CrossSectTemplLink (
  Id INTEGER PRIMARY KEY,
  CrossSectTemplSet_Id INTEGER NOT NULL REFERENCES CrossSectTemplSet(Id) ON DELETE CASCADE,
  Chainage REAL NOT NULL,
  UseOnRightSide BOOLEAN NOT NULL,
  CrossSectTempl_Id INTEGER NOT NULL REFERENCES CrossSectTempl(Id)
);
CREATE TABLE RoadPosition (
  Position_Id INTEGER PRIMARY KEY REFERENCES Position(Id) ON DELETE CASCADE,
  Road_Id INTEGER NOT NULL REFERENCES Road(Id) ON DELETE CASCADE,
  Chainage REAL NOT NULL,
  Offset REAL NOT NULL,
  DeltaHeight REAL NOT NULL,
  DeltaHeightType INTEGER NOT NULL
);
CREATE TABLE CrossSectSurveyPoint (
  Id INTEGER NOT NULL PRIMARY KEY,
  Road_Id INTEGER NOT NULL REFERENCES Road(Id),
  Point_Id INTEGER NOT NULL REFERENCES Point(Id),
  Chainage DOUBLE NOT NULL,
  IsAlongCenterLine BOOLEAN NOT NULL
);
CREATE TABLE FindStationMeasurement (
  Id INTEGER PRIMARY KEY,
  Road_Id INTEGER NOT NULL REFERENCES Road(Id),
  Point_Id INTEGER NOT NULL REFERENCES Point(Id),
  Chainage DOUBLE NOT NULL,
  HorizontalOffset DOUBLE NOT NULL,
  VerticalOffset DOUBLE NOT NULL
);
