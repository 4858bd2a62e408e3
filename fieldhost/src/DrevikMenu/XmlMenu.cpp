#include "DrevikMenu/XmlMenu.h"

#include <algorithm>

#include "DrevikMenu/MenuCatalogue.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_format.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "baseutil/zul_xml.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_folders.h"

using zul_text::CZulString;

namespace {

constexpr const char* kSource = ".\\XmlMenu";
const wchar_t* const kStateWords[] = {L"enabled", L"disabled", L"hidden", L"always_on"};

bool IsSelfClosing(const CZulString& attributes) {
    return !attributes.IsEmpty() && attributes[attributes.GetLength() - 1] == L'/';
}

} // namespace

// ---- items ----

XmlMenuItem::XmlMenuItem(int gnssId, int tsId, int state, const wchar_t* name)
    : m_ids{gnssId, tsId}, m_state(state), m_name(name ? name : L"") {}

XmlMenuNode* XmlMenuItem::FindById(int index) { return m_ids[0] == index ? this : nullptr; }

XmlMenuNode* XmlMenuItem::GetChild(int) const {
    zul_AssertFailed(kSource, __LINE__, L"an item has no children");
    return nullptr;
}

bool XmlMenuItem::RemoveChild(XmlMenuNode*) {
    zul_AssertFailed(kSource, __LINE__, L"an item has no children");
    return false;
}

bool XmlMenuItem::InsertChildBefore(XmlMenuNode* node, XmlMenuNode*) {
    zul_AssertFailed(kSource, __LINE__, L"an item has no children");
    delete node;
    return false;
}

int XmlMenuItem::GetId(int platform) const {
    if (platform < 0 || platform > 1) {
        zul_AssertFailed(kSource, __LINE__, L"no such platform");
        return -1;
    }
    if (m_ids[platform] < 0) zul_AssertFailed(kSource, __LINE__, L"node without an id for the platform");
    return m_ids[platform];
}

int XmlMenuItem::GetAnyId() const {
    if (m_ids[0] >= 0) return m_ids[0];
    if (m_ids[1] >= 0) return m_ids[1];
    zul_AssertFailed(kSource, __LINE__, L"node without ids");
    return -1;
}

bool XmlMenuItem::HasId(int platform) const {
    if (platform < 0 || platform > 1) {
        zul_AssertFailed(kSource, __LINE__, L"no such platform");
        return false;
    }
    return m_ids[platform] >= 0;
}

bool XmlMenuItem::HasPlatform(const wchar_t* name) const {
    return std::any_of(m_platforms.begin(), m_platforms.end(), [name](const CZulString& p) { return p == name; });
}

void XmlMenuItem::CollectIds(std::set<int>& out) const {
    for (int id : m_ids)
        if (id != -1) out.insert(id);
}

std::unique_ptr<XmlMenuNode> XmlMenuItem::Clone() const { return std::make_unique<XmlMenuItem>(*this); }

bool XmlMenuItem::ReadAttributes(zul_xml::CZulXmlReader& reader, const CZulString& attributes) {
    CZulString name = reader.GetAttribute(attributes, L"name");
    if (name.IsEmpty()) zul_AssertFailed(kSource, __LINE__, L"menu node without a name");
    m_name = zul_text::Translate(name);
    m_translated = reader.GetAttribute(attributes, L"translated");
    bool anyId = false;
    CZulString value;
    // id sets both platforms; id_vez and id_ts, read after it, override it.
    if (reader.GetAttribute(value, attributes, L"id") && !value.IsEmpty()) {
        m_ids[0] = m_ids[1] = FindCatalogueIndex(value);
        anyId = true;
    }
    if (reader.GetAttribute(value, attributes, L"id_vez") && !value.IsEmpty()) {
        m_ids[0] = FindCatalogueIndex(value);
        anyId = true;
    }
    if (reader.GetAttribute(value, attributes, L"id_ts") && !value.IsEmpty()) {
        m_ids[1] = FindCatalogueIndex(value);
        anyId = true;
    }
    const CZulString state = reader.GetAttribute(attributes, L"state");
    m_state = MENU_STATE_ENABLED;
    bool known = false;
    for (int s = 0; s < 4; ++s)
        if (state == kStateWords[s]) {
            m_state = s;
            known = true;
        }
    if (!known) zul_AssertFailed(kSource, __LINE__, L"unknown menu node state");
    return anyId;
}

