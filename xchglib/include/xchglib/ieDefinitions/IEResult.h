// The result codes of every import, export and name-generation step, and the texts the
// user is shown for them. 19 is success, other positive codes are warnings, 0 and the
// negative codes are errors.
#pragma once

#include "baseutil/zul_string.h"

using zul_text::CZulString;

enum EIEResult : int {
    IE_ERROR_UNDEFINED = -21,
    IE_ERROR_INCOMPLETE_FIELD_SET = -20,
    IE_ERROR_CIVIL3D_LOAD = -19,
    IE_ERROR_NOT_ENOUGH_MEMORY = -18,
    IE_ERROR_CANCELED = -17,
    IE_ERROR_JOB_HISTORY_FILE = -16,
    IE_ERROR_DATABASE = -15,
    IE_ERROR_FORMAT_NOT_SUPPORTED = -14,
    IE_ERROR_CANNOT_OPEN_FILE = -13,
    IE_ERROR_REQUIRED_FILES_MISSING = -12,
    IE_ERROR_INCORRECT_FILE_FORMAT = -11,
    IE_ERROR_INVALID_DISPLAY_SYSTEM = -9,
    IE_ERROR_NO_PROJECTION = -8,
    IE_ERROR_GEOID_REQUIRED = -7,
    IE_ERROR_NO_LOCALIZATION = -6,
    IE_ERROR_NO_CODES = -5,
    IE_ERROR_OVOID_CLOTHOID = -4,
    IE_ERROR_ROAD_NAME = -3,
    IE_ERROR_INPUT_COORD_SYSTEM = -2,
    IE_ERROR_NO_OBJECTS = -1,
    IE_OBJECTS_REMOVED = 0,
    IE_WARN_FIXED_AZIMUTH_IN_ARCS = 1,
    IE_WARN_SPIRAL_RADIUS = 2,
    IE_WARN_CIRCULAR_ARCS = 3,
    IE_WARN_DATABASE_RECORDS = 4,
    IE_WARN_RECORD_FORMAT = 5,
    IE_WARN_VERTICAL_ALIGNMENTS = 6,
    IE_WARN_DISPLAY_SYSTEM = 7,
    IE_WARN_TEMPLATES_NOT_FOUND = 8,
    IE_WARN_PROJECTION_NOT_SELECTED = 9,
    IE_WARN_COORDINATES_TRUNCATED = 10,
    IE_WARN_ONLY_ARCS_IN_VERTICAL = 13,
    IE_WARN_PARABOLAS_AND_ARCS = 14,
    IE_WARN_ONLY_LONG_SECTIONS = 15,
    IE_WARN_NAMES_TRUNCATED = 16,
    IE_WARN_NO_HORIZONTAL_COORDS = 17,
    IE_WARN_NO_VERTICAL_COORDS = 18,
    IE_SUCCESS = 19,
};

// The texts of one result code; the table is built (and translated) once at load.
class CIEResultMessage {
public:
    CIEResultMessage(EIEResult result, const CZulString& common, const CZulString& import, const CZulString& exportText,
                     const CZulString& ppcImport, const CZulString& ppcExport);

    EIEResult GetIEResult() const { return m_result; }
    bool IsError() const { return m_result <= 0; }
    bool IsWarning() const { return m_result > 0 && m_result != IE_SUCCESS; }
    bool IsSuccessfullyFinished() const { return m_result == IE_SUCCESS; }
    const CZulString& GetCommonDescription() const { return m_common; }
    // The first non-empty of the asked text and its other layout, else the common one.
    CZulString GetResultMessage(bool isImport, bool isPPC) const;

    // Null (after a check report) for a code without an entry.
    static const CIEResultMessage* GeIEResultMessageById(int result);

private:
    CZulString GetImportMessage() const;
    CZulString GetExportMessage() const;
    CZulString GetPPCImportMessage() const;
    CZulString GetPPCExportMessage() const;

    EIEResult m_result;
    CZulString m_common;
    CZulString m_import;
    CZulString m_export;
    CZulString m_ppcImport;
    CZulString m_ppcExport;
};
