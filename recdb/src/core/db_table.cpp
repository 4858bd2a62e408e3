#include "recdb/core/db_table.h"

#include <charconv>
#include <cstring>
#include <cwchar>
#include <utility>
#include <string>

#include "recdb/core/exceptions.h"

namespace zul::dbsdk {

namespace {

CZulString decimal(int64_t value) { return std::to_wstring(value).c_str(); }

// Shortest round-trip form, independent of the process locale.
CZulString decimal(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CZulString(std::wstring(buffer, result.ptr).c_str());
}

CZulString tableLine(const DbTable& table) { return L"\nTable: " + table.getName() + L"\n"; }

} // namespace

DbException::DbException(const CZulString& message, const DbTable& table) : Exception(message + tableLine(table)) {}

DbException::DbException(const CZulString& message, const DbTable& table, const DbField& field)
    : Exception(message + tableLine(table) + L"Field: " + field.getColumnSql(false) + L"\n") {}

// ---- DbField ----

DbField::DbField(DbTable* table, const wchar_t* name, bool isKey) : m_table(table), m_name(name), m_isKey(isKey) {
    table->append(this);
}

DbField::~DbField() { delete[] m_ownedName; }

void DbField::fail(const wchar_t* message) const { throw DbException(message, *m_table, *this); }

void DbField::fetch() {
    if (!m_enabled) fail(L"Trying to access disabled database field.");
    if (m_assigned) return;
    SqliteTable& recordSet = m_table->getRecordSet();
    const int index = getValueIndex();
    if (recordSet.isNull(index)) {
        markAssigned(true);
        resetValue();
        return;
    }
    loadFrom(recordSet, index);
    markAssigned(false);
}

bool DbField::isNull() {
    fetch();
    return m_null;
}

void DbField::setNull() {
    resetValue();
    markAssigned(true);
}

void DbField::checkNotNull() {
    fetch();
    if (m_null) fail(L"Trying to access null database field.");
}

void DbField::setAssigned(bool clearNull) {
    m_assigned = true;
    if (clearNull) m_null = false;
}

int DbField::getValueIndex() const {
    if (m_valueIndex == -1) fail(L"Trying to access field value by index, without an index been assigned");
    return m_valueIndex;
}

int DbField::getCriterionIndex() const {
    if (m_criterionIndex == -1) fail(L"Trying to access field criterion by index, without an index been assigned");
    return m_criterionIndex;
}

CZulString DbField::getColumnSql(bool quoted) const {
    CZulString text;
    if (m_table->isQualified()) text = m_table->getName() + L".";
    return text + (quoted ? m_table->quoteName(m_name) : CZulString(m_name));
}

CZulString DbField::valueTextOrNull() {
    fetch();
    return m_null ? CZulString(L"NULL") : valueText();
}

CZulString DbField::criterionText() {
    if (!m_hasCriterion)
        throw DbException(L"Trying to access unassigned criteria, column: " + m_table->getName() + L"." +
                          getColumnSql(false));
    return criterionValueText();
}

void DbField::makeOwned() {
    if (m_owned) return;
    const size_t length = std::wcslen(m_name);
    m_ownedName = new wchar_t[length + 1];
    std::wmemcpy(m_ownedName, m_name, length + 1);
    m_name = m_ownedName;
    m_owned = true;
}

// ---- the kinds ----

void DbStringField::assignString(const CZulString& value) {
    m_value = value;
    markAssigned(false);
}

CZulString DbStringField::getString() {
    fetch();
    return nullFlag() ? CZulString() : m_value;
}

void DbStringField::setStringCriterion(const CZulString& value) {
    m_criterion = value;
    markCriterion();
}

CZulString DbStringField::criterionValueText() { return L"\"" + m_criterion + L"\""; }

CZulString DbDoubleField::valueText() { return decimal(getValue()); }
CZulString DbDoubleField::criterionValueText() { return decimal(getValueCriterion()); }
CZulString DbByteField::valueText() { return decimal(static_cast<int64_t>(getValue())); }
CZulString DbByteField::criterionValueText() { return decimal(static_cast<int64_t>(getValueCriterion())); }

void DbIdField::assignId(uint32_t id) {
    m_value = id;
    markAssigned(id == kNullId);
}

uint32_t DbIdField::getId() {
    fetch();
    return nullFlag() ? kNullId : m_value;
}

void DbIdField::setCriterion(uint32_t id) {
    if (id == kNullId) {
        setCriterionNull();
        return;
    }
    m_criterion = id;
    markCriterion();
}

CZulString DbIdField::valueText() { return decimal(static_cast<int64_t>(getId())); }
CZulString DbIdField::criterionValueText() { return decimal(static_cast<int64_t>(m_criterion)); }

void DbBlobField::assignBlob(const Blob& value) {
    m_value = value;
    markAssigned(value.isNull());
}

Blob DbBlobField::getBlob() {
    fetch();
    return nullFlag() ? Blob() : m_value;
}

CZulString DbBlobField::valueText() { fail(L"Cannot convert a BLOB field to text."); }
CZulString DbBlobField::criterionValueText() { fail(L"Cannot set criterion on a Blob field."); }

void DbDateTimeField::assignDateTime(const DateTime2& value) {
    m_value = value;
    markAssigned(value.getValue() == 0);
}

DateTime2 DbDateTimeField::getDateTime() {
    fetch();
    return nullFlag() ? DateTime2() : m_value;
}

void DbDateTimeField::setDateTimeCriterion(const DateTime2& value) {
    m_criterion = value;
    markCriterion();
}

CZulString DbDateTimeField::criterionValueText() { fail(L"Cannot set criterion on a DateTime2 field."); }

// ---- DbTable ----

DbTable::DbTable(const wchar_t* name) : m_name(name), m_nextJoined(this) {}

DbTable::~DbTable() {
    if (m_recordSet) m_recordSet->release();
    for (DbField* field : m_ownedFields) delete field;
}

void DbTable::append(DbField* field) {
    if (m_lastField) m_lastField->m_nextInTable = field;
    else m_firstField = field;
    m_lastField = field;
}

void DbTable::fail(const wchar_t* message) const { throw DbException(message, *this); }

SqliteTable& DbTable::getRecordSet() const {
    if (!m_recordSet) fail(L"Trying to access a table that has not been opened.");
    return *m_recordSet;
}

void DbTable::setRecordSet(SqliteTable* recordSet) {
    if (recordSet) recordSet->addRef();
    SqliteTable* old = m_recordSet;
    m_recordSet = recordSet;
    if (old) old->release();
    if (m_autoColumns && recordSet) addColumnsFromRecordSet();
}

void DbTable::addColumnsFromRecordSet() {
    const int count = m_recordSet->getColumnCount();
    for (int column = 0; column < count; ++column) {
        const CZulString name = m_recordSet->getColumnName(column);
        if (findField(name.c_str())) continue;
        DbField* field = nullptr;
        if (m_recordSet->isEnd() || m_recordSet->isNull(column)) {
            field = new DbBlobField(this, name.c_str(), false);
        } else {
            switch (m_recordSet->getColumnType(column)) {
            case eColumnText: field = new DbStringField(this, name.c_str(), false); break;
            case eColumnInteger: field = new DbIntField(this, name.c_str(), false); break;
            case eColumnReal: field = new DbDoubleField(this, name.c_str(), false); break;
            case eColumnBlob: field = new DbBlobField(this, name.c_str(), false); break;
            }
        }
        // The name was the temporary's: the field keeps its own copy.
        m_ownedFields.push_back(field);
        field->makeOwned();
        field->setValueIndex(column);
    }
}

bool DbTable::eof() const { return getRecordSet().isEnd(); }

void DbTable::next() {
    DbTable* table = this;
    do {
        table->invalidateFields();
        table = table->m_nextJoined;
    } while (table != this);
    getRecordSet().moveNext();
}

void DbTable::join(DbTable& other) {
    // Two rings become one: the other ring follows this table.
    std::swap(m_nextJoined, other.m_nextJoined->m_nextJoined);
}

DbField* DbTable::findField(const wchar_t* name) const {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable)
        if (std::wcscmp(field->m_name, name) == 0) return field;
    return nullptr;
}