CZulString XmlMenuItem::AttributeText() const {
    CZulString s = zul_xml::FormatAttribute(L"name", m_name.c_str(), 1);
    if (!m_translated.IsEmpty()) s += zul_xml::FormatAttribute(L"translated", m_translated.c_str(), 1);
    if (m_ids[0] >= 0 && m_ids[0] == m_ids[1]) {
        s += zul_xml::FormatAttribute(L"id", GetCatalogueKey(m_ids[0]).c_str());
    } else {
        if (m_ids[0] >= 0) s += zul_xml::FormatAttribute(L"id_vez", GetCatalogueKey(m_ids[0]).c_str());
        if (m_ids[1] >= 0) s += zul_xml::FormatAttribute(L"id_ts", GetCatalogueKey(m_ids[1]).c_str());
    }
    const int state = m_state >= 0 && m_state <= 3 ? m_state : MENU_STATE_ENABLED;
    s += zul_xml::FormatAttribute(L"state", kStateWords[state]);
    return s;
}

bool XmlMenuItem::WriteXml(CZulString& out) const {
    out += L"<menu_item";
    out += AttributeText();
    out += L">\r\n<platforms>\r\n";
    for (const CZulString& p : m_platforms) {
        out += L"<platform";
        out += zul_xml::FormatAttribute(L"id", p.c_str(), 1);
        out += L"/>\r\n";
    }
    out += L"</platforms>\r\n</menu_item>\r\n";
    return true;
}

// ---- menus ----

int XmlMenu::IndexOf(const XmlMenuNode* node) const {
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == node) return static_cast<int>(i);
    return -1;
}

XmlMenuNode* XmlMenu::FindById(int index) {
    if (m_ids[0] == index) return this;
    for (auto& c : m_children)
        if (XmlMenuNode* hit = c->FindById(index)) return hit;
    return nullptr;
}

XmlMenuNode* XmlMenu::GetChild(int position) const {
    if (position < 0 || position >= GetChildCount()) {
        zul_AssertFailed(kSource, __LINE__, L"child position out of range");
        return nullptr;
    }
    return m_children[static_cast<size_t>(position)].get();
}

XmlMenuNode* XmlMenu::FindParent(const XmlMenuNode* node) {
    if (IndexOf(node) >= 0) return this;
    for (auto& c : m_children)
        if (XmlMenuNode* hit = c->FindParent(node)) return hit;
    return nullptr;
}

bool XmlMenu::SwapChildren(XmlMenuNode* a, XmlMenuNode* b) {
    const int i = IndexOf(a), j = IndexOf(b);
    if (i < 0 || j < 0) return false;
    std::swap(m_children[static_cast<size_t>(i)], m_children[static_cast<size_t>(j)]);
    return true;
}

bool XmlMenu::RemoveChild(XmlMenuNode* node) {
    const int i = IndexOf(node);
    if (i < 0) {
        zul_AssertFailed(kSource, __LINE__, L"not a child of this menu");
        return false;
    }
    (void)m_children[static_cast<size_t>(i)].release();
    m_children.erase(m_children.begin() + i);
    return true;
}

bool XmlMenu::InsertChildBefore(XmlMenuNode* node, XmlMenuNode* before) {
    if (!node) {
        zul_AssertFailed(kSource, __LINE__, L"no node to insert");
        return false;
    }
    const int i = before ? IndexOf(before) : -1;
    if (i >= 0) m_children.insert(m_children.begin() + i, std::unique_ptr<XmlMenuNode>(node));
    else m_children.emplace_back(node);
    return true;
}

bool XmlMenu::CollectParent(const XmlMenuNode* node, std::vector<XmlMenuNode*>& out) {
    if (IndexOf(node) >= 0) {
        out.push_back(this);
        return true;
    }
    for (auto& c : m_children)
        if (c->CollectParent(node, out)) return true;
    return false;
}

