CREATE TABLE TinSurfaceLod (
  Id INTEGER PRIMARY KEY,
  TinSurface_Id INTEGER NOT NULL REFERENCES TinSurface(Id) ON DELETE CASCADE,
  LevelOfDecimation INTEGER NOT NULL,
  NumberOfPoints INTEGER NOT NULL,
  NumberOfTriangles INTEGER NOT NULL,
  NumberOfNodes INTEGER NOT NULL,
  RootNode_Id INTEGER REFERENCES TinLodQuadTree(Id),
  MinNorthing REAL NOT NULL,
  MinEasting REAL NOT NULL,
  MinElevation REAL NOT NULL,
  MaxNorthing REAL NOT NULL,
  MaxEasting REAL NOT NULL,
  MaxElevation REAL NOT NULL,
  MaxNumberOfPointsPerSquareMeter REAL NOT NULL,
  UNIQUE (TinSurface_Id,LevelOfDecimation) ON CONFLICT FAIL
);
CREATE TABLE TinLodQuadTree (
  Id INTEGER PRIMARY KEY,
  TinSurfaceLod_Id INTEGER NOT NULL REFERENCES TinSurfaceLod(Id) ON DELETE CASCADE,
  MinNorthing REAL NOT NULL,
  MinEasting REAL NOT NULL,
  MinElevation REAL NOT NULL,
  MaxNorthing REAL NOT NULL,
  MaxEasting REAL NOT NULL,
  MaxElevation REAL NOT NULL,
  BottomLeftChild_Id INTEGER REFERENCES TinLodQuadTree(Id),
  BottomRightChild_Id INTEGER REFERENCES TinLodQuadTree(Id),
  TopLeftChild_Id INTEGER REFERENCES TinLodQuadTree(Id),
  TopRightChild_Id INTEGER REFERENCES TinLodQuadTree(Id),
  Data BLOB NOT NULL
);
