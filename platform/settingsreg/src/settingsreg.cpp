// Key tree in memory and its byte encoding on disk.
#include "settingsreg/settingsreg.h"

#include <cstring>
#include <string>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

namespace zul_settings {

struct TRegValueData {
    CZulString name;
    uint32_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> bytes;
};

struct TRegNode {
    CZulString name;
    std::vector<TRegValueData> values;
    std::vector<std::unique_ptr<TRegNode>> keys;
};

namespace {

constexpr const char* kSource = "settingsreg";
constexpr uint8_t kMagic[4] = {'Z', 'R', 'E', 'G'};
constexpr uint32_t kVersion = 1;
// Deeper trees are damage, not data: the key files hold four levels.
constexpr int kMaxDepth = 64;

bool SameName(const CZulString& a, const CZulString& b) { return a.CompareNoCase(b.GetString()) == 0; }

TRegValueData* FindValue(TRegNode* node, const CZulString& name) {
    if (!node) return nullptr;
    for (auto& v : node->values)
        if (SameName(v.name, name)) return &v;
    return nullptr;
}

TRegNode* FindKey(TRegNode* node, const CZulString& name) {
    if (!node) return nullptr;
    for (auto& k : node->keys)
        if (SameName(k->name, name)) return k.get();
    return nullptr;
}

void CopyInto(TRegNode& target, const TRegNode& source) {
    for (const auto& v : source.values) {
        if (TRegValueData* existing = FindValue(&target, v.name)) {
            existing->type = v.type;
            existing->count = v.count;
            existing->bytes = v.bytes;
        } else {
            target.values.push_back(v);
        }
    }
    for (const auto& k : source.keys) {
        TRegNode* sub = FindKey(&target, k->name);
        if (!sub) {
            target.keys.push_back(std::make_unique<TRegNode>());
            sub = target.keys.back().get();
            sub->name = k->name;
        }
        CopyInto(*sub, *k);
    }
}

// ---- encoding ----

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutName(std::vector<uint8_t>& out, const CZulString& name) {
    const std::vector<uint8_t> units = zul_text::ToUtf16LeBytes(name);
    PutU32(out, static_cast<uint32_t>(units.size() / 2));
    out.insert(out.end(), units.begin(), units.end());
}

void PutNode(std::vector<uint8_t>& out, const TRegNode& node) {
    PutName(out, node.name);
    PutU32(out, static_cast<uint32_t>(node.values.size()));
    for (const auto& v : node.values) {
        PutName(out, v.name);
        PutU32(out, v.type);
        PutU32(out, v.count);
        PutU32(out, static_cast<uint32_t>(v.bytes.size()));
        out.insert(out.end(), v.bytes.begin(), v.bytes.end());
    }
    PutU32(out, static_cast<uint32_t>(node.keys.size()));
    for (const auto& k : node.keys) PutNode(out, *k);
}

class CReader {
public:
    CReader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    bool U32(uint32_t& v) {
        if (m_n - m_pos < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_p[m_pos + i]) << (8 * i);
        m_pos += 4;
        return true;
    }
    bool Bytes(size_t count, const uint8_t*& at) {
        if (m_n - m_pos < count) return false;
        at = m_p + m_pos;
        m_pos += count;
        return true;
    }
    bool Name(CZulString& name) {
        uint32_t units = 0;
        const uint8_t* at = nullptr;
        return U32(units) && units <= (m_n - m_pos) / 2 && Bytes(size_t(units) * 2, at) &&
               zul_text::FromUtf16LeBytes(at, size_t(units) * 2, name);
    }
    bool Node(TRegNode& node, int depth) {
        if (depth > kMaxDepth || !Name(node.name)) return false;
        uint32_t count = 0;
        // Each value takes at least 16 bytes, each key 12: a count beyond that is damage.
        if (!U32(count) || count > (m_n - m_pos) / 16) return false;
        node.values.resize(count);
        for (auto& v : node.values) {
            uint32_t size = 0;
            const uint8_t* at = nullptr;
            if (!Name(v.name) || !U32(v.type) || !U32(v.count) || !U32(size) || !Bytes(size, at)) return false;
            v.bytes.assign(at, at + size);
        }
        if (!U32(count) || count > (m_n - m_pos) / 12) return false;
        node.keys.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            node.keys.push_back(std::make_unique<TRegNode>());
            if (!Node(*node.keys.back(), depth + 1)) return false;
        }
        return true;
    }
    bool AtEnd() const { return m_pos == m_n; }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_pos = 0;
};

} // namespace

// ---- TGenericRegistryKey ----

TGenericRegistryKey::TGenericRegistryKey(const TGenericRegistryKey& parent, const CZulString& name, bool create,
                                         int position) {
    if (!parent.m_node || name.IsEmpty()) return;
    m_node = FindKey(parent.m_node, name);
    if (m_node || !create) return;
    auto& keys = parent.m_node->keys;
    auto node = std::make_unique<TRegNode>();
    node->name = name;
    m_node = node.get();
    const size_t at = position < 0 || size_t(position) > keys.size() ? keys.size() : size_t(position);
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
}

CZulString TGenericRegistryKey::GetName() const { return m_node ? m_node->name : CZulString(); }

int TGenericRegistryKey::GetCount() const { return m_node ? static_cast<int>(m_node->keys.size()) : 0; }

