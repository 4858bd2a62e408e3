// The menu tree of one XML menu file: the main menu with its submenus and items, each node
// naming its catalogue entry per platform (0 GNSS, 1 total station).
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "baseutil/zul_string.h"

namespace zul_xml {
class CZulXmlReader;
}

enum MenuNodeState : int {
    MENU_STATE_ENABLED = 0,
    MENU_STATE_DISABLED = 1,
    MENU_STATE_HIDDEN = 2,
    MENU_STATE_ALWAYS_ON = 3
};

class XmlMenuNode {
public:
    virtual ~XmlMenuNode() = default;
    // The node's element and everything under it; false when a write failed.
    virtual bool WriteXml(zul_text::CZulString& out) const = 0;
    virtual XmlMenuNode* FindById(int index) = 0;
    virtual int GetChildCount() const = 0;
    virtual XmlMenuNode* GetChild(int position) const = 0;
    virtual XmlMenuNode* FindParent(const XmlMenuNode* node) = 0;
    virtual bool SwapChildren(XmlMenuNode* a, XmlMenuNode* b) = 0;
    // Takes the node out without destroying it: the caller owns it afterwards.
    virtual bool RemoveChild(XmlMenuNode* node) = 0;
    // Takes ownership; appends when `before` is not a child.
    virtual bool InsertChildBefore(XmlMenuNode* node, XmlMenuNode* before) = 0;
    virtual int GetId(int platform) const = 0;
    virtual int GetAnyId() const = 0;
    virtual bool HasId(int platform) const = 0;
    virtual int GetState() const = 0;
    virtual void SetState(int state) = 0;
    virtual bool HasPlatform(const wchar_t* name) const = 0;
    virtual const zul_text::CZulString& GetName() const = 0;
    virtual const zul_text::CZulString& GetTranslated() const = 0;
    virtual const zul_text::CZulString& GetDisplayName() const = 0;
    virtual void SetTranslated(const zul_text::CZulString& text) = 0;
    virtual bool HasTranslated() const = 0;
    virtual bool CollectParent(const XmlMenuNode* node, std::vector<XmlMenuNode*>& out) = 0;
    virtual void CollectIds(std::set<int>& out) const = 0;
    virtual std::unique_ptr<XmlMenuNode> Clone() const = 0;
    virtual bool IsMenu() const = 0;
};

class XmlMenuItem : public XmlMenuNode {
public:
    XmlMenuItem() = default;
    XmlMenuItem(int gnssId, int tsId, int state, const wchar_t* name);

    bool WriteXml(zul_text::CZulString& out) const override;
    XmlMenuNode* FindById(int index) override;
    int GetChildCount() const override { return 0; }
    XmlMenuNode* GetChild(int position) const override;
    XmlMenuNode* FindParent(const XmlMenuNode*) override { return nullptr; }
    bool SwapChildren(XmlMenuNode*, XmlMenuNode*) override { return false; }
    bool RemoveChild(XmlMenuNode* node) override;
    bool InsertChildBefore(XmlMenuNode* node, XmlMenuNode* before) override;
    int GetId(int platform) const override;
    int GetAnyId() const override;
    bool HasId(int platform) const override;
    int GetState() const override { return m_state; }
    void SetState(int state) override { m_state = state; }
    bool HasPlatform(const wchar_t* name) const override;
    const zul_text::CZulString& GetName() const override { return m_name; }
    const zul_text::CZulString& GetTranslated() const override { return m_translated; }
    const zul_text::CZulString& GetDisplayName() const override {
        return m_translated.IsEmpty() ? m_name : m_translated;
    }
    void SetTranslated(const zul_text::CZulString& text) override { m_translated = text; }
    bool HasTranslated() const override { return !m_translated.IsEmpty(); }
    bool CollectParent(const XmlMenuNode*, std::vector<XmlMenuNode*>&) override { return false; }
    void CollectIds(std::set<int>& out) const override;
    std::unique_ptr<XmlMenuNode> Clone() const override;
    bool IsMenu() const override { return false; }