void XmlMenu::CollectIds(std::set<int>& out) const {
    for (auto& c : m_children) c->CollectIds(out);
}

std::unique_ptr<XmlMenuNode> XmlMenu::Clone() const {
    zul_AssertFailed(kSource, __LINE__, L"menus are not cloned");
    return std::make_unique<XmlMenu>();
}

void XmlMenu::TakeFrom(XmlMenu& other) {
    m_ids[0] = other.m_ids[0];
    m_ids[1] = other.m_ids[1];
    m_state = other.m_state;
    m_name = other.m_name;
    m_translated = other.m_translated;
    m_platforms = other.m_platforms;
    m_children = std::move(other.m_children);
    other.m_children.clear();
}

bool XmlMenu::ReadChildren(zul_xml::CZulXmlReader& reader) {
    bool ok = true;
    CZulString name, attributes, text;
    while (reader.ReadNextElement(name, attributes, text)) {
        if (name == L"/menu") break;
        const bool menu = name == L"menu", item = name == L"menu_item";
        if (!menu && !item) continue;
        std::unique_ptr<XmlMenuItem> node;
        if (menu) node = std::make_unique<XmlMenu>();
        else node = std::make_unique<XmlMenuItem>();
        const bool accepted = node->ReadAttributes(reader, attributes);
        if (!IsSelfClosing(attributes)) {
            if (menu) {
                if (!static_cast<XmlMenu*>(node.get())->ReadChildren(reader)) ok = false;
            } else {
                CZulString n, a, t;
                while (reader.ReadNextElement(n, a, t)) {
                    if (n == L"/platforms" || n == L"/menu_item") break;
                    if (n == L"platform") node->AddPlatform(reader.GetAttribute(a, L"id"));
                }
                // The item's own closing tag follows its platforms.
                if (n == L"/platforms")
                    while (reader.ReadNextElement(n, a, t) && n != L"/menu_item") {}
            }
        }
        if (accepted) {
            Append(std::move(node));
        } else {
            zul_AssertFailed(kSource, __LINE__, L"menu node without an id dropped");
            ok = false;
        }
    }
    return ok;
}

bool XmlMenu::WriteXml(CZulString& out) const {
    out += L"<menu";
    out += AttributeText();
    out += L">\r\n";
    bool ok = true;
    for (auto& c : m_children) ok = c->WriteXml(out) && ok;
    out += L"</menu>\r\n";
    return ok;
}

// ---- the file ----

bool XmlMenuFile::Load(const CZulString& path) {
    std::unique_ptr<zul_xml::CZulXmlReader> reader;
    if (zul_xml::LoadXmlFile(path, reader) != zul_xml::XML_OK) {
        zul_LogW(2, L"menu file %s cannot be read; the menu stays as it was", path.c_str());
        return false;
    }
    // Read into a fresh tree first: a file without a usable main menu leaves the menu
    // that the windows show untouched.
    XmlMenu parsed;
    int version = m_version;
    bool foundMain = false;
    CZulString name, attributes, text;
    while (reader->ReadNextElement(name, attributes, text)) {
        if (name == L"/root") break;
        if (name == L"menu") {
            if (foundMain || reader->GetAttribute(attributes, L"id") != L"menu_main") continue;
            foundMain = true;
            parsed.ReadAttributes(*reader, attributes);
            if (!IsSelfClosing(attributes)) parsed.ReadChildren(*reader);
        } else if (name == L"menu_version" && !IsSelfClosing(attributes)) {
            CZulString n, a, t;
            if (reader->ReadNextElement(n, a, t)) {
                const int v = static_cast<int>(wcstol(t.c_str(), nullptr, 10));
                if (v > 0) version = v;
            }
        }
    }
    if (!foundMain || parsed.GetChildCount() == 0) {
        zul_LogW(2, L"menu file %s holds no main menu; the menu stays as it was", path.c_str());
        return false;
    }
    m_root.TakeFrom(parsed);
    m_version = version;
    m_path = path;
    m_modified = false;
    return true;
}

