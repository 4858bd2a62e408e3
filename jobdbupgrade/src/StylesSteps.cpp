// The styles database steps: version history and its guards, one name per style type,
// and every style's field rows packed into its StyleData.
#include <cstring>
#include <memory>

#include "UpgradeDriver.h"
#include "baseutil/zul_trace.h"
#include "jobstore/core/DbBase.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/stm/stm.h"

using zul_text::CZulString;

namespace zul_upgrade {

namespace {
constexpr const char* kSource = "styles-upgr";

Statements Step1_700_701() {
    Statements s;
    s.push_back(CreateTable{"tblVersionHistory",
                            {{"keyVersionHistory", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                             {"Major", "INTEGER NOT NULL DEFAULT 0"},
                             {"Medium", "INTEGER NOT NULL DEFAULT 0"},
                             {"Minor", "INTEGER NOT NULL DEFAULT 0"}},
                            {},
                            true});
    s.push_back(OnDeleteForbidden("tblVersionHistory", true));
    s.push_back(OnUpdateForbidden("tblVersionHistory", true));
    s.push_back(DropIfExists(ObjectKind::Index, "ndx_tblStyles_Name"));
    s.push_back(Index("ndx_tblStyles_UX1", "tblStyles", {{"Name", ""}, {"StyleType", ""}}, true));
    return s;
}

Statements Step2_0_0() {
    Statements s;
    s.push_back(RawSql{"DELETE FROM [tblStyleFields] WHERE [ObjId] NOT IN (SELECT [ObjId] FROM [tblStyles])"});
    s.push_back(AddColumn{"tblStyles", {"StyleData", "BLOB"}});
    s.push_back(VersionHistoryView(false));
    Replace(s, TrgBU("tblVersionHistory", {Forbidden{Form::H}}));
    Replace(s, TrgBD("tblVersionHistory", {Forbidden{Form::I}}));
    Replace(s, TrgBU("tblStyleFields", {Parent{{"ObjId"}, "tblStyles", {"ObjId"}, Form::B, true}}));
    Replace(s, TrgBI("tblStyleFields", {Parent{{"ObjId"}, "tblStyles", {"ObjId"}, Form::B}}));
    Replace(s, TrgBU("tblStyles", {Fixed{{"ObjId"}, Form::E}}));
    Replace(s, TrgBD("tblStyles", {ChildCascade{"tblStyleFields", {"ObjId"}, {"ObjId"}}}));
    return s;
}

Statements Step2_0_1() {
    Statements s;
    s.push_back(DropIfExists(ObjectKind::Index, "ndx_tblVersionHistory_Major_Medium_Minor"));
    s.push_back(Index("ndx_tblVersionHistory_Major_Medium_Minor", "tblVersionHistory",
                      {{"Major", ""}, {"Medium", ""}, {"Minor", ""}}, true, false));
    return s;
}

// Owns the three stream objects of one packed record.
struct PackedRecord {
    std::unique_ptr<STM::IMem2Stream> memory;
    std::unique_ptr<STM::irawstream_t> raw;
    std::unique_ptr<STM::cwriter_t> writer;

    bool create() {
        STM::IMem2Stream* m = nullptr;
        STM::irawstream_t* r = nullptr;
        STM::cwriter_t* w = nullptr;
        const bool made = STM::t_Create(&m) && STM::t_Create(&r) && STM::t_Create(&w);
        memory.reset(m);
        raw.reset(r);
        writer.reset(w);
        if (!made || !memory || !raw || !writer || !memory->create(STM::MEM_READWRITE)) return false;
        raw->set_stream(memory->get_stream());
        return true;
    }
};

enum class Packed { Written, Unsupported, Failed };

template <class T>
Packed PackValue(T value, STM::irawstream_t* raw) {
    return STM::pack_f(value, raw) < 0 ? Packed::Failed : Packed::Written;
}

Packed PackField(int type, const uint8_t* bytes, int size, STM::irawstream_t* raw) {
    switch (type) {
    case 0: {
        if (size == 8) {
            int64_t v = 0;
            std::memcpy(&v, bytes, 8); // little-endian on every target we build for
            return PackValue(v, raw);
        }
        if (size != 1 && size != 2 && size != 4) return Packed::Unsupported;
        uint32_t u = 0;
        for (int i = 0; i < size; ++i) u |= static_cast<uint32_t>(bytes[i]) << (8 * i);
        const int shift = 32 - 8 * size;
        const int v = shift ? static_cast<int>(u << shift) >> shift : static_cast<int>(u);
        return PackValue(v, raw);
    }
    case 1: {
        if (size != 8) return Packed::Unsupported;
        double d = 0;
        std::memcpy(&d, bytes, 8);
        return PackValue(d, raw);
    }
    case 2: {
        CZulString text;
        if (!zul_text::FromUtf16LeBytes(bytes, static_cast<size_t>(size) & ~size_t(1), text)) {
            zul_AssertFailed(kSource, __LINE__, L"style text is no UTF-16");
            return Packed::Unsupported;
        }
        return PackValue(text, raw);
    }
    case 3: return STM::pack_a<void>(bytes, static_cast<unsigned>(size), raw) < 0 ? Packed::Failed : Packed::Written;
    default: return Packed::Unsupported;
    }
}

// Packs the field rows of one style; false on a failure that must stop the upgrade.
bool PackStyle(SQLite::CDbConnection& connection, int objId) {
    static const CZulString fieldsSql = [] {
        CZulString s;
        return zul_job::BuildSelectSql(s, L"ObjId,FieldId,FieldType,binaryValue", L"tblStyleFields", L"(ObjId)=(?)",
                                       L"ObjId,FieldId", false, -1, 0);
    }();
    static const CZulString updateSql = [] {
        CZulString s;
        return zul_job::BuildUpdateSql(s, L"tblStyles", L"StyleData=?", L"(ObjId)=(?)");
    }();
    struct Field {
        int id = 0, type = 0;
        bool null = true;
        std::vector<uint8_t> bytes;
    };
    std::vector<Field> fields;
    {
        SQLite::CSqlSelectFoItr cursor(connection);
        if (!cursor.prepare(fieldsSql) || !cursor.bindParameter(0, objId) || !cursor.open()) return false;
        for (; !cursor.isEof(); cursor.moveToNext()) {
            Field f;
            if (!cursor.getFieldValue(f.id, 1) || !cursor.getFieldValue(f.type, 2)) return false;
            f.null = cursor.getFieldType(3) == DbCommonTypes::eNull;
            if (!f.null) {
                BlobDataAdapter blob;
                if (!cursor.getFieldValue(blob, 3)) return false;
                const auto* p = static_cast<const uint8_t*>(blob.data());
                if (p && blob.size() > 0) f.bytes.assign(p, p + blob.size());
            }
            fields.push_back(std::move(f));
        }
    }
    if (fields.empty()) return true; // no fields: StyleData stays NULL

    PackedRecord record;
    if (!record.create()) return false;
    STM::cwriter_t& writer = *record.writer;
    STM::irawstream_t* raw = record.raw.get();
    if (writer.begin(raw, static_cast<unsigned>(fields.size())) < 0) return false;
    for (const Field& f : fields) {
        if (f.null) continue;
        if (writer.begin_field(f.id) < 0) return false;
        const uint64_t before = raw->get_position();
        const Packed packed = PackField(f.type, f.bytes.data(), static_cast<int>(f.bytes.size()), raw);
        const uint64_t written = raw->get_position() - before;
        if (packed == Packed::Unsupported) {
            if (writer.cancel_field(f.id) < 0) return false;
            continue;
        }
        if (packed == Packed::Failed || written == 0) {
            writer.cancel_field(f.id);
            return false;
        }
        if (writer.end_field(f.id, static_cast<unsigned>(written)) < 0) return false;
    }
    if (writer.finish() < 0) return false;
    unsigned size = 0;
    const void* block = record.memory->get_buffer(&size);
    if (!block) return false;

    SQLite::CSqlStatementBase update(connection);
    bool row = false;
    return update.prepare(updateSql) && update.bindParameter(0, BlobDataAdapter(block, static_cast<int>(size))) &&
           update.bindParameter(1, objId) && update.doStep(row);
}
} // namespace

bool PackStyleFieldsIntoStyleData(SQLite::CDbConnection& connection) {
    db_handle handle = connection.Pin_DB_Handle();
    if (!handle) return false;
    static const CZulString stylesSql = [] {
        CZulString s;
        return zul_job::BuildSelectSql(s, L"ObjId,Name,StyleType,StyleData", L"tblStyles", CZulString(), L"ObjId",
                                       false, -1, 0);
    }();
    std::vector<int> styles;
    {
        SQLite::CSqlSelectFoItr cursor(connection);
        if (!cursor.open(stylesSql)) return false;
        for (; !cursor.isEof(); cursor.moveToNext()) {
            int objId = 0;
            if (!cursor.getFieldValue(objId, 0)) return false;
            styles.push_back(objId);
        }
    }
    for (int objId : styles) {
        if (!PackStyle(connection, objId)) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
    }
    return true;
}

void AddStylesSteps(std::vector<UpgradeStep>& steps) {
    steps.push_back(MakeStep({1, 700, 701}, Step1_700_701()));
    steps.push_back(MakeStep({2, 0, 0}, Step2_0_0(), &PackStyleFieldsIntoStyleData));
    steps.push_back(MakeStep({2, 0, 1}, Step2_0_1()));
}

} // namespace zul_upgrade
