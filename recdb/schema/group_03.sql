CREATE TABLE ConfigGroup (
  Id INTEGER PRIMARY KEY,
  ConfigGroup_Id INTEGER REFERENCES ConfigGroup(Id),
  Name VARCHAR(80) NOT NULL,
  CHECK ((Name <> '' or Id=0) and (ConfigGroup_Id IS NOT NULL or Id=0) and (Id<>ConfigGroup_Id)),
  UNIQUE (ConfigGroup_Id,Name) ON CONFLICT FAIL
);
CREATE UNIQUE INDEX IX_ConfigGroup_Name ON ConfigGroup (ConfigGroup_Id, Name);
INSERT INTO ConfigGroup (Id, ConfigGroup_Id, Name) VALUES (0, NULL, '');
CREATE TABLE ConfigValue (
  Id INTEGER PRIMARY KEY,
  ConfigGroup_Id INTEGER NOT NULL REFERENCES ConfigGroup(Id),
  Name VARCHAR(80) NOT NULL,
  [Type] INTEGER NOT NULL,
  Data BLOB NOT NULL,
  CHECK (Name <> ''),
  UNIQUE (ConfigGroup_Id,Name) ON CONFLICT FAIL
);
CREATE UNIQUE INDEX IX_ConfigValue_Name ON ConfigValue (ConfigGroup_Id, Name);
