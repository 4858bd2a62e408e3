// Packed-fields streams: a record of numbered fields with a directory at its head.
//   "PACKED-FIELDS-STREAM\0" (21 bytes), u16 version 2, u32 total length, u32 entry count,
//   13-byte entries {int32 id, u8 present, int32 offset, int32 length} in id order, then
//   the field data after a reserve of 31 + 13 x the maximum number of fields.
#pragma once

#include <vector>

#include "sqlcore/stm/stm_stream.h"

namespace STM {

constexpr unsigned FIELDS_HEADER_SIZE = 31;
constexpr unsigned FIELDS_ENTRY_SIZE = 13;
constexpr unsigned short FIELDS_VERSION = 2;

class cwriter_t {
public:
    virtual ~cwriter_t() = default;
    // A second handle on the same state.
    virtual cwriter_t* clone() = 0;
    virtual long begin(irawstream_t* stream, unsigned maxFields) = 0;
    virtual long finish() = 0;
    virtual long reset() = 0;
    virtual long begin_field(int id) = 0;
    virtual long end_field(int id, unsigned length) = 0;
    virtual long cancel_field(int id) = 0;
    virtual unsigned header_size(unsigned maxFields) = 0;
};

class creader_t {
public:
    virtual ~creader_t() = default;
    virtual creader_t* clone() = 0;
    virtual long open(irawstream_t* stream) = 0;
    virtual long close() = 0;
    virtual long reset() = 0;
    // S_OK with the stream at the field's first byte; S_FALSE after the last field.
    virtual long next_field(int* id, int* firstWord) = 0;
    virtual long seek_field(int id, int* firstWord) = 0;
    virtual std::vector<int> field_ids() = 0;
};

template <>
bool t_Create<cwriter_t>(cwriter_t** out);
template <>
bool t_Create<creader_t>(creader_t** out);

} // namespace STM
