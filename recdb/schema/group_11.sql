CREATE TABLE MediaNote (
  Id INTEGER PRIMARY KEY,
  [Type] INTEGER NOT NULL,
  Media BLOB NOT NULL,
  TimeStamp INTEGER NOT NULL,
  Description Varchar(255),
  OriginalFileName Varchar(255),
  CompassDirection REAL
);
CREATE TABLE PointMediaNote (
  Point_Id INTEGER NOT NULL REFERENCES Point(Id),
  MediaNote_Id INTEGER NOT NULL REFERENCES MediaNote(Id),
  CONSTRAINT [] PRIMARY KEY (Point_Id, MediaNote_Id)
);
