// Table descriptors: one typed field object per column, whose values are read lazily from
// the current row of the descriptor's record set and bound to numbered parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "baseutil/zul_string.h"
#include "recdb/core/record_set.h"
#include "recdb/objects/date_time.h"
#include "recdb/records/blob.h"

namespace zul::dbsdk {

class DbTable;
class DbField;
class DbStringField;
class DbDoubleField;
class DbIntField;
class DbUIntField;
class DbBoolField;
class DbByteField;
class DbIdField;
class DbBlobField;
class DbDateTimeField;

using zul_text::CZulString;

class DbFieldVisitor {
public:
    virtual ~DbFieldVisitor() = default;
    virtual void visit(DbDateTimeField& field) = 0;
    virtual void visit(DbBlobField& field) = 0;
    virtual void visit(DbIdField& field) = 0;
    virtual void visit(DbByteField& field) = 0;
    virtual void visit(DbBoolField& field) = 0;
    virtual void visit(DbUIntField& field) = 0;
    virtual void visit(DbIntField& field) = 0;
    virtual void visit(DbDoubleField& field) = 0;
    virtual void visit(DbStringField& field) = 0;
};

class DbField {
public:
    // Appends itself to the table's field list; the name must outlive the field unless it
    // is made owned.
    DbField(DbTable* table, const wchar_t* name, bool isKey);
    virtual ~DbField();
    DbField(const DbField&) = delete;
    DbField& operator=(const DbField&) = delete;

    virtual void accept(DbFieldVisitor& visitor) = 0;
    virtual void resetValue() {}
    virtual void invalidate() { m_assigned = false; }
    virtual CZulString valueText() = 0;
    // The criterion as diagnostic text; raises when none is set.
    CZulString criterionText();
    virtual void loadFrom(SqliteTable& recordSet, int index) = 0;

    void fetch();
    bool isNull();
    void setNull();
    void checkNotNull();
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isKey() const { return m_isKey; }
    bool isAssigned() const { return m_assigned; }
    bool isAssignedAndEnabled() const { return m_assigned && m_enabled; }
    void setAssigned(bool clearNull);
    int getValueIndex() const;
    int getCriterionIndex() const;
    bool hasValueIndex() const { return m_valueIndex >= 0; }
    void setValueIndex(int index) { m_valueIndex = index; }
    void takeValueIndex(int& counter) { m_valueIndex = counter++; }
    void takeCriterionIndex(int& counter) { m_criterionIndex = counter++; }
    CZulString getColumnSql(bool quoted) const;
    CZulString valueTextOrNull();
    void makeOwned();
    bool isOwned() const { return m_owned; }

    const wchar_t* getName() const { return m_name; }
    DbTable& getTable() const { return *m_table; }
    DbField* getNextInTable() const { return m_nextInTable; }

    void setCriterionNull() { m_criterionIsNull = m_hasCriterion = true; }
    void clearCriterion() { m_hasCriterion = false; }
    void setHasCriterion(bool value) { m_hasCriterion = value; }
    bool hasCriterion() const { return m_hasCriterion; }
    bool isCriterionNull() const { return m_criterionIsNull; }

    // A failure of this field, naming its table and column.
    [[noreturn]] void fail(const wchar_t* message) const;

protected:
    virtual CZulString criterionValueText() = 0;
    void markAssigned(bool null) {
        m_assigned = true;
        m_null = null;
    }
    void markCriterion() { m_hasCriterion = true; }
    bool nullFlag() const { return m_null; }

private:
    friend class DbTable;
    DbTable* m_table;
    DbField* m_nextInTable = nullptr;
    const wchar_t* m_name;
    wchar_t* m_ownedName = nullptr;
    bool m_null = true;
    bool m_enabled = true;
    bool m_isKey;
    bool m_assigned = false;
    bool m_hasCriterion = false;
    bool m_criterionIsNull = false;
    bool m_owned = false;
    int32_t m_valueIndex = -1;
    int32_t m_criterionIndex = -1;
};

class DbStringField : public DbField {
public:
    using DbField::DbField;
    void accept(DbFieldVisitor& visitor) override { visitor.visit(*this); }
    CZulString valueText() override { return getString(); }
    void loadFrom(SqliteTable& recordSet, int index) override { m_value = recordSet.getString(index); }

