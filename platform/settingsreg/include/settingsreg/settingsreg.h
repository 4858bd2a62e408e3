// The settings-key library: key files holding a tree of named keys, each with named,
// typed values and sub-keys, loaded and saved as a whole.
//
// A key file on disk: "ZREG", a 4-byte version, then the root key. A key is its name,
// its values (name, type code, element count, byte size, bytes) and its sub-keys, all
// numbers 4-byte little-endian, names UTF-16LE with a 4-byte length in code units.
// Values are bytes to this library; type 5 (text) is UTF-16LE with its terminator.
// Every file object owns one recursive mutex; callers that share a file hold it while
// they read or change the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "baseutil/zul_string.h"

namespace zul_settings {

using zul_text::CZulString;

// Load status of a file object (0: usable).
constexpr long ZUL_REG_E_NOT_FOUND = 0x80070002L;  // no file at the path
constexpr long ZUL_REG_E_BAD_FORMAT = 0x8007000DL; // not a key file, damaged, or another root
constexpr long ZUL_REG_E_NO_PATH = 0x800700A1L;    // loading asked for without a path

// Result of IRegValue::SetFrom when the value object refuses the value.
constexpr long ZUL_REG_E_REFUSED = 0x80040401L;

// GetValue flag: the value object keeps its own copy of the bytes.
constexpr unsigned ZUL_REG_COPY = 1u;

struct TRegValueDesc {
    uint32_t type = 0;
    uint32_t size = 0;
    uint32_t count = 0;
};

// A caller-supplied value object: the library hands a stored value to Accept and takes
// the bytes of a value to store from GetData and GetByteSize.
class IRegValue {
public:
    // Passes the value to Accept: 0, or ZUL_REG_E_REFUSED when it is not accepted.
    virtual long SetFrom(const TRegValueDesc& desc, const void* bytes, bool copy) {
        return Accept(desc.type, bytes, desc.size, copy) ? 0 : ZUL_REG_E_REFUSED;
    }
    virtual TRegValueDesc GetDescriptor() const { return {GetType(), GetSize(), 1}; }
    virtual const void* GetData() const { return Bytes(); }
    // Bytes the value takes when stored (a text: its UTF-16 units with the terminator).
    virtual uint32_t GetByteSize() const { return GetSize(); }
    virtual uint32_t GetType() const = 0;
    virtual const void* Bytes() const = 0;
    // Declared size (a text declares 0).
    virtual uint32_t GetSize() const = 0;
    virtual long CopyFrom(const IRegValue& other) {
        return Accept(other.GetType(), other.GetData(), other.GetByteSize(), true) ? 0 : ZUL_REG_E_REFUSED;
    }
    virtual ~IRegValue() = default;
    virtual bool Accept(uint32_t type, const void* bytes, uint32_t size, bool copy) = 0;
};

struct TRegNode;
class TGenericRegistryFile;

// A handle to one key of a loaded file; valid while the file object lives.
class TGenericRegistryKey {
public:
    TGenericRegistryKey() = default;
    // The sub-key `name` of `parent`; with `create` a missing one is made at `position`
    // among the sub-keys (-1 or beyond the end: appended). Invalid when missing.
    TGenericRegistryKey(const TGenericRegistryKey& parent, const CZulString& name, bool create = false,
                        int position = -1);

    bool IsValid() const { return m_node != nullptr; }
    CZulString GetName() const;
    // Number of sub-keys.
    int GetCount() const;
    // Sub-key by position in the key's order; invalid beyond the end.
    TGenericRegistryKey GetChild(int index) const;
    // Whether a sub-key or a value of that name exists (names match without case).
    bool Contains(const CZulString& name) const;
    bool HasKey(const CZulString& name) const;
    bool HasValue(const CZulString& name) const;
    // Type code, byte size and element count of a value; 0 when it is missing.
    uint32_t GetTypeCode(const CZulString& name) const;
    uint32_t GetElementSize(const CZulString& name) const;
    uint32_t GetElementCount(const CZulString& name) const;
    // Stores the value object's type, bytes and count under the name (replacing a value
    // of that name in its place). False on an invalid key or a value without bytes.
    bool SetValue(const CZulString& name, const IRegValue& value);
    // Hands the stored value to the value object; false when missing or refused.
    bool GetValue(const CZulString& name, IRegValue& value, unsigned flags = 0, unsigned reserved = 0) const;
    // Copies every value and sub-key of `source` into this key (deep copy; values of the
    // same name are replaced, sub-keys of the same name merged).
    bool CopyFrom(const TGenericRegistryKey& source);

private:
    friend class TGenericRegistryFile;
    explicit TGenericRegistryKey(TRegNode* node) : m_node(node) {}
    TRegNode* m_node = nullptr;
};

class TGenericRegistryFile {
public:
    // A file object for `path` with the root key `rootName`. With `load` the file is read
    // (the load status tells how that went); without, the tree holds only the root key.
    // `reserved` and `mode` are kept for the callers' sake and change nothing here.
    TGenericRegistryFile(const CZulString& path, const CZulString& rootName, int reserved, bool load, unsigned mode);
    virtual ~TGenericRegistryFile();
    TGenericRegistryFile(const TGenericRegistryFile&) = delete;
    TGenericRegistryFile& operator=(const TGenericRegistryFile&) = delete;

    long GetLoadStatus() const { return m_status; }
    const CZulString& GetPath() const { return m_path; }
    const CZulString& GetRootName() const;
    TGenericRegistryKey GetRootKey();
    // Writes the whole tree to the file's path (in one step: a failed write leaves the
    // old file). False without a path or when the write fails.
    bool Save();
    // Writes to `path`, which becomes the file's path when the write succeeds.
    bool SaveAs(const CZulString& path);
    std::recursive_mutex& GetMutex() { return m_mutex; }

    // The bytes of a tree as Save writes them, and the tree read back from such bytes
    // (false on any damage; `rootName` must match).
    static std::vector<uint8_t> Encode(const TRegNode& root);
    static std::unique_ptr<TRegNode> Decode(const uint8_t* bytes, size_t size, const CZulString& rootName);

private:
    CZulString m_path;
    std::unique_ptr<TRegNode> m_root;
    long m_status = 0;
    std::recursive_mutex m_mutex;
};

} // namespace zul_settings
