// CRC-32, MD5 and GOST R 34.11-94 digests behind one context interface.
#pragma once

#include "sqlcore/release_ptr.h"

struct CRC;
struct MD5;
struct GOST34;

class hash_CTX_base {
public:
    virtual ~hash_CTX_base() = default;
    virtual bool update(const void* data, int length) = 0;
    virtual int state() const = 0;
    virtual void release() = 0;
    virtual bool final(void* digest) = 0;
    virtual int digestLength() const = 0;
};

template <class T>
class hash_CTX;

template <class T>
bool hash_Init(hash_CTX_base** ctx);

template <>
bool hash_Init<CRC>(hash_CTX_base** ctx);
template <>
bool hash_Init<MD5>(hash_CTX_base** ctx);
template <>
bool hash_Init<GOST34>(hash_CTX_base** ctx);

// Registers the twelve digest SQL functions on a connection.
struct sqlite3;
bool registerHashFunctions(sqlite3* db);