    void assignString(const CZulString& value);
    // NULL reads as the empty text.
    CZulString getString();
    CZulString toString() { return getString(); }
    bool operator==(const CZulString& value) { return getString() == value; }
    bool notEqualString(const CZulString& value) { return !(*this == value); }
    void setStringCriterion(const CZulString& value);
    const CZulString& getStringCriterion() const { return m_criterion; }

protected:
    CZulString criterionValueText() override;

private:
    CZulString m_value;
    CZulString m_criterion;
};

// The value kinds that raise on NULL: double, int, uint, bool and byte.
template <class T> class DbScalarField : public DbField {
public:
    using DbField::DbField;
    using value_type = T;

    void assignValue(T value) {
        m_value = value;
        markAssigned(false);
    }
    void assignOptional(const std::optional<T>& value) {
        if (value) assignValue(*value);
        else setNull();
    }
    T getValue() {
        checkNotNull();
        return m_value;
    }
    std::optional<T> getNullable() {
        if (isNull()) return std::nullopt;
        return m_value;
    }
    bool operator==(T value) { return getValue() == value; }
    bool operator!=(T value) { return !(*this == value); }
    bool operator==(const std::optional<T>& value) { return getNullable() == value; }
    bool operator!=(const std::optional<T>& value) { return !(*this == value); }
    // Exactly one NULL side differs; otherwise the stored values decide.
    bool operator==(DbScalarField& other) {
        if (isNull() != other.isNull()) return false;
        return m_value == other.m_value;
    }
    bool operator!=(DbScalarField& other) { return !(*this == other); }
    void setValueCriterion(T value) {
        m_criterion = value;
        markCriterion();
    }
    T getValueCriterion() const { return m_criterion; }
    // The raw value member, for binding after fetch.
    T rawValue() const { return m_value; }

protected:
    T m_value{};
    T m_criterion{};
};

class DbDoubleField : public DbScalarField<double> {
public:
    using DbScalarField::DbScalarField;
    using DbScalarField::operator==;
    using DbScalarField::operator!=;
    void accept(DbFieldVisitor& visitor) override { visitor.visit(*this); }
    CZulString valueText() override;
    void loadFrom(SqliteTable& recordSet, int index) override { m_value = recordSet.getDouble(index); }
    void assignDouble(double value) { assignValue(value); }
    void assignDouble(const std::optional<double>& value) { assignOptional(value); }
    double getDouble() { return getValue(); }
    std::optional<double> getNullableDouble() { return getNullable(); }
    bool notEqualDouble(double value) { return *this != value; }
    bool notEqualOptionalDouble(const std::optional<double>& value) { return *this != value; }
    void setDoubleCriterion(double value) { setValueCriterion(value); }
    double getDoubleCriterion() const { return getValueCriterion(); }

protected:
    CZulString criterionValueText() override;
};

// Int and uint share their accessors; only the record-set read differs.
template <class Derived, class T> class DbWholeField : public DbScalarField<T> {
public:
    using DbScalarField<T>::DbScalarField;
    using DbScalarField<T>::operator==;
    using DbScalarField<T>::operator!=;
    void accept(DbFieldVisitor& visitor) override { visitor.visit(static_cast<Derived&>(*this)); }
    CZulString valueText() override { return std::to_wstring(this->getValue()).c_str(); }
    void assignInt(T value) { this->assignValue(value); }
    void assignInt(const std::optional<T>& value) { this->assignOptional(value); }
    T getInt() { return this->getValue(); }
    std::optional<T> getNullableInt() { return this->getNullable(); }
    void setIntCriterion(T value) { this->setValueCriterion(value); }
    T getIntCriterion() const { return this->getValueCriterion(); }

protected:
    CZulString criterionValueText() override { return std::to_wstring(this->getValueCriterion()).c_str(); }
};

class DbIntField : public DbWholeField<DbIntField, int32_t> {
public:
    using DbWholeField::DbWholeField;
    using DbWholeField::operator==;
    using DbWholeField::operator!=;
    void loadFrom(SqliteTable& recordSet, int index) override { m_value = recordSet.getInt(index); }
};

class DbUIntField : public DbWholeField<DbUIntField, uint32_t> {
public:
    using DbWholeField::DbWholeField;
    using DbWholeField::operator==;
    using DbWholeField::operator!=;
    void loadFrom(SqliteTable& recordSet, int index) override { m_value = recordSet.getUnsigned(index); }
};

// An unsigned column holding a value of an enumeration.
class DbEnumField : public DbUIntField {
public:
    using DbUIntField::DbUIntField;
    using DbUIntField::operator==;
    using DbUIntField::operator!=;
};

// Bool and byte share the 8-bit value and its accessors.
template <class Derived> class DbSmallField : public DbScalarField<uint8_t> {
public:
    using DbScalarField::DbScalarField;
    using DbScalarField::operator==;
    using DbScalarField::operator!=;
    void accept(DbFieldVisitor& visitor) override { visitor.visit(static_cast<Derived&>(*this)); }
    void assignBool(uint8_t value) { assignValue(value); }
    void assignBool(const std::optional<uint8_t>& value) { assignOptional(value); }
    uint8_t getByte() { return getValue(); }
    std::optional<uint8_t> getNullableByte() { return getNullable(); }
    bool notEqualByte(uint8_t value) { return *this != value; }
    void setByteCriterion(uint8_t value) { setValueCriterion(value); }
    uint8_t getByteCriterion() const { return getValueCriterion(); }
};

class DbBoolField : public DbSmallField<DbBoolField> {
public:
    using DbSmallField::DbSmallField;
    using DbSmallField::operator==;
    using DbSmallField::operator!=;
    CZulString valueText() override { return getValue() ? L"1" : L"0"; }
    void loadFrom(SqliteTable& recordSet, int index) override { m_value = recordSet.getBool(index) ? 1 : 0; }
    void assignBool(bool value) { assignValue(value ? 1 : 0); }
    bool getBool() { return getValue() != 0; }

protected:
    CZulString criterionValueText() override { return getValueCriterion() ? L"1" : L"0"; }
};

class DbByteField : public DbSmallField<DbByteField> {
public:
    using DbSmallField::DbSmallField;
    using DbSmallField::operator==;
    using DbSmallField::operator!=;
    CZulString valueText() override;
    void loadFrom(SqliteTable& recordSet, int index) override {
        m_value = static_cast<uint8_t>(recordSet.getChar(index));
    }

protected:
    CZulString criterionValueText() override;
};

// A row id; -1 stands for NULL both ways.
class DbIdField : public DbField {
public:
    static constexpr uint32_t kNullId = 0xFFFFFFFFu;
    using DbField::DbField;
    void accept(DbFieldVisitor& visitor) override { visitor.visit(*this); }
    CZulString valueText() override;
    void loadFrom(SqliteTable& recordSet, int index) override { m_value = recordSet.getUnsigned(index); }

