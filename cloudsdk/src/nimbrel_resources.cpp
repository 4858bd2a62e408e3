#include <algorithm>

#include "cloudsdk/veltra_sdk.h"

namespace vxsdk {

using zul_text::CZulString;
using namespace api;

EResourceType resourceTypeOf(const CZulString& text) {
    if (text.IsEmpty()) return Unknown;
    switch (text[0]) {
    case L'C': return Company;
    case L'P': return Project;
    case L'U': return User;
    case L'F': return text.GetLength() == 4 ? File : Folder;
    default: return Unknown;
    }
}

uint8_t rightsOf(const std::vector<CZulString>& grants) {
    uint8_t rights = 0;
    for (const CZulString& g : grants) {
        if (g.IsEmpty()) continue;
        if (g[0] == L'R') rights |= 1;
        else if (g[0] == L'W') rights |= 2;
        else if (g[0] == L'D') rights |= 4;
    }
    return rights;
}

// A resource of the tree with its children; nodes never move, so the indexes may point at them.
struct CNimbrelImportExport::Node {
    NimbrelResource data; // children kept in `children` below
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

template <class Record>
void fill(NimbrelResource& r, const Record& j, uint64_t parentId, EResourceType parentType) {
    r.id = idOf(j.id);
    r.type = resourceTypeOf(j.resourceType.value_or(CZulString()));
    r.empty = false;
    r.name = j.name.value_or(CZulString());
    if (r.type == File && j.extension && !j.extension->IsEmpty()) r.name += L"." + *j.extension;
    r.path = j.resourcePath.value_or(CZulString());
    r.ownerId = idOf(j.userIdOwner);
    r.creationTime = j.creationTime.value_or(0);
    r.modificationTime = j.modificationTime.value_or(0);
    r.dimension = j.dimension ? static_cast<int32_t>(*j.dimension) : 0;
    r.parentId = parentId;
    r.parentType = parentType;
    r.rights = rightsOf(j.grants);
    r.children.clear();
}

NimbrelResource copyOut(const auto& node, bool withChildren) {
    NimbrelResource r = node.data;
    if (withChildren)
        for (const auto& child : node.children) r.children.push_back(copyOut(*child, true));
    return r;
}

bool lessByName(const CZulString& a, const CZulString& b) {
    // UTF-16 code units one by one: the stored names are compared as the device did.
    const std::u16string ua = zul_text::ToUtf16(a), ub = zul_text::ToUtf16(b);
    return ua < ub;
}

void sortTree(NimbrelResource& r) {
    std::stable_sort(r.children.begin(), r.children.end(), [](const NimbrelResource& a, const NimbrelResource& b) {
        if (a.type != b.type) return a.type < b.type;
        return lessByName(a.name, b.name);
    });
    for (NimbrelResource& child : r.children) {
        if (child.type == File || child.type == Unknown) break;
        sortTree(child);
    }
}

} // namespace

CNimbrelImportExport::CNimbrelImportExport(CVeltraSDK* root) : m_root(root), m_rootNode(std::make_unique<Node>()) {
    const std::pair<const wchar_t*, int32_t> events[] = {
        {L"resourceCreated", 0}, {L"resourceUpdated", 2}, {L"resourceDeleted", 1}};
    for (const auto& [name, change] : events)
        root->registerHandler(name, [this, change = change](const json::Value& data) {
            return onResourceEvent(change, data) ? 1 : 0;
        });
}

CNimbrelImportExport::~CNimbrelImportExport() = default;

NimbrelResource CNimbrelImportExport::getContainer(uint64_t id) {
    std::lock_guard lock(m_treeLock);
    auto it = m_containers.find(id);
    return it == m_containers.end() ? NimbrelResource() : copyOut(*it->second, true);
}

NimbrelResource CNimbrelImportExport::getProjectTree(uint64_t projectId) {
    NimbrelResource tree;
    {
        std::lock_guard lock(m_treeLock);
        tree = copyOut(*m_rootNode, true);
    }
    std::erase_if(tree.children, [&](const NimbrelResource& r) { return r.type == Project && r.id != projectId; });
    sortTree(tree);
    return tree;
}

NimbrelResource CNimbrelImportExport::getFile(uint64_t id) {
    std::lock_guard lock(m_treeLock);
    auto it = m_files.find(id);
    return it == m_files.end() ? NimbrelResource() : copyOut(*it->second, false);
}

NimbrelResource CNimbrelImportExport::getTree() {
    std::lock_guard lock(m_treeLock);
    return copyOut(*m_rootNode, true);
}

uint64_t CNimbrelImportExport::getCompanyId() { return m_companyId.load(); }

void CNimbrelImportExport::index(Node* node) {
    const NimbrelResource& r = node->data;
    if (r.type == Company || r.type == Project || r.type == User) m_containers[r.id] = node;
    else if (r.type == Folder) m_folders[r.id] = node;
    else if (r.type == File) m_files[r.id] = node;
    if (r.type != File) m_paths[r.path.str()] = node;
    if (r.type == Company) m_companyId.store(r.id);
    for (auto& child : node->children) index(child.get());
}

void CNimbrelImportExport::unindex(Node* node) {
    const NimbrelResource& r = node->data;
    if (r.type == Company || r.type == Project || r.type == User) m_containers.erase(r.id);
    else if (r.type == Folder) m_folders.erase(r.id);
    else if (r.type == File) m_files.erase(r.id);
    if (r.type != File) m_paths.erase(r.path.str());
    for (auto& child : node->children) unindex(child.get());
}

bool CNimbrelImportExport::loadResources() {
    JsonRequest request("/restws/resource/selectRecursive/en/%d", m_root->getUserInfo().companyId);
    std::vector<ResourceJson> list;
    if (!getJson(request, *m_root, 60) || !json::fromJson(list, request.document)) return false;
    auto company = std::find_if(list.begin(), list.end(), [](const ResourceJson& r) {
        return resourceTypeOf(r.resourceType.value_or(CZulString())) == Company;
    });
    if (company == list.end()) return false;
    std::lock_guard lock(m_treeLock);
    auto build = [](auto& self, Node& node, const ResourceJson& j, uint64_t parentId, EResourceType parentType) -> void {
        fill(node.data, j, parentId, parentType);
        for (const ResourceJson& c : j.childResorce) {
            node.children.push_back(std::make_unique<Node>());
            self(self, *node.children.back(), c, node.data.id, node.data.type);
        }
    };
    build(build, *m_rootNode, *company, 0, Unknown);
    index(m_rootNode.get());
    return true;
}

void CNimbrelImportExport::resetResources() {
    std::lock_guard lock(m_treeLock);
    m_containers.clear();
    m_folders.clear();
    m_files.clear();
    m_paths.clear();
    m_waiting.clear();
    m_rootNode = std::make_unique<Node>();
}

CNimbrelImportExport::Node* CNimbrelImportExport::addChild(Node* parent, const ResourceChangeJson& element) {
    parent->children.push_back(std::make_unique<Node>());
    Node* node = parent->children.back().get();
    fill(node->data, element, parent->data.id, parent->data.type);
    index(node);
    return node;
}

NimbrelResource CNimbrelImportExport::apply(int32_t change, const ResourceChangeJson& element) {
    auto parentIt = m_paths.find(element.path.value_or(CZulString()).str());
    if (parentIt == m_paths.end()) {
        if (change == 0) m_waiting.push_back(element);
        return NimbrelResource();
    }
    Node* parent = parentIt->second;
    if (change == 0) {
        const NimbrelResource created = copyOut(*addChild(parent, element), false);
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            auto found = m_paths.find(it->path.value_or(CZulString()).str());
            if (found == m_paths.end()) {
                ++it;
                continue;
            }
            addChild(found->second, *it);
            it = m_waiting.erase(it);
        }
        return created;
    }
    const uint64_t id = idOf(element.id);
    const EResourceType type = resourceTypeOf(element.resourceType.value_or(CZulString()));
    auto child = std::find_if(parent->children.begin(), parent->children.end(), [&](const std::unique_ptr<Node>& n) {
        return n->data.id == id && n->data.type == type;
    });
    if (child == parent->children.end()) return NimbrelResource();
    if (change == 1) {
        unindex(child->get());
        const NimbrelResource removed = copyOut(**child, false);
        parent->children.erase(child);
        return removed;
    }
    fill((*child)->data, element, 0, Unknown);
    return copyOut(**child, false);
}

