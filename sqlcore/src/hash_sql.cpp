// The digest SQL functions: crc32, md5, gost34 with case-folding and aggregate forms.
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "baseutil/zul_string.h"
#include "sqlcore/hash.h"
#include "sqlcore/sql_layer.h"

namespace {

enum Algo { algoCrc, algoMd5, algoGost };

struct agg_state {
    int initialised;
    int values;
    int rows;
    int error;
    int encoding; // of the connection's main database, read once per group
    hash_CTX_base* ctx;
};

bool make_ctx(Algo a, hash_CTX_base** ctx) {
    switch (a) {
    case algoCrc: return hash_Init<CRC>(ctx);
    case algoMd5: return hash_Init<MD5>(ctx);
    default: return hash_Init<GOST34>(ctx);
    }
}

void put_le32(hash_CTX_base* ctx, uint32_t v, bool& ok) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    ok = ctx->update(b, 4) && ok;
}

// UTF-16 text lowered code unit by code unit, in the byte order it is stored in.
void fold_utf16(std::string& bytes, bool little) {
    for (size_t k = 0; k + 1 < bytes.size(); k += 2) {
        auto lo = static_cast<unsigned char>(bytes[little ? k : k + 1]);
        auto hi = static_cast<unsigned char>(bytes[little ? k + 1 : k]);
        const auto unit = static_cast<wchar_t>(lo | (hi << 8));
        const auto lower = static_cast<unsigned>(zul_text::ToLowerChar(unit));
        bytes[little ? k : k + 1] = static_cast<char>(lower & 0xFF);
        bytes[little ? k + 1 : k] = static_cast<char>((lower >> 8) & 0xFF);
    }
}

// Feeds the arguments; false when an update failed or the text cannot be read.
bool feed(int encoding, hash_CTX_base* ctx, int argc, sqlite3_value** argv, bool fold, int& values, int& error) {
    bool ok = true;
    thread_local std::string folded8;
    thread_local std::string folded16;
    for (int i = 0; i < argc; ++i) {
        bool fed = true;
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_INTEGER: {
            auto v = static_cast<uint64_t>(sqlite3_value_int64(argv[i]));
            uint8_t b[8];
            for (int k = 0; k < 8; ++k) b[k] = static_cast<uint8_t>(v >> (8 * k));
            ok = ctx->update(b, 8) && ok;
            break;
        }
        case SQLITE_FLOAT: {
            double d = sqlite3_value_double(argv[i]);
            uint64_t v;
            std::memcpy(&v, &d, 8);
            uint8_t b[8];
            for (int k = 0; k < 8; ++k) b[k] = static_cast<uint8_t>(v >> (8 * k));
            ok = ctx->update(b, 8) && ok;
            break;
        }
        case SQLITE_TEXT:
            if (encoding == SQLITE_UTF8) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
                int n = sqlite3_value_bytes(argv[i]);
                if (fold) {
                    folded8.assign(t ? t : "", static_cast<size_t>(n));
                    for (auto& c : folded8)
                        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
                    t = folded8.c_str();
                }
                ok = ctx->update(n > 0 ? t : reinterpret_cast<const char*>(""), n) && ok;
            } else if (encoding == SQLITE_UTF16LE || encoding == SQLITE_UTF16BE) {
                const bool little = encoding == SQLITE_UTF16LE;
                const void* t = little ? sqlite3_value_text16le(argv[i]) : sqlite3_value_text16be(argv[i]);
                int n = sqlite3_value_bytes16(argv[i]);
                if (fold && t) {
                    // Our own case table, never the process locale: the digests are stored in job files.
                    folded16.assign(static_cast<const char*>(t), static_cast<size_t>(n));
                    fold_utf16(folded16, little);
                    t = folded16.data();
                }
                ok = ctx->update(n > 0 ? t : "", n) && ok;
            } else {
                error = 1;
                fed = false;
            }
            break;
        case SQLITE_BLOB: {
            int n = sqlite3_value_bytes(argv[i]);
            const void* b = sqlite3_value_blob(argv[i]);
            if (n > 0) ok = ctx->update(b, n) && ok;
            break;
        }
        default: fed = false; break;
        }
        if (!fed) continue;
        ++values;
        if (i >= 1) put_le32(ctx, static_cast<uint32_t>(i), ok);
    }
    return ok;
}

void result_digest(sqlite3_context* context, hash_CTX_base* ctx) {
    uint8_t digest[32];
    int n = ctx->digestLength();
    if (ctx->final(digest)) sqlite3_result_blob(context, digest, n, SQLITE_TRANSIENT);
    else sqlite3_result_null(context);
}

template <Algo A, bool Fold>
void scalar_fn(sqlite3_context* context, int argc, sqlite3_value** argv) {
    release_ptr<hash_CTX_base> ctx;
    if (!make_ctx(A, ctx.out()) || !ctx) {
        sqlite3_result_null(context);
        return;
    }
    int values = 0, error = 0;
    bool ok = argc > 0 ? feed(db_text_encoding(sqlite3_context_db_handle(context)), ctx.get(), argc, argv, Fold, values,
                              error)
                       : true;
    if (!ok || values == 0 || error) sqlite3_result_null(context);
    else result_digest(context, ctx.get());
}

template <Algo A, bool Fold>
void agg_step(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto* st = static_cast<agg_state*>(sqlite3_aggregate_context(context, sizeof(agg_state)));
    if (!st) return;
    if (!st->initialised) {
        st->initialised = 1;
        st->values = st->rows = st->error = 0;
        st->ctx = nullptr;
        st->encoding = db_text_encoding(sqlite3_context_db_handle(context));
        make_ctx(A, &st->ctx);
    }
    if (argc <= 0 || !st->ctx || st->error) return;
    int values = 0;
    if (!feed(st->encoding, st->ctx, argc, argv, Fold, values, st->error)) return;
    st->values += values;
    ++st->rows;
}

void agg_final(sqlite3_context* context) {
    auto* st = static_cast<agg_state*>(sqlite3_aggregate_context(context, 0));
    if (!st || !st->ctx) {
        sqlite3_result_null(context);
        return;
    }
    // The engine's aggregate memory is raw bytes: the context is owned from here on.
    release_ptr<hash_CTX_base> ctx(std::exchange(st->ctx, nullptr));
    if ((st->values < 1 && st->rows < 1) || st->error) {
        sqlite3_result_null(context);
    } else {
        bool ok = true;
        put_le32(ctx.get(), static_cast<uint32_t>(st->rows), ok);
        result_digest(context, ctx.get());
    }
}

template <Algo A, bool Fold>
bool add(sqlite3* db, const char* scalarName, const char* aggName) {
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS; // pure: triggers and checks may call them
    return sqlite3_create_function_v2(db, scalarName, -1, flags, nullptr, scalar_fn<A, Fold>, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, aggName, -1, flags, nullptr, nullptr, agg_step<A, Fold>, agg_final,
                                      nullptr) == SQLITE_OK;
}

} // namespace

bool registerHashFunctions(sqlite3* db) {
    if (!db) return false;
    return add<algoCrc, false>(db, "crc32", "crc32_agg") && add<algoCrc, true>(db, "crc32ci", "crc32ci_agg") &&
           add<algoMd5, false>(db, "md5", "md5_agg") && add<algoMd5, true>(db, "md5ci", "md5ci_agg") &&
           add<algoGost, false>(db, "gost34", "gost34_agg") && add<algoGost, true>(db, "gost34ci", "gost34ci_agg");
}