    void assignId(uint32_t id);
    uint32_t getId();
    bool operator==(uint32_t id) { return getId() == id; }
    bool notEqualId(uint32_t id) { return !(*this == id); }
    // -1: IS NULL, binding nothing.
    void setCriterion(uint32_t id);
    uint32_t getIdCriterion() const { return m_criterion; }
    uint32_t rawValue() const { return m_value; }

protected:
    CZulString criterionValueText() override;

private:
    uint32_t m_value = kNullId;
    uint32_t m_criterion = kNullId;
};

class DbBlobField : public DbField {
public:
    using DbField::DbField;
    void accept(DbFieldVisitor& visitor) override { visitor.visit(*this); }
    void resetValue() override { m_value.reset(); }
    void invalidate() override {
        DbField::invalidate();
        m_value.reset();
    }
    CZulString valueText() override;
    void loadFrom(SqliteTable& recordSet, int index) override { m_value = recordSet.getBlob(index); }

    // An empty blob makes the field NULL.
    void assignBlob(const Blob& value);
    Blob getBlob();
    bool operator==(const Blob& value) { return getBlob() == value; }
    bool operator!=(const Blob& value) { return !(*this == value); }
    const Blob& rawValue() const { return m_value; }

protected:
    CZulString criterionValueText() override;

private:
    Blob m_value;
};

class DbDateTimeField : public DbField {
public:
    using DbField::DbField;
    void accept(DbFieldVisitor& visitor) override { visitor.visit(*this); }
    CZulString valueText() override { return CZulString(); }
    void loadFrom(SqliteTable& recordSet, int index) override { m_value = recordSet.getDateTime(index); }

    // The zero value makes the field NULL.
    void assignDateTime(const DateTime2& value);
    DateTime2 getDateTime();
    bool operator==(const DateTime2& value) { return getDateTime().getValue() == value.getValue(); }
    bool notEqualDateTime(const DateTime2& value) { return !(*this == value); }
    void setDateTimeCriterion(const DateTime2& value);
    DateTime2 getDateTimeCriterion() const { return m_criterion; }
    const DateTime2& rawValue() const { return m_value; }

protected:
    CZulString criterionValueText() override;

private:
    DateTime2 m_value;
    DateTime2 m_criterion;
};

class DbTable {
public:
    explicit DbTable(const wchar_t* name);
    virtual ~DbTable();
    DbTable(const DbTable&) = delete;
    DbTable& operator=(const DbTable&) = delete;

