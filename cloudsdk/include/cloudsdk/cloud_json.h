// The JSON layer of the cloud client: document types, the field kinds of the wire
// records, member writers and readers, and JSON text in UTF-8.
//
// Documents hold wide text as whole code points (wchar_t is 4 bytes here), so a
// character beyond the BMP is one unit in memory and a correct four-byte sequence on
// the wire.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifndef RAPIDJSON_ASSERT
// A broken expectation inside the JSON library is a thrown error, never an abort.
#define RAPIDJSON_ASSERT(x) ((x) ? (void)0 : throw std::logic_error("JSON check failed: " #x))
#endif
#include <rapidjson/document.h>

#include "baseutil/zul_core.h"
#include "baseutil/zul_string.h"

namespace vxsdk::json {

using zul_text::CZulString;
using Encoding = rapidjson::UTF32<wchar_t>;
using Allocator = rapidjson::MemoryPoolAllocator<>;
using Document = rapidjson::GenericDocument<Encoding, Allocator>;
using Value = rapidjson::GenericValue<Encoding, Allocator>;

// Field kinds of the wire records.
using Text = zul_core::nullable<CZulString>;
using Int64 = zul_core::nullable<int64_t>;
using Real = zul_core::nullable<double>;
using Flag = zul_core::nullable<bool>;
using UInt64 = zul_core::nullable<uint64_t>;

// Compact JSON text in UTF-8; empty for a null value. Code points that are no
// characters (lone surrogates, beyond U+10FFFF) go out as U+FFFD.
std::string jsonToString(const Value& value);
// Parses wide text as one JSON value into `doc`; false (and a null document) when it
// is not JSON.
bool parseJson(Document& doc, const CZulString& text);
bool parseJson(Document& doc, std::string_view utf8);

// A string value owned by `doc`: the text up to its first U+0000.
Value makeString(const wchar_t* text, Allocator& allocator);

// The first member named exactly `key`, or null.
const Value* findMember(const Value& object, const wchar_t* key);

// Writers: an absent optional field adds nothing and gives false.
bool addMember(const wchar_t* key, const Text& field, Value& object, Document& doc);
bool addMember(const wchar_t* key, const Int64& field, Value& object, Document& doc);
bool addMember(const wchar_t* key, const Real& field, Value& object, Document& doc);
bool addMember(const wchar_t* key, const Flag& field, Value& object, Document& doc);
bool addMember(const wchar_t* key, const UInt64& field, Value& object, Document& doc);

// Readers: false when the member is missing or null (the field keeps its value); a
// member of another type makes the field absent.
bool readMember(const wchar_t* key, Text& field, const Value& object);
bool readMember(const wchar_t* key, Int64& field, const Value& object);
bool readMember(const wchar_t* key, Real& field, const Value& object);
bool readMember(const wchar_t* key, Flag& field, const Value& object);
bool readMember(const wchar_t* key, UInt64& field, const Value& object);

// Scalars as whole values.
void toJson(const CZulString& item, Value& out, Document& doc);
bool fromJson(CZulString& item, const Value& in);

// A wire record lists its fields once, in declaration order:
//   static constexpr bool json_record = true;
//   template <class Self, class Visit> static void fields(Self& self, Visit&& visit)
//   { visit(L"key", self.key); ... }
// and gets its writer and reader from that list.
template <class Record>
concept FieldRecord = Record::json_record;

template <class Record>
requires FieldRecord<Record>
void toJson(const Record& item, Value& out, Document& doc);
template <class Record>
requires FieldRecord<Record>
bool fromJson(Record& item, const Value& in);

// Nested records and lists: any record type with toJson/fromJson overloads.
template <class Record>
concept JsonRecord = requires(const Record& r, Record& w, Value& v, const Value& cv, Document& d) {
    toJson(r, v, d);
    { fromJson(w, cv) } -> std::same_as<bool>;
};

template <class Record>
requires JsonRecord<Record>
bool addMember(const wchar_t* key, const Record& field, Value& object, Document& doc);
template <class Item>
void toJson(const std::vector<Item>& items, Value& out, Document& doc);
template <class Item>
bool addMember(const wchar_t* key, const std::vector<Item>& field, Value& object, Document& doc);
template <class Item>
bool fromJson(std::vector<Item>& items, const Value& in);
template <class Record>
requires JsonRecord<Record>
bool readMember(const wchar_t* key, Record& field, const Value& object);
template <class Item>
bool readMember(const wchar_t* key, std::vector<Item>& field, const Value& object);

template <class Record>
requires FieldRecord<Record>
void toJson(const Record& item, Value& out, Document& doc) {
    Record::fields(item, [&](const wchar_t* key, const auto& field) { addMember(key, field, out, doc); });
}

template <class Record>
requires FieldRecord<Record>
bool fromJson(Record& item, const Value& in) {
    if (!in.IsObject()) return false;
    Record::fields(item, [&](const wchar_t* key, auto& field) { readMember(key, field, in); });
    return true;
}

template <class Record>
requires JsonRecord<Record>
bool addMember(const wchar_t* key, const Record& field, Value& object, Document& doc) {
    Value member(rapidjson::kObjectType);
    toJson(field, member, doc);
    object.AddMember(makeString(key, doc.GetAllocator()), member, doc.GetAllocator());
    return true;
}

template <class Item>
void toJson(const std::vector<Item>& items, Value& out, Document& doc) {
    out.SetArray();
    for (const Item& item : items) {
        Value element;
        if constexpr (!std::is_same_v<Item, CZulString>) element.SetObject();
        toJson(item, element, doc);
        out.PushBack(element, doc.GetAllocator());
    }
}

template <class Item>
bool addMember(const wchar_t* key, const std::vector<Item>& field, Value& object, Document& doc) {
    Value member(rapidjson::kArrayType);
    toJson(field, member, doc);
    object.AddMember(makeString(key, doc.GetAllocator()), member, doc.GetAllocator());
    return true;
}

// A list read from an array value: resized to its length, element i from element i.
template <class Item>
bool fromJson(std::vector<Item>& items, const Value& in) {
    if (!in.IsArray()) return false;
    items.resize(in.Size());
    for (rapidjson::SizeType i = 0; i < in.Size(); ++i) fromJson(items[i], in[i]);
    return true;
}

template <class Record>
requires JsonRecord<Record>
bool readMember(const wchar_t* key, Record& field, const Value& object) {
    const Value* member = findMember(object, key);
    if (!member || member->IsNull()) return false;
    fromJson(field, *member);
    return true;
}

template <class Item>
bool readMember(const wchar_t* key, std::vector<Item>& field, const Value& object) {
    const Value* member = findMember(object, key);
    if (!member || member->IsNull()) return false;
    fromJson(field, *member);
    return true;
}

} // namespace vxsdk::json
