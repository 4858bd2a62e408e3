#include "DBFCodeLibrary.h"

#include <memory>

#include "ShpCommon.h"
#include "baseutil/zul_paths.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieUtils/IEFileUtils.h"

namespace {

char FieldTypeOf(int attributeType) {
    switch (attributeType) {
    case CIEAttributeDefinition::AT_BOOL: return 'L';
    case CIEAttributeDefinition::AT_INTEGER:
    case CIEAttributeDefinition::AT_FLOAT: return 'N';
    default: return 'C';
    }
}

// One table with the code's fields and an empty template record; false when the table
// cannot be created.
bool WriteCodeTable(const CIECode& code, const CZulString& basePath) {
    DBFHandle table = zul_shp::CreateDbf(basePath);
    if (!table) return false;
    const int count = code.GetAttributeDefinitionCount();
    for (int a = 0; a < count; ++a) {
        const CIEAttributeDefinition* d = code.GetAttributeDefinition(a);
        const int width = d->GetWidth() == -1 ? 128 : d->GetWidth();
        const int decimals = d->GetType() == CIEAttributeDefinition::AT_FLOAT ? d->GetFractionDigits() : 0;
        DBFAddNativeFieldType(table, zul_shp::ToAnsi(d->GetName(), 10).c_str(), FieldTypeOf(d->GetType()), width,
                              decimals);
    }
    for (int a = 0; a < count; ++a) {
        switch (code.GetAttributeDefinition(a)->GetType()) {
        case CIEAttributeDefinition::AT_STRING:
        case CIEAttributeDefinition::AT_LIST: DBFWriteStringAttribute(table, 0, a, " "); break;
        case CIEAttributeDefinition::AT_INTEGER: DBFWriteIntegerAttribute(table, 0, a, 0); break;
        case CIEAttributeDefinition::AT_FLOAT: DBFWriteDoubleAttribute(table, 0, a, 0.0); break;
        default: break;
        }
    }
    DBFClose(table);
    return true;
}

} // namespace

bool IsValidCodeName(const CZulString& name) {
    return !name.IsEmpty() && name.GetLength() <= 50 && name.FindOneOf(L",|{}\t\r\n") < 0;
}

bool CDBFExporter::SingleStep() {
    CIEDataDictionary* dictionary = m_data->GetDataDictionary();
    const bool asFolder = m_format && m_format->IsParameterSet(IEFP_MULTIPLE_FILES_EXP);
    int written = 0, failed = 0;
    dictionary->ResetIterator();
    for (CIECode* code = dictionary->GetNext(); code; code = dictionary->GetNext()) {
        CZulString base;
        // The code's name becomes a file name: separators in it must not lead elsewhere.
        IEUtils::MakeOutputPath(base, m_path, zul_util::MakeValidFileName(code->GetName()), asFolder);
        if (WriteCodeTable(*code, base))
            ++written;
        else
            ++failed;
    }
    if (failed > 0) m_nResult = written > 0 ? IE_WARN_RECORD_FORMAT : IE_ERROR_UNDEFINED;
    m_nStep = 0;
    return false;
}

int CDBFImporter::Execute() {
    auto dictionary = std::make_unique<CIEDataDictionary>();
    DBFHandle table = zul_shp::OpenDbf(zul_util::RemoveExtension(m_path), "rb");
    if (!table) return IE_ERROR_INCORRECT_FILE_FORMAT;
    const CZulString name = zul_util::GetFileTitle(m_path);
    if (!IsValidCodeName(name)) {
        DBFClose(table);
        return IE_ERROR_INCORRECT_FILE_FORMAT;
    }
    auto* code = new CIECode(name);
    const int fields = DBFGetFieldCount(table);
    for (int f = 0; f < fields; ++f) {
        char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(table, f, fieldName, &width, &decimals);
        int type = CIEAttributeDefinition::AT_STRING;
        const char native = DBFGetNativeFieldType(table, f);
        if (native == 'N' || native == 'F')
            type = decimals > 0 ? CIEAttributeDefinition::AT_FLOAT : CIEAttributeDefinition::AT_INTEGER;
        else if (native == 'L')
            type = CIEAttributeDefinition::AT_BOOL;
        auto* definition = new CIEAttributeDefinition();
        definition->SetName(zul_shp::FromAnsi(fieldName));
        definition->SetType(type);
        definition->SetFractionDigits(decimals);
        code->AddAttributeDefinition(definition);
    }
    dictionary->AddCode(code);
    DBFClose(table);
    m_data->SetDataDictionary(dictionary.release());
    return IE_SUCCESS;
}
