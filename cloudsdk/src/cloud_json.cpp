#include "cloudsdk/cloud_json.h"

#include <cmath>
#include <cwchar>
#include <limits>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace vxsdk::json {

namespace {

// Replies nested deeper than this are refused: writing them back would recurse too far.
constexpr int kMaxDepth = 256;

bool isCharacter(wchar_t ch) {
    const auto cp = static_cast<uint32_t>(ch);
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// Nesting within the limit and every code point a character.
bool readableText(const wchar_t* text, size_t length) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < length; ++i) {
        const wchar_t ch = text[i];
        if (!isCharacter(ch)) return false;
        if (inString) {
            if (ch == L'\\') ++i;
            else if (ch == L'"') inString = false;
        } else if (ch == L'"') {
            inString = true;
        } else if (ch == L'[' || ch == L'{') {
            if (++depth > kMaxDepth) return false;
        } else if (ch == L']' || ch == L'}') {
            --depth;
        }
    }
    return true;
}

bool hasNonCharacter(const Value& v) {
    for (rapidjson::SizeType i = 0; i < v.GetStringLength(); ++i)
        if (!isCharacter(v.GetString()[i])) return true;
    return false;
}

// The parser takes an escaped lone low surrogate as it is; such code points become
// U+FFFD, so no text read from the wire can be written out as broken UTF-8.
void replaceNonCharacters(Value& v, Allocator& allocator) {
    if (v.IsString()) {
        if (hasNonCharacter(v)) {
            std::wstring copy(v.GetString(), v.GetStringLength());
            for (wchar_t& ch : copy)
                if (!isCharacter(ch)) ch = 0xFFFD;
            v.SetString(copy.c_str(), static_cast<rapidjson::SizeType>(copy.size()), allocator);
        }
    } else if (v.IsArray()) {
        for (auto& element : v.GetArray()) replaceNonCharacters(element, allocator);
    } else if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            replaceNonCharacters(it->name, allocator);
            replaceNonCharacters(it->value, allocator);
        }
    }
}

} // namespace

Value makeString(const wchar_t* text, Allocator& allocator) {
    std::wstring copy(text ? text : L"");
    for (wchar_t& ch : copy)
        if (!isCharacter(ch)) ch = 0xFFFD;
    return Value(copy.c_str(), static_cast<rapidjson::SizeType>(copy.size()), allocator);
}

std::string jsonToString(const Value& value) {
    if (value.IsNull()) return {};
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, Encoding, rapidjson::UTF8<>> writer(buffer);
    if (!value.Accept(writer)) return {};
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool parseJson(Document& doc, const CZulString& text) {
    const wchar_t* p = text.c_str();
    const size_t length = static_cast<size_t>(text.GetLength());
    // A raw U+0000 is no JSON; the parser would stop at it and take what came before.
    if (std::wcslen(p) != length || !readableText(p, length)) {
        doc.SetNull();
        return false;
    }
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(p);
    if (doc.HasParseError()) {
        doc.SetNull();
        return false;
    }
    replaceNonCharacters(doc, doc.GetAllocator());
    return true;
}

bool parseJson(Document& doc, std::string_view utf8) { return parseJson(doc, zul_text::FromUtf8(utf8)); }

const Value* findMember(const Value& object, const wchar_t* key) {
    if (!object.IsObject() || !key) return nullptr;
    const size_t length = std::wcslen(key);
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        const Value& name = it->name;
        if (name.GetStringLength() == length && std::wmemcmp(name.GetString(), key, length) == 0) return &it->value;
    }
    return nullptr;
}

namespace {

void add(const wchar_t* key, Value& value, Value& object, Document& doc) {
    object.AddMember(makeString(key, doc.GetAllocator()), value, doc.GetAllocator());
}

int64_t truncateToInt64(double d) {
    if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (d < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

uint64_t truncateToUInt64(double d) {
    if (d >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
    if (d < 0) return static_cast<uint64_t>(truncateToInt64(d));
    return static_cast<uint64_t>(d);
}

} // namespace

bool addMember(const wchar_t* key, const Text& field, Value& object, Document& doc) {
    if (!field) return false;
    Value v = makeString(field->c_str(), doc.GetAllocator());
    add(key, v, object, doc);
    return true;
}

bool addMember(const wchar_t* key, const Int64& field, Value& object, Document& doc) {
    if (!field) return false;
    Value v(static_cast<int64_t>(*field));
    add(key, v, object, doc);
    return true;
}

bool addMember(const wchar_t* key, const Real& field, Value& object, Document& doc) {
    if (!field) return false;
    // JSON has no NaN or infinity: such a value goes out as null, which reads back absent.
    Value v;
    if (std::isfinite(*field)) v.SetDouble(*field);
    add(key, v, object, doc);
    return true;
}

bool addMember(const wchar_t* key, const Flag& field, Value& object, Document& doc) {
    if (!field) return false;
    Value v(static_cast<bool>(*field));
    add(key, v, object, doc);
    return true;
}

bool addMember(const wchar_t* key, const UInt64& field, Value& object, Document& doc) {
    if (!field) return false;
    Value v(static_cast<uint64_t>(*field));
    add(key, v, object, doc);
    return true;
}

namespace {

const Value* present(const wchar_t* key, const Value& object) {
    const Value* member = findMember(object, key);
    return member && !member->IsNull() ? member : nullptr;
}

} // namespace

bool readMember(const wchar_t* key, Text& field, const Value& object) {
    const Value* m = present(key, object);
    if (!m) return false;
    CZulString text;
    if (fromJson(text, *m)) field = text;
    else field.reset();
    return true;
}

bool readMember(const wchar_t* key, Int64& field, const Value& object) {
    const Value* m = present(key, object);
    if (!m) return false;
    if (m->IsInt64()) field = m->GetInt64();
    else if (m->IsUint64()) field = static_cast<int64_t>(m->GetUint64());
    else if (m->IsNumber()) field = truncateToInt64(m->GetDouble());
    else field.reset();
    return true;
}

bool readMember(const wchar_t* key, Real& field, const Value& object) {
    const Value* m = present(key, object);
    if (!m) return false;
    if (m->IsNumber()) field = m->GetDouble();
    else field.reset();
    return true;
}

bool readMember(const wchar_t* key, Flag& field, const Value& object) {
    const Value* m = present(key, object);
    if (!m) return false;
    if (m->IsBool()) field = m->GetBool();
    else field.reset();
    return true;
}

bool readMember(const wchar_t* key, UInt64& field, const Value& object) {
    const Value* m = present(key, object);
    if (!m) return false;
    if (m->IsUint64()) field = m->GetUint64();
    else if (m->IsInt64()) field = static_cast<uint64_t>(m->GetInt64());
    else if (m->IsNumber()) field = truncateToUInt64(m->GetDouble());
    else field.reset();
    return true;
}

void toJson(const CZulString& item, Value& out, Document& doc) { out = makeString(item.c_str(), doc.GetAllocator()); }

bool fromJson(CZulString& item, const Value& in) {
    if (!in.IsString()) return false;
    // The text ends at its first U+0000.
    item = CZulString(in.GetString());
    return true;
}

} // namespace vxsdk::json