TGenericRegistryKey TGenericRegistryKey::GetChild(int index) const {
    if (!m_node || index < 0 || size_t(index) >= m_node->keys.size()) return {};
    return TGenericRegistryKey(m_node->keys[size_t(index)].get());
}

bool TGenericRegistryKey::Contains(const CZulString& name) const { return HasKey(name) || HasValue(name); }
bool TGenericRegistryKey::HasKey(const CZulString& name) const { return FindKey(m_node, name) != nullptr; }
bool TGenericRegistryKey::HasValue(const CZulString& name) const { return FindValue(m_node, name) != nullptr; }

uint32_t TGenericRegistryKey::GetTypeCode(const CZulString& name) const {
    const TRegValueData* v = FindValue(m_node, name);
    return v ? v->type : 0;
}

uint32_t TGenericRegistryKey::GetElementSize(const CZulString& name) const {
    const TRegValueData* v = FindValue(m_node, name);
    return v ? static_cast<uint32_t>(v->bytes.size()) : 0;
}

uint32_t TGenericRegistryKey::GetElementCount(const CZulString& name) const {
    const TRegValueData* v = FindValue(m_node, name);
    return v ? v->count : 0;
}

bool TGenericRegistryKey::SetValue(const CZulString& name, const IRegValue& value) {
    if (!m_node || name.IsEmpty()) return false;
    const TRegValueDesc desc = value.GetDescriptor();
    const uint32_t size = value.GetByteSize();
    const auto* bytes = static_cast<const uint8_t*>(value.GetData());
    if (desc.type == 0 || size == 0 || !bytes) {
        zul_LogW(0, L"%S:%d value \"%s\" has nothing to store", kSource, __LINE__, name.GetString());
        return false;
    }
    TRegValueData* v = FindValue(m_node, name);
    if (!v) {
        m_node->values.push_back({});
        v = &m_node->values.back();
        v->name = name;
    }
    v->type = desc.type;
    v->count = desc.count;
    v->bytes.assign(bytes, bytes + size);
    return true;
}

bool TGenericRegistryKey::GetValue(const CZulString& name, IRegValue& value, unsigned flags, unsigned) const {
    const TRegValueData* v = FindValue(m_node, name);
    if (!v) return false;
    const TRegValueDesc desc{v->type, static_cast<uint32_t>(v->bytes.size()), v->count};
    return value.SetFrom(desc, v->bytes.data(), (flags & ZUL_REG_COPY) != 0) == 0;
}

bool TGenericRegistryKey::CopyFrom(const TGenericRegistryKey& source) {
    if (!m_node || !source.m_node || m_node == source.m_node) return false;
    // A copy of the source first: the source may lie below this key.
    TRegNode copy;
    CopyInto(copy, *source.m_node);
    CopyInto(*m_node, copy);
    return true;
}

// ---- TGenericRegistryFile ----

TGenericRegistryFile::TGenericRegistryFile(const CZulString& path, const CZulString& rootName, int, bool load, unsigned)
    : m_path(path), m_root(std::make_unique<TRegNode>()) {
    m_root->name = rootName;
    if (!load) return;
    if (path.IsEmpty()) {
        m_status = ZUL_REG_E_NO_PATH;
        return;
    }
    std::string bytes;
    if (!zul_util::IsFileExists(path) || !zul_util::ReadFile(path, bytes)) {
        m_status = ZUL_REG_E_NOT_FOUND;
        zul_LogW(1, L"%S:%d key file \"%s\" cannot be read", kSource, __LINE__, path.GetString());
        return;
    }
    auto root = Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), rootName);
    if (!root) {
        m_status = ZUL_REG_E_BAD_FORMAT;
        zul_LogW(0, L"%S:%d key file \"%s\" is damaged or not a \"%s\" file", kSource, __LINE__, path.GetString(),
                 rootName.GetString());
        return;
    }
    m_root = std::move(root);
}

TGenericRegistryFile::~TGenericRegistryFile() = default;

const CZulString& TGenericRegistryFile::GetRootName() const { return m_root->name; }

TGenericRegistryKey TGenericRegistryFile::GetRootKey() {
    return m_status == 0 ? TGenericRegistryKey(m_root.get()) : TGenericRegistryKey();
}

bool TGenericRegistryFile::Save() { return SaveAs(m_path); }

bool TGenericRegistryFile::SaveAs(const CZulString& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (path.IsEmpty() || m_status != 0) return false;
    const std::vector<uint8_t> bytes = Encode(*m_root);
    if (!zul_util::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        zul_LogW(0, L"%S:%d key file \"%s\" cannot be written", kSource, __LINE__, path.GetString());
        return false;
    }
    m_path = path;
    return true;
}

std::vector<uint8_t> TGenericRegistryFile::Encode(const TRegNode& root) {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kVersion);
    PutNode(out, root);
    return out;
}

std::unique_ptr<TRegNode> TGenericRegistryFile::Decode(const uint8_t* bytes, size_t size, const CZulString& rootName) {
    CReader r(bytes, size);
    const uint8_t* magic = nullptr;
    uint32_t version = 0;
    if (!r.Bytes(4, magic) || std::memcmp(magic, kMagic, 4) != 0 || !r.U32(version) || version != kVersion)
        return nullptr;
    auto root = std::make_unique<TRegNode>();
    if (!r.Node(*root, 0) || !r.AtEnd() || !SameName(root->name, rootName)) return nullptr;
    return root;
}

} // namespace zul_settings
