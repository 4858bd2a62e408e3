#include "xchglib/ieDefinitions/IEResult.h"

#include <vector>

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"

namespace {

struct ResultTexts {
    EIEResult result;
    const wchar_t* texts[5];
};

// Common description, import, export, and the two narrow-screen layouts.
const ResultTexts kResultTexts[] = {
    {IE_ERROR_UNDEFINED, L"An error is undefined.", L"", L"", L"", L""},
    {IE_ERROR_INCOMPLETE_FIELD_SET, L"Incomplete field set.", L"Import Error: Incomplete field set.", L"",
     L"Import Error:\r\nIncomplete field set.", L""},
    {IE_ERROR_CIVIL3D_LOAD, L"Failed to load Civil 3D.", L"", L"Export Error: Failed to load civil 3d.", L"",
     L"Export Error:\r\nFailed to load civil 3d."},
    {IE_ERROR_NOT_ENOUGH_MEMORY, L"Not enough memory.", L"Import Error: Not enough memory.",
     L"Export Error: Not enough memory.", L"Import Error:\r\nNot enough memory.",
     L"Export Error:\r\nNot enough memory."},
    {IE_ERROR_CANCELED, L"Operation canceled.", L"Import Error: Operation canceled.",
     L"Export Error: Operation canceled.", L"Import Error:\r\nOperation canceled.",
     L"Export Error:\r\nOperation canceled."},
    {IE_ERROR_JOB_HISTORY_FILE, L"Can't open job history file.", L"Import Error: Can't open job history file.",
     L"Export Error: Can't open job history file.", L"Import Error:\r\nCan't open job history file.",
     L"Export Error:\r\nCan't open job history file."},
    {IE_ERROR_DATABASE, L"Some problems in the database.", L"Import Error: Some problems in the database.",
     L"Export Error: Some problems in the database.", L"Import Error:\r\nSome problems in the database.",
     L"Export Error:\r\nSome problems in the database."},
    {IE_ERROR_FORMAT_NOT_SUPPORTED, L"Format is not supported.", L"Import Error: Format is not supported.",
     L"Export Error: Format is not supported.", L"Import Error:\r\nFormat is not supported.",
     L"Export Error:\r\nFormat is not supported."},
    {IE_ERROR_CANNOT_OPEN_FILE, L"Can't open the file.", L"Import Error: Can't open file.",
     L"Export Error: Can't open file.", L"", L""},
    {IE_ERROR_REQUIRED_FILES_MISSING, L"Some required files are missing.",
     L"Import Error: Some required files are missing.", L"Export Error: Some required files are missing.",
     L"Import Error:\r\nSome required files are\r\nmissing in the work folder.",
     L"Export Error:\r\nsome required files are\r\nmissing in the work folder."},
    {IE_ERROR_INCORRECT_FILE_FORMAT, L"File format is incorrect.", L"Import Error: File format is incorrect.",
     L"Export Error: File format is incorrect.", L"Import Error:\r\nFile format is incorrect.",
     L"Export Error:\r\nFile format is incorrect."},
    {IE_ERROR_INVALID_DISPLAY_SYSTEM, L"Invalid display system.", L"Import Error: Invalid display system.",
     L"Export Error: Invalid display system.", L"Import Error:\r\nInvalid display system.",
     L"Export Error:\r\nInvalid display system."},
    {IE_ERROR_NO_PROJECTION, L"Projection isn't selected.", L"Import Error: A projection isn't selected.",
     L"Export Error: A projection isn't selected.", L"Import Error:\r\nA projection isn't selected.",
     L"Export Error:\r\nA projection isn't selected."},
    {IE_ERROR_GEOID_REQUIRED, L"Geoid model is required\r\nfor elevations.",
     L"Geoid model is required to import elevations.", L"Geoid model is required to export elevations.",
     L"Geoid model is required\r\nto import elevations.", L"Geoid model is required\r\nto export elevations."},
    {IE_ERROR_NO_LOCALIZATION, L"Localization isn't found.", L"Import Error: No localizations imported.",
     L"WGS84->Local localization not found.", L"Import Error:\r\nNo localizations imported.",
     L"WGS84->Local localization\r\nnot found."},
    {IE_ERROR_NO_CODES, L"No codes used in the job.", L"Import Error: No codes in the file.",
     L"Export Error: No codes used in the job.", L"Import Error:\r\nNo codes in the file.",
     L"Export Error:\r\nNo codes used in the job."},
    {IE_ERROR_OVOID_CLOTHOID, L"Ovoid-clothoid isn't supported by the format.",
     L"Ovoid-clothoid isn't supported by the format.", L"Ovoid-clothoid isn't supported by the format.",
     L"Ovoid-clothoid isn't\r\nsupported by the format.", L"Ovoid-clothoid isn't\r\nsupported by the format."},
    {IE_ERROR_ROAD_NAME, L"Road name is not correct", L"", L"Road name is not correct for the format.", L"",
     L"Road name is not\r\ncorrect for the selected\r\nformat"},
    {IE_ERROR_NO_OBJECTS, L"No objects have been found", L"Import Error: No objects imported.",
     L"Export Error: No objects exported.", L"Import Error:\r\nNo objects imported.",
     L"Export Error:\r\nNo objects exported."},
    {IE_OBJECTS_REMOVED, L"Imported/Exported objects were successfully removed.",
     L"Imported objects were successfully removed.", L"Exported objects were successfully removed.",
     L"Imported objects\r\nwere successfully removed.", L"Exported objects\r\nwere successfully removed."},
    {IE_ERROR_INPUT_COORD_SYSTEM, L"Failed to process input coordinate system.",
     L"Failed to process input coordinate system.", L"", L"Failed to process\r\ninput coordinate system.", L""},
    {IE_WARN_FIXED_AZIMUTH_IN_ARCS, L"Fixed azimuth is not allowed in arcs and spirals.", L"",
     L"Fixed azimuth is not allowed in\r\narcs and spirals for horizontal alignment.", L"",
     L"Fixed azimuth is not\r\nallowed in arcs and spirals\r\nfor horizontal alignment."},
    {IE_WARN_SPIRAL_RADIUS, L"Connected spiral and arc must have the same radius.", L"",
     L"There is a spiral in the horizontal\r\nalignment(s) where radius is inconsistent\r\nwith a radius of the previous element.\r\n\r\nIt is not allowed for the selected format.",
     L"",
     L"There is a spiral in the\r\nhorizontal alignment(s) where\r\nradius is inconsistent with a\r\nradius of the previous element.\r\n\r\nIt is not allowed for the\r\nselected format."},
    {IE_WARN_CIRCULAR_ARCS, L"The circular arcs are not supported.", L"",
     L"Some vertical elements with arcs weren't\r\nexported because selected format doesn't\r\nsupport circular arcs.",
     L"",
     L"Some vertical elements with arcs\r\nweren't exported because\r\nselected format doesn't support\r\ncircular arcs."},
    {IE_WARN_DATABASE_RECORDS, L"There are problems in db.",
     L"Some records were not imported due to\r\nproblems with job database.",
     L"Some records were not exported\r\ndue to problems with job database.",
     L"Some records were not imported\r\ndue to problems with job\r\ndatabase.", L""},
    {IE_WARN_RECORD_FORMAT, L"Some records have wrong format.",
     L"Some records were not imported due to\r\nincorrect format.", L"",
     L"Some records were not imported\r\ndue to incorrect format.", L""},
    {IE_WARN_VERTICAL_ALIGNMENTS, L"There are wrong vertical alignments in the file.",
     L"Some vertical alignments were not\r\nimported because of incorrect data in the file.", L"",
     L"Some vertical alignments were not\r\nimported because of incorrect data\r\nin the file.", L""},
    {IE_WARN_DISPLAY_SYSTEM, L"Wrong display system.",
     L"Some data were not imported\r\nbecause of incompatibility with display system.",
     L"Some data were not exported\r\nbecause of incompatibility with display system.",
     L"Some data were not imported\r\nbecause of incompatibility with\r\ndisplay system",
     L"Some data were not exported\r\nbecause of incompatibility with\r\ndisplay system"},
    {IE_WARN_TEMPLATES_NOT_FOUND, L"Some templates weren't found.",
     L"Some templates are declared\r\nin the road file but weren't imported\r\nbecause of the corresponding files\r\nweren't found.",
     L"",
     L"Some templates are declared\r\nin the road file but weren't\r\nimported because of the corresponding\r\nfiles weren't found.",
     L""},
    {IE_WARN_PROJECTION_NOT_SELECTED, L"A projection wasn't selected for some objects.",
     L"Some records were not imported\r\nbecause a projection wasn't\r\nselected.",
     L"Some records were not exported\r\nbecause a projection wasn't\r\nselected.", L"", L""},
    {IE_WARN_COORDINATES_TRUNCATED, L"Some coordinates are too big for the selected format.", L"",
     L"Some coordinates are too big for the selected\r\nformat. The upper digits were truncated.", L"",
     L"Some coordinates are too big\r\nfor the selected format. The upper\r\ndigits were truncated."},
    {IE_WARN_ONLY_ARCS_IN_VERTICAL, L"The format supports only arcs in vertical alignments.", L"",
     L"The vertical alignment wasn't exported.\r\nThis format only supports arcs in vertical\r\nalignment.", L"",
     L"The vertical alignment wasn't\r\nexported because this format\r\nonly supports arcs\r\nin vertical alignment."},
    {IE_WARN_PARABOLAS_AND_ARCS, L"The format doesn't support parabolas and arcs in vals.",
     L"Format does not support both, parabolas\r\nand arcs in vertical alignment.",
     L"Format does not support both, parabolas\r\nand arcs in vertical alignment.",
     L"Format does not support both,\r\nparabolas and arcs in\r\nvertical alignment.",
     L"Format does not support both,\r\nparabolas and arcs in\r\nvertical alignment."},
    {IE_WARN_ONLY_LONG_SECTIONS, L"The format supports only long sections in vals.", L"",
     L"The vertical alignment wasn't exported.\r\nThis format only supports long sections\r\nin vertical alignment.",
     L"",
     L"The vertical alignment wasn't\r\nexported because this format\r\nonly supports long sections\r\nin vertical alignment."},
    {IE_WARN_NAMES_TRUNCATED, L"Some Names are too big for the selected format.", L"",
     L"Some Names are too big for the selected\r\nformat. The last few characters were truncated.", L"",
     L"Some names are too big\r\nfor the selected format. The last\r\nfew characters were truncated."},
    {IE_WARN_NO_HORIZONTAL_COORDS, L"The horizontal coordinates do not exist for some points.", L"",
     L"The horizontal coordinates do not exist\r\nfor some points.", L"",
     L"The horizontal coordinates are not\r\nexist for some points."},
    {IE_WARN_NO_VERTICAL_COORDS, L"The vertical coordinates do not exist for some points.", L"",
     L"The vertical coordinates do not exist\r\nfor some points.", L"",
     L"The vertical coordinates are not\r\nexist for some points."},
    {IE_SUCCESS, L"Import/export successfully finished.", L"Import successfully finished.",
     L"Export successfully finished.", L"", L""},
};

CZulString Translated(const wchar_t* text) { return *text ? zul_text::Translate(text) : CZulString(); }

const std::vector<CIEResultMessage>& Table() {
    static const std::vector<CIEResultMessage> table = [] {
        std::vector<CIEResultMessage> t;
        for (const auto& r : kResultTexts)
            t.emplace_back(r.result, Translated(r.texts[0]), Translated(r.texts[1]), Translated(r.texts[2]),
                           Translated(r.texts[3]), Translated(r.texts[4]));
        return t;
    }();
    return table;
}

const CZulString& FirstOf(const CZulString& first, const CZulString& second, const CZulString& last) {
    return !first.IsEmpty() ? first : !second.IsEmpty() ? second : last;
}

} // namespace

