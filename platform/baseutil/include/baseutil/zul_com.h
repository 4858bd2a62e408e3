// A small COM core: status codes, GUIDs, the stream and persistence interfaces, task
// memory, class identifiers in streams and in-process object creation by class id.
// Only what the program's streams and persisted objects need.
#pragma once

#include <cstddef>
#include <cstdint>

// Status codes are 32 bits wide, as on the device; a long is 64 bits here.
using HRESULT = int32_t;

// Failure codes have the high bit set, so they are negative, as callers test "not negative".
constexpr HRESULT zul_hresult(uint32_t code) { return static_cast<HRESULT>(static_cast<int32_t>(code)); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = zul_hresult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = zul_hresult(0x80004002u);
constexpr HRESULT E_POINTER = zul_hresult(0x80004003u);
constexpr HRESULT E_ABORT = zul_hresult(0x80004004u);
constexpr HRESULT E_FAIL = zul_hresult(0x80004005u);
constexpr HRESULT E_INVALIDARG = zul_hresult(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = zul_hresult(0x8007000Eu);
constexpr HRESULT REGDB_E_CLASSNOTREG = zul_hresult(0x80040154u);
constexpr HRESULT CLASS_E_NOAGGREGATION = zul_hresult(0x80040110u);
constexpr HRESULT STG_E_READFAULT = zul_hresult(0x8003001Eu);

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

bool IsEqualGUID(REFGUID a, REFGUID b);

constexpr HRESULT CO_E_CLASSSTRING = zul_hresult(0x800401F3u);
// Braced registry text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", hex digits in either case.
// CO_E_CLASSSTRING (and *clsid untouched) for any other text.
HRESULT CLSIDFromString(const wchar_t* text, CLSID* clsid);
// Writes the braced text in upper case with its terminator; the count of characters written
// (39), or 0 when the buffer holds fewer.
int StringFromGUID2(REFGUID guid, wchar_t* buffer, int bufferChars);
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

extern const GUID GUID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_ISequentialStream;
extern const IID IID_IStream;
extern const IID IID_IPersist;
extern const IID IID_IPersistStream;

class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default; // objects go away through Release
};

constexpr uint32_t STREAM_SEEK_SET = 0;
constexpr uint32_t STREAM_SEEK_CUR = 1;
constexpr uint32_t STREAM_SEEK_END = 2;
constexpr uint32_t STGTY_STORAGE = 1;
constexpr uint32_t STGTY_STREAM = 2;
constexpr uint32_t STATFLAG_DEFAULT = 0;
constexpr uint32_t STATFLAG_NONAME = 1;

struct STATSTG {
    wchar_t* pwcsName;
    uint32_t type;
    uint64_t cbSize;
    uint64_t mtime; // FILETIMEs
    uint64_t ctime;
    uint64_t atime;
    uint32_t grfMode;
    uint32_t grfLocksSupported;
    CLSID clsid;
    uint32_t grfStateBits;
    uint32_t reserved;
};

class ISequentialStream : public IUnknown {
public:
    virtual HRESULT Read(void* destination, uint32_t count, uint32_t* read) = 0;
    virtual HRESULT Write(const void* source, uint32_t count, uint32_t* written) = 0;

protected:
    ~ISequentialStream() = default;
};

class IStream : public ISequentialStream {
public:
    virtual HRESULT Seek(int64_t move, uint32_t origin, uint64_t* newPosition) = 0;
    virtual HRESULT SetSize(uint64_t newSize) = 0;
    virtual HRESULT CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) = 0;
    virtual HRESULT Commit(uint32_t flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(uint64_t offset, uint64_t count, uint32_t lockType) = 0;
    virtual HRESULT UnlockRegion(uint64_t offset, uint64_t count, uint32_t lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, uint32_t flags) = 0;
    virtual HRESULT Clone(IStream** copy) = 0;

protected:
    ~IStream() = default;
};

class IPersist : public IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

class IPersistStream : public IPersist {
public:
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, int clearDirty) = 0;
    virtual HRESULT GetSizeMax(uint64_t* size) = 0;

protected:
    ~IPersistStream() = default;
};

void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* block);

// Writes the 16 bytes of a class id (Data1, Data2, Data3 little-endian, then Data4).
HRESULT WriteClassStm(IStream* stream, REFCLSID clsid);
// Reads them back; STG_E_READFAULT when fewer than 16 bytes came.
HRESULT ReadClassStm(IStream* stream, CLSID* clsid);

constexpr uint32_t CLSCTX_INPROC_SERVER = 1;

// In-process creation: a library registers a creator for each class id it serves.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID iid, void** object);

namespace zul_com {

// Creates a new object of one class and hands over the asked interface with one reference.
using ClassCreator = HRESULT (*)(REFIID iid, void** object);
// False when the class id is taken or the creator is null.
bool RegisterClassCreator(REFCLSID clsid, ClassCreator creator);
bool UnregisterClassCreator(REFCLSID clsid);

} // namespace zul_com
