-- The styles database at schema 2.0.1: styles, their field rows, and the version history
-- the styles upgrade reads, so a fresh file needs no upgrade step.
CREATE TABLE [tblStyles] (
  [ObjId] INTEGER PRIMARY KEY AUTOINCREMENT,
  [StyleType] INTEGER NOT NULL DEFAULT 14,
  [Name] TEXT(255) COLLATE NOCASE NOT NULL DEFAULT '',
  [StyleData] BLOB
);

CREATE TABLE [tblStyleFields] (
  [ObjId] INTEGER NOT NULL,
  [FieldId] INTEGER NOT NULL,
  [FieldType] INTEGER NOT NULL DEFAULT 0,
  [binaryValue] BLOB,
  PRIMARY KEY ([ObjId], [FieldId])
);

CREATE TABLE IF NOT EXISTS [tblVersionHistory] (
  [keyVersionHistory] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Major] INTEGER NOT NULL DEFAULT 0,
  [Medium] INTEGER NOT NULL DEFAULT 0,
  [Minor] INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX [ndx_tblVersionHistory_Major_Medium_Minor] ON [tblVersionHistory] ([Major], [Medium], [Minor]);
INSERT INTO [tblVersionHistory] ([Major], [Medium], [Minor]) VALUES (1, 700, 701);
INSERT INTO [tblVersionHistory] ([Major], [Medium], [Minor]) VALUES (2, 0, 0);
INSERT INTO [tblVersionHistory] ([Major], [Medium], [Minor]) VALUES (2, 0, 1);

CREATE VIEW [vuVersionHistory] AS
  SELECT [keyVersionHistory], [Major], [Medium], [Minor] FROM [tblVersionHistory]
  ORDER BY [Major] DESC, [Medium] DESC, [Minor] DESC LIMIT 1;

CREATE TRIGGER IF NOT EXISTS [on_delete_from_tblVersionHistory] BEFORE DELETE ON [tblVersionHistory] FOR EACH ROW
BEGIN
  SELECT RAISE(ABORT, 'Records removal is not allowed on table [tblVersionHistory]');
END;
CREATE TRIGGER IF NOT EXISTS [on_update_tblVersionHistory] BEFORE UPDATE ON [tblVersionHistory] FOR EACH ROW
BEGIN
  SELECT RAISE(ABORT, 'Records update is not allowed on table [tblVersionHistory]');
END;
CREATE TRIGGER [trg_BU_tblVersionHistory] BEFORE UPDATE ON [tblVersionHistory] FOR EACH ROW
BEGIN
  SELECT RAISE(ABORT, 'THE UPDATE OPERATION ON [tblVersionHistory] IS RESTRICTED');
END;
CREATE TRIGGER [trg_BD_tblVersionHistory] BEFORE DELETE ON [tblVersionHistory] FOR EACH ROW
BEGIN
  SELECT RAISE(ABORT, 'THE DELETE OPERATION ON [tblVersionHistory] IS RESTRICTED');
END;

-- One style name per style type.
CREATE UNIQUE INDEX IF NOT EXISTS [ndx_tblStyles_UX1] ON [tblStyles] ([Name], [StyleType]);

CREATE TRIGGER [trg_BU_tblStyleFields] BEFORE UPDATE ON [tblStyleFields] FOR EACH ROW
BEGIN
  SELECT RAISE(ABORT, '[tblStyleFields]: FOREIGN KEY [(ObjId) refs [tblStyles](ObjId)] DID NOT FIND MANDATORY RELATION')
  WHERE new.[ObjId] IS NOT NULL AND new.[ObjId] IS NOT old.[ObjId]
    AND NOT EXISTS (SELECT 1 FROM [tblStyles] WHERE [ObjId] = new.[ObjId]);
END;
CREATE TRIGGER [trg_BI_tblStyleFields] BEFORE INSERT ON [tblStyleFields] FOR EACH ROW
BEGIN
  SELECT RAISE(ABORT, '[tblStyleFields]: FOREIGN KEY [(ObjId) refs [tblStyles](ObjId)] DID NOT FIND MANDATORY RELATION')
  WHERE new.[ObjId] IS NOT NULL AND NOT EXISTS (SELECT 1 FROM [tblStyles] WHERE [ObjId] = new.[ObjId]);
END;
CREATE TRIGGER [trg_BU_tblStyles] BEFORE UPDATE ON [tblStyles] FOR EACH ROW
BEGIN
  SELECT RAISE(ABORT, '[tblStyles]: CANNOT UPDATE READONLY FIELD(S) [ObjId]')
  WHERE new.[ObjId] IS NOT old.[ObjId];
END;
CREATE TRIGGER [trg_BD_tblStyles] BEFORE DELETE ON [tblStyles] FOR EACH ROW
BEGIN
  DELETE FROM [tblStyleFields] WHERE [ObjId] = old.[ObjId];
END;
