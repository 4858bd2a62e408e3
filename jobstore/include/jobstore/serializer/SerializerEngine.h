// The table-driven settings serializer. Each record kind has a constant table of its
// fields, sorted by id and generated from the field lists in the source tree; one engine
// walks the table, so the writers and the readers always visit the same fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/serializer/IFieldsStore.h"

namespace zul_serializer {

enum class EFieldClass : uint8_t { Bool, UInt8, Int16, UInt16, Int32, Enum, Int64, UInt64, Float, Double, Text, Blob };

// One field of a record kind. The operations take the record as void* and reach the
// member through a generated accessor.
struct FieldDesc {
    int id;
    EFieldClass cls;
    bool secret;
    int line;         // line of the field in its field list, for reports
    const char* path; // member path in the record
    bool (*write)(IFieldsStore& store, int id, const void* record, bool secret);
    bool (*read)(IFieldsStore& store, int id, void* record, bool secret);
    bool (*equal)(const void* a, const void* b);
    void (*assign)(void* saved, const void* current);
};

struct RecordTable {
    const char* name;
    std::span<const FieldDesc> fields; // ascending ids
};

// The four operations over any record kind.
bool WriteAllFields(const RecordTable& table, const void* record, IFieldsStore& store);
bool WriteChangedFields(const RecordTable& table, void* saved, const void* current, IFieldsStore& store);
void ReadAllFields(const RecordTable& table, void* record, IFieldsStore& store);
// Reads every field; a malformed one is reported, takes its value from `defaults` and its
// id is added to `badIds`, and the reading goes on. Never throws for bad data.
void ReadAllFieldsKeepingGood(const RecordTable& table, void* record, const void* defaults, IFieldsStore& store,
                              std::vector<int>& badIds);
bool ReadOneField(const RecordTable& table, int id, bool& known, void* record, IFieldsStore& store);
const FieldDesc* FindField(const RecordTable& table, int id);
// True when any stored field differs between the two records, compared exactly as the
// changed-fields writer compares them (no tolerances, no left-out members).
bool AnyFieldDiffers(const RecordTable& table, const void* a, const void* b);

// ---- per-member operations the generated tables instantiate ----

// Exact IEEE equality of reals, as the changed-fields writer compares them: a NaN differs
// from everything, itself included, and 0.0 equals -0.0.
bool RealsEqual(const double& a, const double& b);
bool FloatsEqual(const float& a, const float& b);

bool WriteSecretText(IFieldsStore& store, int id, const zul_text::CZulString& value);
bool ReadSecretText(IFieldsStore& store, int id, zul_text::CZulString& value);

template <EFieldClass C, class T>
constexpr bool MemberFitsClass() {
    switch (C) {
    // Flags kept in a byte or a 32-bit word are stored as bools all the same.
    case EFieldClass::Bool: return std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int32_t>;
    case EFieldClass::UInt8: return std::is_same_v<T, uint8_t>;
    case EFieldClass::Int16: return std::is_same_v<T, int16_t>;
    case EFieldClass::UInt16: return std::is_same_v<T, uint16_t>;
    case EFieldClass::Int32: return std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>;
    case EFieldClass::Enum:
        if constexpr (std::is_enum_v<T>) return sizeof(T) == 4;
        else return std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>;
    case EFieldClass::Int64: return std::is_same_v<T, int64_t>;
    case EFieldClass::UInt64: return std::is_same_v<T, uint64_t>;
    case EFieldClass::Float: return std::is_same_v<T, float>;
    case EFieldClass::Double: return std::is_same_v<T, double>;
    case EFieldClass::Text: return std::is_same_v<T, zul_text::CZulString>;
    case EFieldClass::Blob: return false;
    }
    return false;
}

// Scalar and text members. Acc is the generated accessor `T& (*)(R&)`.
template <class R, EFieldClass C, auto Acc>
struct ScalarField {
    using T = std::remove_reference_t<decltype(Acc(std::declval<R&>()))>;
    static_assert(MemberFitsClass<C, T>(), "member type does not match its type class");

    static T& member(const void* r) { return Acc(*const_cast<R*>(static_cast<const R*>(r))); }

    static bool write(IFieldsStore& s, int id, const void* r, bool secret) {
        const T& v = member(r);
        if constexpr (C == EFieldClass::Text) {
            return secret ? WriteSecretText(s, id, v) : s.put(id, v);
        } else if constexpr (C == EFieldClass::Bool && !std::is_same_v<T, bool>) {
            return s.put(id, v != 0);
        } else if constexpr (C == EFieldClass::Enum) {
            return s.put(id, static_cast<int32_t>(v));
        } else {
            return s.put(id, v);
        }
    }
    static bool read(IFieldsStore& s, int id, void* r, bool secret) {
        T& v = member(r);
        if constexpr (C == EFieldClass::Text) {
            return secret ? ReadSecretText(s, id, v) : s.get(id, v);
        } else if constexpr (C == EFieldClass::Bool && !std::is_same_v<T, bool>) {
            bool temp = false;
            if (!s.get(id, temp)) return false;
            v = temp ? 1 : 0;
            return true;
        } else if constexpr (C == EFieldClass::Enum) {
            int32_t temp = 0;
            if (!s.get(id, temp)) return false;
            v = static_cast<T>(temp);
            return true;
        } else {
            T temp{};
            if (!s.get(id, temp)) return false;
            v = temp;
            return true;
        }
    }
    static bool equal(const void* a, const void* b) {
        if constexpr (C == EFieldClass::Double) return RealsEqual(member(a), member(b));
        else if constexpr (C == EFieldClass::Float) return FloatsEqual(member(a), member(b));
        else return member(a) == member(b);
    }
    static void assign(void* saved, const void* current) { member(saved) = member(current); }
};

// Binary members moved by a codec of FieldCodecs.h.
template <class R, auto Acc, class Codec>
struct BlobField {
    using T = std::remove_reference_t<decltype(Acc(std::declval<R&>()))>;
    static_assert(std::is_same_v<T, typename Codec::value_type>, "member type does not match its codec");

    static T& member(const void* r) { return Acc(*const_cast<R*>(static_cast<const R*>(r))); }
    static bool write(IFieldsStore& s, int id, const void* r, bool) { return Codec::write(s, id, member(r)); }
    static bool read(IFieldsStore& s, int id, void* r, bool) { return Codec::read(s, id, member(r)); }
    static bool equal(const void* a, const void* b) { return Codec::equal(member(a), member(b)); }
    static void assign(void* saved, const void* current) { Codec::assign(member(saved), member(current)); }
};

template <class R, EFieldClass C, auto Acc>
constexpr FieldDesc MakeScalarField(int id, bool secret, int line, const char* path) {
    using F = ScalarField<R, C, Acc>;
    return FieldDesc{id, C, secret, line, path, &F::write, &F::read, &F::equal, &F::assign};
}

template <class R, auto Acc, class Codec>
constexpr FieldDesc MakeBlobField(int id, int line, const char* path) {
    using F = BlobField<R, Acc, Codec>;
    return FieldDesc{id, EFieldClass::Blob, false, line, path, &F::write, &F::read, &F::equal, &F::assign};
}

} // namespace zul_serializer