bool CNimbrelImportExport::onResourceEvent(int32_t change, const json::Value& data) {
    std::vector<ResourceChangeJson> elements;
    if (!json::fromJson(elements, data)) return false;
    for (const ResourceChangeJson& element : elements) {
        NimbrelResource result;
        {
            std::lock_guard lock(m_treeLock);
            result = apply(change, element);
        }
        if (!result.empty)
            m_root->resourceChanges.notify(
                NimbrelResourceChange{change, result.type, result.id, result.parentType, result.parentId, result.rights});
    }
    return true;
}

bool CNimbrelImportExport::downloadFile(uint64_t id, const CZulString& localPath, bool overwrite) const {
    ProgressHandler handler(1, localPath, &m_root->fileTransfers, m_root->currentCommandId());
    JsonRequest request("/restws/resource/downloadFile/?id=%d", id);
    const RestResponse r = m_root->download(request.path, localPath, overwrite, &handler, nullptr);
    const bool ok = r.curlCode == 0 && (r.httpCode == 200 || r.httpCode == 201);
    ok ? handler.done() : handler.failed();
    return ok;
}

int CNimbrelImportExport::downloadFileAsync(uint64_t id, const CZulString& localPath, bool overwrite, void* context) {
    using Caller = details::AsyncCaller<const INimbrelResources, uint64_t, const CZulString&, bool>;
    return static_cast<int>(
        m_root->enqueue(std::make_unique<Caller>(this, &INimbrelResources::downloadFile, id, localPath, overwrite),
                        reinterpret_cast<uintptr_t>(context), false));
}