CIEResultMessage::CIEResultMessage(EIEResult result, const CZulString& common, const CZulString& import,
                                   const CZulString& exportText, const CZulString& ppcImport,
                                   const CZulString& ppcExport)
    : m_result(result),
      m_common(common),
      m_import(import),
      m_export(exportText),
      m_ppcImport(ppcImport),
      m_ppcExport(ppcExport) {}

const CIEResultMessage* CIEResultMessage::GeIEResultMessageById(int result) {
    for (const auto& entry : Table())
        if (entry.m_result == result) return &entry;
    ZUL_ASSERT_FAILED("IEResultMessages");
    return nullptr;
}

CZulString CIEResultMessage::GetImportMessage() const { return FirstOf(m_import, m_ppcImport, m_common); }
CZulString CIEResultMessage::GetExportMessage() const { return FirstOf(m_export, m_ppcExport, m_common); }
CZulString CIEResultMessage::GetPPCImportMessage() const { return FirstOf(m_ppcImport, m_import, m_common); }
CZulString CIEResultMessage::GetPPCExportMessage() const { return FirstOf(m_ppcExport, m_export, m_common); }

CZulString CIEResultMessage::GetResultMessage(bool isImport, bool isPPC) const {
    if (isImport) return isPPC ? GetPPCImportMessage() : GetImportMessage();
    return isPPC ? GetPPCExportMessage() : GetExportMessage();
}
