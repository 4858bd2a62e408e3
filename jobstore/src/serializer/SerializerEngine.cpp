// The four operations of the settings serializer, over a record kind's field table.
#include "jobstore/serializer/SerializerEngine.h"

#include <algorithm>

#include "baseutil/zul_trace.h"
#include "jobstore/serializer/SecretText.h"

namespace zul_serializer {

namespace {
constexpr const char* kSource = "DezDbSerializer";
}

bool WriteAllFields(const RecordTable& table, const void* record, IFieldsStore& store) {
    FieldsStoreScope scope(store);
    if (!scope.begun()) return false;
    for (const FieldDesc& f : table.fields) {
        if (!f.write(store, f.id, record, f.secret)) {
            zul_AssertFailed(kSource, f.line, L"");
            scope.rollback();
            return false;
        }
    }
    return scope.commit();
}

bool WriteChangedFields(const RecordTable& table, void* saved, const void* current, IFieldsStore& store) {
    FieldsStoreScope scope(store);
    if (!scope.begun()) return false;
    for (const FieldDesc& f : table.fields) {
        if (f.equal(saved, current)) continue;
        if (!f.write(store, f.id, current, f.secret)) {
            zul_AssertFailed(kSource, f.line, L"");
            scope.rollback();
            return false;
        }
        f.assign(saved, current);
    }
    return scope.commit();
}

void ReadAllFields(const RecordTable& table, void* record, IFieldsStore& store) {
    // A missing field leaves its member as the caller set it; bad data throws.
    for (const FieldDesc& f : table.fields) f.read(store, f.id, record, f.secret);
}

void ReadAllFieldsKeepingGood(const RecordTable& table, void* record, const void* defaults, IFieldsStore& store,
                              std::vector<int>& badIds) {
    for (const FieldDesc& f : table.fields) {
        try {
            f.read(store, f.id, record, f.secret);
        } catch (const IFieldsStore::baddata_exception&) {
            zul_AssertFailed(kSource, f.line, L"malformed stored field, its default is kept");
            f.assign(record, defaults);
            badIds.push_back(f.id);
        }
    }
}

const FieldDesc* FindField(const RecordTable& table, int id) {
    auto it = std::lower_bound(table.fields.begin(), table.fields.end(), id,
                               [](const FieldDesc& f, int key) { return f.id < key; });
    return it != table.fields.end() && it->id == id ? &*it : nullptr;
}

bool ReadOneField(const RecordTable& table, int id, bool& known, void* record, IFieldsStore& store) {
    known = true;
    const FieldDesc* f = FindField(table, id);
    if (!f) {
        known = false;
        return true;
    }
    return f->read(store, f->id, record, f->secret);
}

bool RealsEqual(const double& a, const double& b) { return a == b; }
bool FloatsEqual(const float& a, const float& b) { return a == b; }

bool WriteSecretText(IFieldsStore& store, int id, const zul_text::CZulString& value) {
    zul_text::CZulString stored;
    if (!ProtectSecret(value, stored)) return false;
    return store.put(id, stored);
}

bool ReadSecretText(IFieldsStore& store, int id, zul_text::CZulString& value) {
    zul_text::CZulString stored;
    if (!store.get(id, stored)) return false;
    value = UnprotectSecret(stored);
    return true;
}

bool AnyFieldDiffers(const RecordTable& table, const void* a, const void* b) {
    for (const FieldDesc& f : table.fields)
        if (!f.equal(a, b)) return true;
    return false;
}

} // namespace zul_serializer
