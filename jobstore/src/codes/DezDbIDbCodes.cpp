// The code library store: loads the job's codes into the cache and writes each change back.
#include "jobstore/codes/DezDbIDbCodes.h"

#include <map>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"

using zul_text::CZulString;
using namespace zul_job;
using DbCommonTypes::CFieldValues;

namespace {
constexpr const char* kSource = "DezDbIDbCodes";

const CDbTableDef kCodeDefs{L"tblCodeDefs",
                            {L"keyCodeDef", L"nameCode", L"LineColor", L"LineStyleIndex", L"LineWidth", L"MarkColor",
                             L"MarkStyleIndex", L"fkeyLayer", L"DescName", L"CodeType", L"AttribPrompt", L"FillColor",
                             L"FillStyle", L"Transparency", L"DtmFlags"},
                            false};
enum ECodeCol {
    cKey, cName, cLineColor, cLineStyle, cLineWidth, cMarkColor, cMarkStyle, cLayer, cDesc, cCodeType, cPrompt,
    cFillColor, cFillStyle, cTransparency, cDtmFlags, cCodeCount
};

const CDbTableDef kAttrDefs{L"tblCodeAttrDef",
                            {L"keyCodeAttrDef", L"nameAttr", L"fkeyCode", L"typeOfVal", L"defVal", L"minVal",
                             L"maxVal", L"CanBe0", L"MaxLength", L"MaxLenOfFract", L"MenuOrderType", L"LastVal"},
                            false};
enum EAttrCol {
    aKey, aName, aCode, aType, aDefault, aMin, aMax, aCanBe0, aMaxLength, aDecimals, aMenuOrder, aLastVal, aAttrCount
};
// The update never moves an attribute to another code: no fkeyCode.
const CDbTableDef kAttrUpdate{L"tblCodeAttrDef",
                              {L"keyCodeAttrDef", L"nameAttr", L"typeOfVal", L"defVal", L"minVal", L"maxVal",
                               L"CanBe0", L"MaxLength", L"MaxLenOfFract", L"MenuOrderType", L"LastVal"},
                              false};

const CDbTableDef kMenuItems{L"tblCodeAttrMenuLists", {L"CreationOrdNum", L"fkeyAttrDef", L"MenuItem"}, false};
const CDbTableDef kCodesToPts{L"tblCodesToPts",
                              {L"keyCodesToPoints", L"fkeyPoint", L"fkeyCodeDef", L"CodeString", L"fkeyCtrlCode1",
                               L"fkeyCtrlCode2"},
                              false};
const CDbTableDef kLineProps{L"tblLineProps",
                             {L"fkeyPtList", L"fkeyCodeDef", L"CodeString", L"fkeyLayer", L"isClosed", L"Flags",
                              L"isArea"},
                             true};
const CDbTableDef kSoPoints{L"tblSoPoints",
                            {L"keySoPoint", L"Name", L"Type", L"fkeyStationDef", L"C1", L"C2", L"C3", L"fkeyDataset",
                             L"StationType", L"ExraTypeFlags", L"fkeyLayer"},
                            false};

constexpr int kMaxDescriptionLength = 255;
constexpr int kMaxMenuItemLength = 255;
constexpr int kMaxNameLength = 50;

// A row of the non-key columns of a buffer, for an INSERT.
CFieldValues WithoutKey(const CFieldValues& row) {
    CFieldValues out(row.count() - 1);
    for (int i = 1; i < row.count(); ++i) out[i - 1] = row[i];
    return out;
}

void SetNullable(DbCommonTypes::CFieldValue& field, int value, int nullValue) {
    if (value == nullValue) field.setNull();
    else field.setInt(value);
}

void SetText(DbCommonTypes::CFieldValue& field, const CZulString& text) {
    if (text.IsEmpty()) field.setNull();
    else field.setString(text);
}

std::vector<int> Columns(int from, int to, int skip = -1) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        if (i != skip) out.push_back(i);
    return out;
}

// Reads an integer; a null leaves the default.
bool ReadInt(const CFieldValues& row, int column, int& out, int nullValue) {
    bool isNull = false;
    int value = 0;
    if (!row.getNullableValue(column, value, isNull)) return false;
    out = isNull ? nullValue : value;
    return true;
}

bool ReadText(const CFieldValues& row, int column, CZulString& out) {
    bool isNull = false;
    out.Empty();
    if (!row.getNullableValue(column, out, isNull)) return false;
    if (isNull) out.Empty();
    return true;
}