void DbTable::invalidateFields() {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable) field->invalidate();
}

void DbTable::acceptAll(DbFieldVisitor& visitor) {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable) field->accept(visitor);
}

void DbTable::enableAllFields() {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable) field->m_enabled = true;
}

void DbTable::disableAllFields() {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable) field->m_enabled = false;
}

bool DbTable::allFieldsEnabled() const {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable)
        if (!field->m_enabled) return false;
    return true;
}

bool DbTable::allFieldsDisabled() const {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable)
        if (field->m_enabled) return false;
    return true;
}

bool DbTable::anyFieldEnabled() const { return !allFieldsDisabled(); }

bool DbTable::anyCriterion() const {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable)
        if (field->m_hasCriterion) return true;
    return false;
}

bool DbTable::anyAssigned() const {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable)
        if (field->isAssignedAndEnabled()) return true;
    return false;
}

CZulString DbTable::quoteName(const wchar_t* name) const { return L"[" + CZulString(name) + L"]"; }

void DbTable::assignValueIndexes(int& counter) {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable)
        if (field->m_enabled) field->takeValueIndex(counter);
}

void DbTable::assignAssignedIndexes(int& counter) {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable)
        if (field->isAssignedAndEnabled()) field->takeValueIndex(counter);
}

void DbTable::assignCriterionIndexes(int& counter) {
    for (DbField* field = m_firstField; field; field = field->m_nextInTable)
        if (field->m_hasCriterion) field->takeCriterionIndex(counter);
}