bool XmlMenuFile::WriteTo(const CZulString& path) const {
    CZulString text = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n<menu_version>";
    text += zul_text::FormatString(L"%d", m_version);
    text += L"</menu_version>\r\n";
    const bool ok = m_root.WriteXml(text);
    text += L"</root>\r\n";
    if (!ok) return false;
    const zul_text::CZulStringA bytes = zul_text::ToUtf8(text);
    // The whole file goes to a temporary file first: a failed write leaves the old menu.
    if (!zul_util::WriteFileAtomic(path, bytes.c_str(), static_cast<size_t>(bytes.GetLength()))) {
        zul_LogW(1, L"menu file %s cannot be written", path.c_str());
        return false;
    }
    return true;
}

bool XmlMenuFile::Save(const CZulString* path) {
    const CZulString target = path ? *path : GetUserMenuPath();
    const bool ok = WriteTo(target);
    if (!path && ok) {
        m_path = target;
        m_modified = false;
    }
    return ok;
}

bool XmlMenuFile::SaveIfModified() {
    if (!m_modified) return true;
    // Save clears the flag only when the file was written.
    return Save();
}

bool XmlMenuFile::SaveAs(const CZulString& path) { return WriteTo(path); }

// ---- helpers ----

int GetMenuPlatform() {
    switch (GetMenuType()) {
    case 1: return 0;
    case 0: return 1;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown menu type"); return 2;
    }
}

XmlMenu* FindMenu(XmlMenuFile& file, int index) {
    XmlMenuNode* n = file.GetRoot().FindById(index);
    if (!n || !n->IsMenu()) {
        zul_AssertFailed(kSource, __LINE__, L"no menu for the key");
        return nullptr;
    }
    return static_cast<XmlMenu*>(n);
}

bool SwapNodes(XmlMenuFile& file, XmlMenuNode* a, XmlMenuNode* b) {
    if (!a || !b || a == b) {
        zul_AssertFailed(kSource, __LINE__, L"two different nodes are needed");
        return false;
    }
    XmlMenuNode* pa = file.GetRoot().FindParent(a);
    XmlMenuNode* pb = file.GetRoot().FindParent(b);
    if (!pa || pa != pb || !pa->SwapChildren(a, b)) return false;
    file.SetModified();
    return true;
}

bool MoveNode(XmlMenuFile& file, XmlMenuNode* node, XmlMenuNode* before) {
    if (!node || !before) {
        zul_AssertFailed(kSource, __LINE__, L"two nodes are needed");
        return false;
    }
    if (node == before) return false;
    XmlMenuNode* p = file.GetRoot().FindParent(node);
    XmlMenuNode* q = file.GetRoot().FindParent(before);
    if (!p || !q || p == q || node == q || before == p) return false;
    // Never into its own subtree.
    for (XmlMenuNode* up = q; up; up = file.GetRoot().FindParent(up))
        if (up == node) return false;
    if (!p->RemoveChild(node)) return false;
    q->InsertChildBefore(node, before);
    file.SetModified();
    return true;
}

CZulString GetUserMenuPath() {
    CZulString folder;
    GetFieldSettingsFolder(folder);
    return folder + L"/Menu.xml";
}

CZulString GetDefaultMenuPath() {
    CZulString folder;
    GetInstallDataFolder(folder);
    switch (GetProductEdition()) {
    case 1: return folder + L"/DefMenuSite.xml";
    case 2: return folder + L"/DefMenuLayout.xml";
    case 3: return folder + L"/DefMenuVLX.xml";
    case 5: return folder + L"/DefMenuVLX_Ag.xml";
    default: return folder + L"/DefMenu.xml";
    }
}

bool LoadUserOrDefaultMenu(XmlMenuFile& file) {
    const CZulString user = GetUserMenuPath();
    if (zul_util::FileExists(user) && file.Load(user)) return true;
    return file.Load(GetDefaultMenuPath());
}

bool LoadDefaultMenu(XmlMenuFile& file) { return file.Load(GetDefaultMenuPath()); }

bool DeleteUserMenu() {
    const CZulString user = GetUserMenuPath();
    return !zul_util::FileExists(user) || zul_util::DeleteFile(user);
}