bool LoadRow(CDbSelectItr& cursor, CFieldValues& row) {
    if (cursor.statement().iterator().load_row(row)) return true;
    zul_AssertFailed(kSource, __LINE__);
    return false;
}
} // namespace

// The statements, queries and row buffers of the store, made on first use.
class CDbCodesStatements {
public:
    explicit CDbCodesStatements(SQLite::CDbConnection& connection)
        : connection(connection), attrRow(aAttrCount), codeRow(cCodeCount), menuRow(3) {}

    CDbTextQuery& get(std::unique_ptr<CDbTextQuery>& slot, std::unique_ptr<CDbTextQuery> (*make)(SQLite::CDbConnection&,
                                                                                                  const CDbTableDef&),
                      const CDbTableDef& def) {
        if (!slot) slot = make(connection, def);
        return *slot;
    }
    static std::unique_ptr<CDbTextQuery> MakeInsert(SQLite::CDbConnection& c, const CDbTableDef& def) {
        return MakeInsertQuery(c, def);
    }
    // A DELETE of the rows whose column equals one id.
    CDbTextQuery& deleteWhere(std::unique_ptr<CDbTextQuery>& slot, const wchar_t* table, const wchar_t* column) {
        if (!slot) {
            auto cond = CDbCondition::equals(column);
            CZulString sql;
            BuildDeleteSql(sql, table, cond->render());
            slot = std::make_unique<CDbTextQuery>(connection, sql, cond, 0);
        }
        return *slot;
    }

    SQLite::CDbConnection& connection;
    std::unique_ptr<CDbTextQuery> attrInsert, attrUpdate, attrDelete;
    std::unique_ptr<CDbTextQuery> menuInsert;
    std::unique_ptr<CDbTextQuery> codeInsert, codeUpdate, codeDelete;
    std::unique_ptr<CDbTableCursor> menuQuery;
    std::unique_ptr<CDbSelectStatement> attrLookup;
    std::unique_ptr<CDbTextQuery> menuDelete;
    CFieldValues attrRow;
    CFieldValues codeRow;
    CFieldValues menuRow;
};

CDbCodes::CDbCodes(VeltraJob* job) : m_job(job) {}

CDbCodes::~CDbCodes() { releaseStatements(); }

void CDbCodes::releaseStatements() {
    delete m_statements;
    m_statements = nullptr;
}

CDbCodesStatements* CDbCodes::statements() {
    if (!m_statements) {
        SQLite::CDbConnection* connection = m_job && m_job->isOpen() ? m_job->getConnection() : nullptr;
        if (!connection) {
            zul_AssertFailed(kSource, __LINE__);
            return nullptr;
        }
        m_statements = new CDbCodesStatements(*connection);
    }
    return m_statements;
}

bool CDbCodes::checkName(CZulString& out, const CZulString& name, bool codeName) {
    NormalizeName(out, name);
    if (codeName) return IsValidCodeName(out);
    const int length = static_cast<int>(zul_text::Utf16Length(out));
    return length >= 1 && length <= kMaxNameLength && !HasForbiddenNameChar(out);
}

// ---- Load ----
bool CDbCodes::load(Jox::CCodeDefs& library) {
    bool ok = doLoadCodeDefs(library);
    if (!ok) zul_LogLine("CDbCodes::load: doLoadCodeDefs has returned false");
    else {
        ok = doLoadAttrDefs(library);
        if (!ok) zul_LogLine("CDbCodes::load: doLoadAttrDefs has returned false");
    }
    releaseStatements();
    return ok;
}

