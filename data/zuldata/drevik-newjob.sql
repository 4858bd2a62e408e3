-- Tables of a new job database.

-- The job options and the job's stand-alone settings, one row per numbered field.
-- FieldType: 0 32-bit integer, 1 double, 2 UTF-16LE text, 3 binary, 4 64-bit integer.
CREATE TABLE tblJobPrimOpts (
    FieldId INTEGER NOT NULL PRIMARY KEY,
    FieldType INTEGER NOT NULL,
    binaryValue BLOB
);
