CREATE TABLE TinSurface (
  Id INTEGER PRIMARY KEY,
  Name VARCHAR(80) NOT NULL CONSTRAINT UQ_TinSurface_Name UNIQUE,
  CoordinateSystem_Id INTEGER NOT NULL REFERENCES CoordinateSystem(Id),
  IsVisible BOOLEAN NOT NULL,
  LineColor INTEGER NOT NULL,
  LineStyle INTEGER NOT NULL,
  LineWidthPixels INTEGER NOT NULL
);
CREATE TABLE TinSurfaceLevel (
  Id INTEGER PRIMARY KEY,
  TinSurface_Id INTEGER NOT NULL REFERENCES TinSurface(Id) ON DELETE CASCADE,
  LevelOfDetail INTEGER NOT NULL,
  UNIQUE (TinSurface_Id,LevelOfDetail) ON CONFLICT FAIL
);
CREATE TABLE TinPoint (
  Id INTEGER PRIMARY KEY,
  NodeId INTEGER NOT NULL,
  TinSurfaceLevel_Id INTEGER NOT NULL REFERENCES TinSurfaceLevel(Id) ON DELETE CASCADE,
  Parent_Id INTEGER REFERENCES TinPoint(Id),
  Data BLOB NOT NULL
);
CREATE UNIQUE INDEX IX_TinPoint_NodeId ON TinPoint (TinSurfaceLevel_Id, NodeId);
CREATE TABLE TinTriangle (
  Id INTEGER PRIMARY KEY,
  NodeId INTEGER NOT NULL,
  TinSurfaceLevel_Id INTEGER NOT NULL REFERENCES TinSurfaceLevel(Id) ON DELETE CASCADE,
  Parent_Id INTEGER REFERENCES TinTriangle(Id),
  Data BLOB NOT NULL
);
CREATE TABLE TinLine (
  Id INTEGER PRIMARY KEY,
  TinSurfaceLevel_Id INTEGER NOT NULL REFERENCES TinSurfaceLevel(Id) ON DELETE CASCADE,
  Parent_Id INTEGER REFERENCES TinLine(Id),
  Data BLOB NOT NULL
);
CREATE TABLE TinPolygon (
  Id INTEGER PRIMARY KEY,
  TinSurfaceLevel_Id INTEGER NOT NULL REFERENCES TinSurfaceLevel(Id) ON DELETE CASCADE,
  PolygonType INTEGER NOT NULL,
  Data BLOB NOT NULL,
  CHECK (PolygonType == 1 or PolygonType == 2)
);
CREATE VIRTUAL TABLE TinPoint_index USING rtree(Id, MinC1, MaxC1, MinC2, MaxC2, MinC3, MaxC3);
CREATE VIRTUAL TABLE TinTriangle_index USING rtree(Id, MinC1, MaxC1, MinC2, MaxC2, MinC3, MaxC3);
CREATE VIRTUAL TABLE TinLine_index USING rtree(Id, MinC1, MaxC1, MinC2, MaxC2, MinC3, MaxC3);
CREATE VIRTUAL TABLE TinPolygon_index USING rtree(Id, MinC1, MaxC1, MinC2, MaxC2, MinC3, MaxC3);
CREATE TRIGGER tr_TinPoint_before_delete BEFORE DELETE ON TinPoint FOR EACH ROW BEGIN
  DELETE FROM TinPoint_index  WHERE TinPoint_index.id = old.id;
END;
CREATE TRIGGER tr_TinTriangle_before_delete BEFORE DELETE ON TinTriangle FOR EACH ROW BEGIN
  DELETE FROM TinTriangle_index  WHERE TinTriangle_index.id = old.id;
END;
CREATE TRIGGER tr_TinLine_before_delete BEFORE DELETE ON TinLine FOR EACH ROW BEGIN
  DELETE FROM TinLine_index  WHERE TinLine_index.id = old.id;
END;
CREATE TRIGGER tr_TinPolygon_before_delete BEFORE DELETE ON TinPolygon FOR EACH ROW BEGIN
  DELETE FROM TinPolygon_index  WHERE TinPolygon_index.id = old.id;
END;
