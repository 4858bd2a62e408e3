CREATE TABLE BackgroundImage (
  Id INTEGER PRIMARY KEY,
  [Type] INTEGER NOT NULL,
  Layer_Id INTEGER NOT NULL REFERENCES Layer(Id),
  FileName Varchar(255),
  [Image] BLOB,
  CHECK (FileName IS NOT NULL or [Image] IS NOT NULL)
);