namespace {

// Finds the one key id field that is not given a value by the caller.
class KeyFieldFinder : public DbFieldVisitor {
public:
    void visit(DbDateTimeField&) override {}
    void visit(DbBlobField&) override {}
    void visit(DbByteField&) override {}
    void visit(DbBoolField&) override {}
    void visit(DbUIntField&) override {}
    void visit(DbIntField&) override {}
    void visit(DbDoubleField&) override {}
    void visit(DbStringField&) override {}
    void visit(DbIdField& field) override {
        if (!field.isKey() || field.isAssignedAndEnabled()) return;
        if (m_count++ == 0) m_candidate = &field;
        else m_candidate = nullptr;
    }
    DbIdField* candidate() const { return m_candidate; }

private:
    DbIdField* m_candidate = nullptr;
    int m_count = 0;
};

} // namespace

void DbTable::assignKeyId(uint32_t id) {
    KeyFieldFinder finder;
    acceptAll(finder);
    if (DbIdField* field = finder.candidate()) field->assignId(id);
}

// ---- DbFieldBinder ----

bool DbFieldBinder::bindsValue(DbField& field) {
    if (!field.isAssignedAndEnabled()) return false;
    field.fetch();
    if (!field.isNull()) return true;
    m_statement.setNull(field.getValueIndex());
    return false;
}

void DbFieldBinder::visit(DbDateTimeField& field) {
    if (bindsValue(field)) m_statement.setDateTime(field.getValueIndex(), field.rawValue());
    if (bindsCriterion(field)) m_statement.setDateTime(field.getCriterionIndex(), field.getDateTimeCriterion());
}

void DbFieldBinder::visit(DbBlobField& field) {
    if (bindsValue(field)) m_statement.setBlob(field.getValueIndex(), field.rawValue());
}

void DbFieldBinder::visit(DbIdField& field) {
    if (bindsValue(field)) m_statement.setInt64(field.getValueIndex(), static_cast<int64_t>(field.rawValue()));
    if (bindsCriterion(field))
        m_statement.setInt64(field.getCriterionIndex(), static_cast<int64_t>(field.getIdCriterion()));
}

void DbFieldBinder::visit(DbByteField& field) {
    if (bindsValue(field)) m_statement.setChar(field.getValueIndex(), static_cast<int8_t>(field.rawValue()));
    if (bindsCriterion(field))
        m_statement.setChar(field.getCriterionIndex(), static_cast<int8_t>(field.getValueCriterion()));
}

void DbFieldBinder::visit(DbBoolField& field) {
    if (bindsValue(field)) m_statement.setBool(field.getValueIndex(), field.rawValue() != 0);
    if (bindsCriterion(field)) m_statement.setBool(field.getCriterionIndex(), field.getValueCriterion() != 0);
}

void DbFieldBinder::visit(DbUIntField& field) {
    if (bindsValue(field)) m_statement.setUnsigned(field.getValueIndex(), field.rawValue());
    if (bindsCriterion(field)) m_statement.setUnsigned(field.getCriterionIndex(), field.getValueCriterion());
}

void DbFieldBinder::visit(DbIntField& field) {
    if (bindsValue(field)) m_statement.setInt(field.getValueIndex(), field.rawValue());
    if (bindsCriterion(field)) m_statement.setInt(field.getCriterionIndex(), field.getValueCriterion());
}

void DbFieldBinder::visit(DbDoubleField& field) {
    if (bindsValue(field)) m_statement.setDouble(field.getValueIndex(), field.rawValue());
    if (bindsCriterion(field)) m_statement.setDouble(field.getCriterionIndex(), field.getValueCriterion());
}

void DbFieldBinder::visit(DbStringField& field) {
    if (bindsValue(field)) m_statement.setString(field.getValueIndex(), field.getString());
    if (bindsCriterion(field)) m_statement.setString(field.getCriterionIndex(), field.getStringCriterion());
}

} // namespace zul::dbsdk