    CZulString getName() const { return m_name; }
    const wchar_t* getNameText() const { return m_name; }
    SqliteTable& getRecordSet() const;
    bool hasRecordSet() const { return m_recordSet != nullptr; }
    void setRecordSet(SqliteTable* recordSet);
    bool eof() const;
    void next();
    void join(DbTable& other);
    DbTable* getNextJoined() const { return m_nextJoined; }
    void setQualified() { m_qualified = true; }
    bool isQualified() const { return m_qualified; }
    void setAutoColumns(bool value) { m_autoColumns = value; }
    bool hasAutoColumns() const { return m_autoColumns; }
    DbField* findField(const wchar_t* name) const;
    DbField* nextField(const DbField* field) const { return field ? field->m_nextInTable : m_firstField; }
    void invalidateFields();
    void acceptAll(DbFieldVisitor& visitor);
    void acceptAllReadOnly(DbFieldVisitor& visitor) { acceptAll(visitor); }
    void enableAllFields();
    void disableAllFields();
    bool allFieldsEnabled() const;
    bool allFieldsDisabled() const;
    bool anyFieldEnabled() const;
    bool anyCriterion() const;
    bool anyAssigned() const;
    virtual CZulString quoteName(const wchar_t* name) const;

    void assignValueIndexes(int& counter);
    void assignAssignedIndexes(int& counter);
    void assignCriterionIndexes(int& counter);
    // Gives a new row id to the one key id field that was not assigned; none when two are.
    void assignKeyId(uint32_t id);

    [[noreturn]] void fail(const wchar_t* message) const;

private:
    friend class DbField;
    void append(DbField* field);
    void addColumnsFromRecordSet();

    const wchar_t* m_name;
    DbField* m_firstField = nullptr;
    DbField* m_lastField = nullptr;
    bool m_qualified = false;
    bool m_autoColumns = false;
    SqliteTable* m_recordSet = nullptr;
    DbTable* m_nextJoined;
    // The fields made from result columns; member fields die with their descriptor.
    std::vector<DbField*> m_ownedFields;
};

// The R-tree index of a family of entities or TIN nodes: a key and a 3-D bounding box.
class SpatialIndexTable : public DbTable {
public:
    explicit SpatialIndexTable(const wchar_t* name)
        : SpatialIndexTable(name, L"Id", L"MinC1", L"MaxC1", L"MinC2", L"MaxC2", L"MinC3", L"MaxC3") {}
    SpatialIndexTable(const wchar_t* name, const wchar_t* id, const wchar_t* minC1, const wchar_t* maxC1,
                      const wchar_t* minC2, const wchar_t* maxC2, const wchar_t* minC3, const wchar_t* maxC3)
        : DbTable(name),
          Id(this, id, true),
          MinC1(this, minC1, false),
          MaxC1(this, maxC1, false),
          MinC2(this, minC2, false),
          MaxC2(this, maxC2, false),
          MinC3(this, minC3, false),
          MaxC3(this, maxC3, false) {}

    DbIdField Id;
    DbDoubleField MinC1, MaxC1, MinC2, MaxC2, MinC3, MaxC3;
};

// Binds every field's value and criterion to the statement's numbered parameters.
class DbFieldBinder : public DbFieldVisitor {
public:
    explicit DbFieldBinder(SqliteTable& statement) : m_statement(statement) {}
    void visit(DbDateTimeField& field) override;
    void visit(DbBlobField& field) override;
    void visit(DbIdField& field) override;
    void visit(DbByteField& field) override;
    void visit(DbBoolField& field) override;
    void visit(DbUIntField& field) override;
    void visit(DbIntField& field) override;
    void visit(DbDoubleField& field) override;
    void visit(DbStringField& field) override;

private:
    // True when the field's value is to be bound, after binding NULL for a NULL value.
    bool bindsValue(DbField& field);
    bool bindsCriterion(const DbField& field) const { return field.hasCriterion() && !field.isCriterionNull(); }
    SqliteTable& m_statement;
};

} // namespace zul::dbsdk