    void AddPlatform(const zul_text::CZulString& name) { m_platforms.push_back(name); }
    const std::vector<zul_text::CZulString>& GetPlatforms() const { return m_platforms; }
    // Reads the attributes of the node's start tag; false when it names no catalogue entry.
    bool ReadAttributes(zul_xml::CZulXmlReader& reader, const zul_text::CZulString& attributes);

protected:
    // The start tag's attributes, as written.
    zul_text::CZulString AttributeText() const;

    int m_ids[2] = {-1, -1};
    int m_state = MENU_STATE_ENABLED;
    zul_text::CZulString m_name;
    zul_text::CZulString m_translated;
    std::vector<zul_text::CZulString> m_platforms;
};

class XmlMenu : public XmlMenuItem {
public:
    XmlMenu() = default;
    XmlMenu(int gnssId, int tsId, int state, const wchar_t* name) : XmlMenuItem(gnssId, tsId, state, name) {}

    bool WriteXml(zul_text::CZulString& out) const override;
    XmlMenuNode* FindById(int index) override;
    int GetChildCount() const override { return static_cast<int>(m_children.size()); }
    XmlMenuNode* GetChild(int position) const override;
    XmlMenuNode* FindParent(const XmlMenuNode* node) override;
    bool SwapChildren(XmlMenuNode* a, XmlMenuNode* b) override;
    bool RemoveChild(XmlMenuNode* node) override;
    bool InsertChildBefore(XmlMenuNode* node, XmlMenuNode* before) override;
    bool HasPlatform(const wchar_t*) const override { return true; }
    bool CollectParent(const XmlMenuNode* node, std::vector<XmlMenuNode*>& out) override;
    void CollectIds(std::set<int>& out) const override;
    std::unique_ptr<XmlMenuNode> Clone() const override;
    bool IsMenu() const override { return true; }

    void Append(std::unique_ptr<XmlMenuNode> node) { m_children.push_back(std::move(node)); }
    void ClearChildren() { m_children.clear(); }
    // Takes the attributes and children of `other` (the root keeps its identity).
    void TakeFrom(XmlMenu& other);
    // Reads children up to the closing tag; false when a node was rejected.
    bool ReadChildren(zul_xml::CZulXmlReader& reader);

private:
    int IndexOf(const XmlMenuNode* node) const;
    std::vector<std::unique_ptr<XmlMenuNode>> m_children;
};

class XmlMenuFile {
public:
    // False (and the menu as it was) when the file cannot be read or holds no main menu.
    bool Load(const zul_text::CZulString& path);
    // Without a path the user's menu file; the remembered path and the flag change only then.
    bool Save(const zul_text::CZulString* path = nullptr);
    // True when nothing had to be saved or the save succeeded; a failed save keeps the flag.
    bool SaveIfModified();
    bool SaveAs(const zul_text::CZulString& path);

    XmlMenu& GetRoot() { return m_root; }
    int GetVersion() const { return m_version; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true) { m_modified = modified; }
    const zul_text::CZulString& GetPath() const { return m_path; }

private:
    bool WriteTo(const zul_text::CZulString& path) const;

    zul_text::CZulString m_path;
    int m_version = 1;
    bool m_modified = false;
    XmlMenu m_root;
};

// The platform of the running menu type: 0 GNSS, 1 total station, 2 (none) otherwise.
int GetMenuPlatform();
XmlMenu* FindMenu(XmlMenuFile& file, int index);
bool SwapNodes(XmlMenuFile& file, XmlMenuNode* a, XmlMenuNode* b);
bool MoveNode(XmlMenuFile& file, XmlMenuNode* node, XmlMenuNode* before);
zul_text::CZulString GetUserMenuPath();
zul_text::CZulString GetDefaultMenuPath();
// The user's menu file when there is one, else the edition's default.
bool LoadUserOrDefaultMenu(XmlMenuFile& file);
// The edition's default menu into the document; the user's file stays until it is deleted.
bool LoadDefaultMenu(XmlMenuFile& file);
// Removes the user's menu file; true when none is left.
bool DeleteUserMenu();