bool CDbCodes::doLoadCodeDefs(Jox::CCodeDefs& library) {
    if (library.isLoaded()) zul_AssertFailed(kSource, __LINE__);
    CDbCodesStatements* s = statements();
    if (!s) return false;
    CDbTableCursor cursor(s->connection, kCodeDefs, nullptr);
    if (!cursor.open()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CFieldValues row;
    for (; !cursor.isEof(); cursor.moveToNext()) {
        int id = 0, layer = 0, codeType = 0, dtm = 0, prompt = 3;
        CZulString name, description;
        TPlotStyle plot;
        const bool read = LoadRow(cursor, row) && ReadInt(row, cKey, id, 0) && ReadText(row, cName, name) &&
                          ReadText(row, cDesc, description) && ReadInt(row, cLayer, layer, 0) &&
                          ReadInt(row, cCodeType, codeType, 0) && ReadInt(row, cDtmFlags, dtm, 0) &&
                          ReadInt(row, cPrompt, prompt, 3) && ReadInt(row, cMarkColor, plot.markColor, -1) &&
                          ReadInt(row, cMarkStyle, plot.markStyle, -1) && ReadInt(row, cLineColor, plot.lineColor, -1) &&
                          ReadInt(row, cLineStyle, plot.lineStyle, -1) && ReadInt(row, cLineWidth, plot.lineWidth, 255) &&
                          ReadInt(row, cFillStyle, plot.fillStyle, -1) && ReadInt(row, cFillColor, plot.fillColor, -1) &&
                          ReadInt(row, cTransparency, plot.transparency, -1);
        if (!read) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
        if (!library.addFromStore(name, id, plot, layer, description, codeType, prompt, dtm))
            zul_AssertFailed(kSource, __LINE__);
    }
    return true;
}

bool CDbCodes::doLoadAttrDefs(Jox::CCodeDefs& library) {
    CDbCodesStatements* s = statements();
    if (!s) return false;
    CDbTableCursor cursor(s->connection, kAttrDefs, nullptr);
    if (!cursor.open()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    for (; !cursor.isEof(); cursor.moveToNext()) {
        if (!LoadRow(cursor, s->attrRow) || !readAttrDefRow(library)) return false;
    }
    return true;
}

bool CDbCodes::readAttrDefRow(Jox::CCodeDefs& library) {
    const CFieldValues& row = m_statements->attrRow;
    int id = 0, codeId = 0, type = 0;
    CZulString name;
    if (!ReadInt(row, aKey, id, 0) || !ReadText(row, aName, name) || !ReadInt(row, aCode, codeId, 0) ||
        !ReadInt(row, aType, type, 0) || type < 0 || type > 9) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    Jox::CCodeDef* code = library.findById(codeId);
    if (!code) {
        zul_AssertFailed(kSource, __LINE__, L"attribute of a code that does not exist");
        return false;
    }
    auto attr = std::make_unique<Jox::CCodeAttrDef>(name, type, id);
    int menuOrder = 0, canBe0 = 1, maxLength = 0, decimals = 0;
    CZulString defVal, minVal, maxVal, lastVal;
    bool ok = ReadInt(row, aMenuOrder, menuOrder, 0) && attr->setMenuOrderType(menuOrder);
    if (ok && type == EAttrTypeMenu) {
        if (!m_statements->menuQuery)
            m_statements->menuQuery =
                std::make_unique<CDbTableCursor>(m_statements->connection, kMenuItems, CDbCondition::equals(L"fkeyAttrDef"));
        CDbTableCursor& menu = *m_statements->menuQuery;
        std::vector<CZulString> items;
        std::map<int, CZulString> byNumber;
        ok = menu.openForId(id);
        for (; ok && !menu.isEof(); menu.moveToNext()) {
            int number = 0;
            CZulString item;
            ok = LoadRow(menu, m_statements->menuRow) && ReadInt(m_statements->menuRow, 0, number, 0) &&
                 ReadText(m_statements->menuRow, 2, item);
            if (!ok) break;
            if (menuOrder == 1) items.push_back(item);
            else ok = byNumber.emplace(number, item).second;
        }
        menu.close();
        for (const auto& [number, item] : byNumber) items.push_back(item);
        ok = ok && attr->setMenuItems(items);
    }
    ok = ok && ReadInt(row, aCanBe0, canBe0, 1) && attr->setCanBeEmpty(canBe0 != 0);
    ok = ok && ReadText(row, aDefault, defVal) && attr->setDefaultValue(defVal) == AttrValueOk;
    if (ok && ReadInt(row, aMaxLength, maxLength, 0)) {
        const int longest = Jox::CCodeAttrDef::maxLengthOfType(type);
        ok = attr->setMaxLength(maxLength <= 0 || maxLength > longest ? longest : maxLength);
    } else {
        ok = false;
    }
    if (ok && ReadInt(row, aDecimals, decimals, 0)) {
        const int most = Jox::CCodeAttrDef::maxDecimalsOfType(type);
        ok = attr->setDecimals(decimals > most ? most : decimals);
    } else {
        ok = false;
    }
    ok = ok && ReadText(row, aMin, minVal) && attr->setMinValue(minVal) && ReadText(row, aMax, maxVal) &&
         attr->setMaxValue(maxVal) && ReadText(row, aLastVal, lastVal);
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    attr->setLastValue(lastVal);
    code->attachAttr(attr.release());
    return true;
}

bool CDbCodes::getAttrLastValue(int attrId, CZulString& out) {
    out.Empty();
    CDbCodesStatements* s = statements();
    bool ok = s != nullptr;
    if (ok && !s->attrLookup) {
        s->attrLookup = std::make_unique<CDbSelectStatement>(s->connection, CDbCondition::equals(L"keyCodeAttrDef"));
        CZulString sql;
        ok = s->attrLookup->prepare(BuildReadByKeySql(sql, kAttrDefs));
        if (!ok) s->attrLookup.reset();
    }
    // Read into a row of its own: the attribute buffer belongs to the writes.
    CFieldValues row(aAttrCount);
    ok = ok && s->attrLookup->bindId(attrId) && s->attrLookup->fetchOne(&row) && ReadText(row, aLastVal, out);
    if (!ok) {
        out.Empty();
        zul_AssertFailed(kSource, __LINE__);
    }
    return ok;
}

// ---- Changes ----
bool CDbCodes::fillCodeRow(const Jox::CCodeDef& code, const CZulString& name, const CZulString& description,
                           int codeType, TAttribPrompts attribPrompt) {
    CDbCodesStatements* s = statements();
    if (!s) return false;
    CZulString normalized;
    if (!checkName(normalized, name, true) ||
        static_cast<int>(zul_text::Utf16Length(description)) > kMaxDescriptionLength) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CFieldValues& row = s->codeRow;
    const TPlotStyle& plot = code.getPlotStyle();
    row[cKey].setInt(code.getId());
    row[cName].setString(normalized);
    SetNullable(row[cLineColor], plot.lineColor, -1);
    SetNullable(row[cLineStyle], plot.lineStyle, -1);
    SetNullable(row[cLineWidth], plot.lineWidth, 255);
    SetNullable(row[cMarkColor], plot.markColor, -1);
    SetNullable(row[cMarkStyle], plot.markStyle, -1);
    SetNullable(row[cLayer], code.getLayerId(), 0);
    SetText(row[cDesc], description);
    row[cCodeType].setInt(codeType);
    row[cPrompt].setInt(attribPrompt);
    SetNullable(row[cFillColor], plot.fillColor, -1);
    SetNullable(row[cFillStyle], plot.fillStyle, -1);
    SetNullable(row[cTransparency], plot.transparency, -1);
    row[cDtmFlags].setInt(code.getSurfaceFlags());
    return true;
}

int CDbCodes::addCodeDef(const Jox::CCodeDef& code, const CZulString& name, const CZulString& description, int codeType,
                         TAttribPrompts attribPrompt) {
    if (!fillCodeRow(code, name, description, codeType, attribPrompt)) return 0;
    int id = 0;
    CDbTextQuery& insert = m_statements->get(m_statements->codeInsert, CDbCodesStatements::MakeInsert, kCodeDefs);
    if (!insert.insertRow(WithoutKey(m_statements->codeRow), &id) || id == 0) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    return id;
}

bool CDbCodes::updateCodeDef(const Jox::CCodeDef& code) {
    if (m_job) m_job->beginDrawingChange();
    bool ok = fillCodeRow(code, code.getName(), code.getDescName(), code.getCodeType(), code.getAttribPrompt());
    if (ok) {
        CDbTextQuery& update = m_statements->get(m_statements->codeUpdate, MakeUpdateByKeyQuery, kCodeDefs);
        ok = update.updateRowById(m_statements->codeRow, Columns(1, cCodeCount - 1), code.getId());
    }
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    if (m_job) m_job->endDrawingChange(&code, 0);
    return ok;
}

bool CDbCodes::deleteCodeDef(int codeId) {
    CDbCodesStatements* s = statements();
    if (!s) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CDbTransactionGuard guard(m_job, m_job->beginTransaction());
    std::unique_ptr<CDbTextQuery> links;
    const bool ok = s->deleteWhere(links, L"tblCodesToPts", L"fkeyCodeDef").deleteById(codeId) &&
                    s->get(s->codeDelete, MakeDeleteByKeyQuery, kCodeDefs).deleteById(codeId) && guard.commit();
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

bool CDbCodes::fillAttrRow(const Jox::CCodeAttrDef& attr) {
    CDbCodesStatements* s = statements();
    if (!s) return false;
    CZulString normalized;
    if (!checkName(normalized, attr.getName(), false) || !attr.getOwner()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CFieldValues& row = s->attrRow;
    row[aKey].setInt(attr.getId());
    row[aName].setString(normalized);
    row[aCode].setInt(attr.getOwner()->getId());
    row[aType].setInt(attr.getType());
    SetText(row[aDefault], attr.getDefaultValue());
    SetText(row[aMin], attr.getMinValue());
    SetText(row[aMax], attr.getMaxValue());
    row[aCanBe0].setInt(attr.canBeEmpty() ? 1 : 0);
    row[aMaxLength].setInt(attr.getMaxLength());
    row[aDecimals].setInt(attr.getDecimals());
    row[aMenuOrder].setInt(attr.getMenuOrderType());
    // The attribute's own last value, never what another attribute left in the buffer.
    SetText(row[aLastVal], attr.getLastValue());
    return true;
}

bool CDbCodes::writeMenuItems(const Jox::CCodeAttrDef& attr, int attrId) {
    CDbTextQuery& insert = m_statements->get(m_statements->menuInsert, CDbCodesStatements::MakeInsert, kMenuItems);
    CFieldValues& row = m_statements->menuRow;
    for (const CZulString& item : attr.getMenuItems()) {
        row[1].setInt(attrId);
        row[2].setString(item);
        if (static_cast<int>(zul_text::Utf16Length(item)) > kMaxMenuItemLength ||
            !insert.insertRow(WithoutKey(row), nullptr)) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
    }
    return true;
}

int CDbCodes::addAttrDef(const Jox::CCodeAttrDef& attr) {
    if (!fillAttrRow(attr)) return 0;
    // The attribute row and its menu items are written together or not at all.
    CDbTransactionGuard guard(m_job, m_job->beginTransaction());
    int id = 0;
    CDbTextQuery& insert = m_statements->get(m_statements->attrInsert, CDbCodesStatements::MakeInsert, kAttrDefs);
    bool ok = insert.insertRow(WithoutKey(m_statements->attrRow), &id) && id != 0;
    if (ok && attr.isMenu()) ok = writeMenuItems(attr, id);
    ok = ok && guard.commit();
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    return id;
}

bool CDbCodes::updateAttrDef(const Jox::CCodeAttrDef& attr) {
    if (!fillAttrRow(attr)) return false;
    CDbTransactionGuard guard(m_job, m_job->beginTransaction());
    CDbTextQuery& update = m_statements->get(m_statements->attrUpdate, MakeUpdateByKeyQuery, kAttrUpdate);
    bool ok = update.updateRowById(m_statements->attrRow, Columns(1, aAttrCount - 1, aCode), attr.getId());
    if (ok && attr.isMenu()) {
        ok = m_statements->deleteWhere(m_statements->menuDelete, L"tblCodeAttrMenuLists", L"fkeyAttrDef")
                 .deleteById(attr.getId()) &&
             writeMenuItems(attr, attr.getId());
    }
    ok = ok && guard.commit();
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

void CDbCodes::deleteAttrDef(int attrId) {
    CDbCodesStatements* s = statements();
    if (!s || !s->get(s->attrDelete, MakeDeleteByKeyQuery, kAttrDefs).deleteById(attrId))
        zul_AssertFailed(kSource, __LINE__);
}

// ---- Usage ----
bool CDbCodes::isCodeDefUsedByPoints(int codeId, bool& failed) {
    failed = true;
    CDbCodesStatements* s = statements();
    if (!s) return false;
    CDbTableCursor links(s->connection, kCodesToPts, CDbCondition::equals(L"fkeyCodeDef"));
    CDbSelectStatement point(s->connection, CDbCondition::equals(L"keySoPoint"));
    CZulString sql;
    if (!links.openForId(codeId) || !point.prepare(BuildReadByKeySql(sql, kSoPoints))) return false;
    CFieldValues link, row;
    for (; !links.isEof(); links.moveToNext()) {
        int pointId = 0;
        CZulString name;
        if (!LoadRow(links, link) || !ReadInt(link, 1, pointId, 0) || !point.bindId(pointId) ||
            !point.fetchOne(&row) || !ReadText(row, 1, name))
            return false;
        // Points whose names begin with "!" are hidden and do not count.
        if (name.GetAt(0) != L'!') {
            failed = false;
            return true;
        }
    }
    failed = false;
    return false;
}

bool CDbCodes::isCodeDefUnusedByPoints(int codeId) {
    bool failed = false;
    const bool used = isCodeDefUsedByPoints(codeId, failed);
    if (failed) zul_AssertFailed(kSource, __LINE__);
    return !used;
}

bool CDbCodes::isCodeDefUsedByLines(int codeId) {
    CDbCodesStatements* s = statements();
    if (!s) return false;
    CDbTableCursor lines(s->connection, kLineProps, CDbCondition::equals(L"fkeyCodeDef"));
    const bool used = lines.openForId(codeId) && !lines.isEof();
    lines.close();
    return used;
}

bool CDbCodes::isCodeDefUnused(int codeId) { return isCodeDefUnusedByPoints(codeId) && !isCodeDefUsedByLines(codeId); }
