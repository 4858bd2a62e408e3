CREATE TABLE AttributeDef (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_AttributeDef_Name UNIQUE,
  DataType INTEGER NOT NULL,
  DefaultValue BLOB,
  DefaultMenuItem_Id NULL REFERENCES AttrDefMenuItem(Id),
  MinValue BLOB,
  MaxValue BLOB,
  CanBeNull BOOLEAN NOT NULL,
  MaxLength INTEGER NOT NULL,
  NumOfDecimals INTEGER NOT NULL,
  SortMenuItems INTEGER NOT NULL,
  LastUsedValue BLOB,
  LastUsedMenuItem_Id NULL REFERENCES AttrDefMenuItem(Id),
  ParentAttributeDef_Id NULL REFERENCES AttributeDef(Id),
  ParentMenuItem_Id NULL REFERENCES AttrDefMenuItem(Id),
  CHECK (MaxLength >= 0 and NumOfDecimals >= 0 and NumOfDecimals <= 16)
);
CREATE TABLE AttrDefMenuItem (
  Id INTEGER PRIMARY KEY,
  AttributeDef_Id INTEGER NOT NULL REFERENCES AttributeDef(Id) ON DELETE CASCADE,
  [Order] REAL NOT NULL,
  MenuItem VARCHAR(255) NOT NULL
);
CREATE TABLE CodeDef (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_CodeDef_Name UNIQUE,
  Description VARCHAR(255),
  [Type] INTEGER NOT NULL,
  Layer_Id INTEGER NOT NULL REFERENCES Layer(Id),
  AttrPromptType INTEGER NOT NULL,
  PointColor INTEGER NOT NULL,
  PointStyle INTEGER NOT NULL,
  LineColor INTEGER NOT NULL,
  LineStyle INTEGER NOT NULL,
  LineWidthPixels INTEGER NOT NULL,
  FillColor INTEGER NOT NULL,
  FillStyle INTEGER NOT NULL,
  FillTransparency INTEGER NOT NULL
);
CREATE TABLE CodeDefAttribute (
  Id INTEGER PRIMARY KEY,
  CodeDef_Id INTEGER NOT NULL REFERENCES CodeDef(Id) ON DELETE CASCADE,
  AttrDef_Id INTEGER NOT NULL REFERENCES AttributeDef(Id) ON DELETE CASCADE,
  DefaultValue BLOB,
  DefaultMenuItem_Id NULL REFERENCES AttrDefMenuItem(Id)
);
CREATE UNIQUE INDEX IX_CodeDefAttribute ON CodeDefAttribute (CodeDef_Id, AttrDef_Id);
CREATE TABLE CodeString (
  Id INTEGER PRIMARY KEY,
  CodeDef_Id INTEGER NOT NULL REFERENCES CodeDef(Id) ON DELETE CASCADE,
  Name VARCHAR(80) NOT NULL
);
CREATE TABLE ControlCode (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(20) NOT NULL CONSTRAINT UQ_ControlCode_Name UNIQUE,
  Description VARCHAR(255),
  SystemControlCodeType INTEGER
);