bool CNimbrelImportExport::uploadFile(const CZulString& localPath, const std::set<uint64_t>& containers) const {
    if (containers.empty()) return false;
    std::vector<CZulString> paths;
    {
        std::lock_guard lock(m_treeLock);
        for (uint64_t id : containers) {
            auto it = m_containers.find(id);
            paths.push_back(it == m_containers.end() ? CZulString() : it->second->data.path);
        }
    }
    ProgressHandler handler(2, localPath, &m_root->fileTransfers, m_root->currentCommandId());
    const RestResponse r = m_root->uploadResources("/restws/resource/upload/", localPath, paths, &handler);
    const bool ok = r.curlCode == 0 && (r.httpCode == 200 || r.httpCode == 201);
    ok ? handler.done() : handler.failed();
    return ok;
}

int CNimbrelImportExport::uploadFileAsync(const CZulString& localPath, const std::set<uint64_t>& containers,
                                          void* context) {
    using Caller = details::AsyncCaller<const INimbrelResources, const CZulString&, const std::set<uint64_t>&>;
    return static_cast<int>(
        m_root->enqueue(std::make_unique<Caller>(this, &INimbrelResources::uploadFile, localPath, containers),
                        reinterpret_cast<uintptr_t>(context), false));
}

bool CNimbrelImportExport::removeFile(uint64_t id, const char* path) const {
    NimbrelResource file;
    {
        std::lock_guard lock(m_treeLock);
        auto it = m_files.find(id);
        if (it != m_files.end()) file = copyOut(*it->second, false);
    }
    if (file.empty) {
        ErrorReplyJson notFound;
        notFound.message = CZulString(L"File not found.");
        notFound.code = 404.0;
        m_root->recordError(3, notFound);
        return false;
    }
    JsonRequest request(path);
    json::Value& body = request.resetBody();
    json::Document& doc = request.document;
    json::addMember(L"id", json::Real(static_cast<double>(file.id)), body, doc);
    json::addMember(L"name", json::Text(file.name), body, doc);
    json::addMember(L"resourceType", json::Text(CZulString(L"File")), body, doc);
    json::addMember(L"dimension", json::Real(file.dimension), body, doc);
    json::addMember(L"resourcePath", json::Text(file.path), body, doc);
    json::addMember(L"userIdOwner", json::Real(static_cast<double>(file.ownerId)), body, doc);
    json::addMember(L"creationTime", json::UInt64(file.creationTime), body, doc);
    json::addMember(L"modificationTime", json::UInt64(file.modificationTime), body, doc);
    return postJson(request, *m_root, 60);
}

bool CNimbrelImportExport::recycleFile(uint64_t id) const { return removeFile(id, "/restws/resource/recycleFile"); }
bool CNimbrelImportExport::deleteFile(uint64_t id) const { return removeFile(id, "/restws/resource/deleteFile"); }

int CNimbrelImportExport::recycleFileAsync(uint64_t id, void* context) {
    using Caller = details::AsyncCaller<const INimbrelResources, uint64_t>;
    return static_cast<int>(m_root->enqueue(std::make_unique<Caller>(this, &INimbrelResources::recycleFile, id),
                                            reinterpret_cast<uintptr_t>(context), false));
}

int CNimbrelImportExport::deleteFileAsync(uint64_t id, void* context) {
    using Caller = details::AsyncCaller<const INimbrelResources, uint64_t>;
    return static_cast<int>(m_root->enqueue(std::make_unique<Caller>(this, &INimbrelResources::deleteFile, id),
                                            reinterpret_cast<uintptr_t>(context), false));
}

} // namespace vxsdk
