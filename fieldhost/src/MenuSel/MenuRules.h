// What the user may see: the visibility of a menu node, the availability of a command per
// menu group, and the user's command switches of menuSettings.ini.
#pragma once

#include <map>
#include <memory>

#include "baseutil/zul_string.h"

class XmlMenuNode;

// The state the rules look at, gathered once per question from the application's survey
// styles, the open job, the gear connection and the edition.
struct MenuRuleState {
    int menuType = 1; // 1 GNSS menus, 0 total-station menus
    int edition = 3;
    bool jobOpen = false;
    bool baseReceiver = false;
    // GNSS style
    int vezKind = 0;
    int vezSubKind = 0;
    bool vezPostProcessingFlag = false;
    bool vezLumora = false;
    int vezReceiver = 0; // 2 = the simulator
    // total-station style
    int tsKind = 1;
    bool tsLayoutNavigator = false;
    bool tsScanningSupported = false;

    bool VezPostProcessingKind() const { return vezKind == 3 || vezKind == 4 || vezKind == 5; }
    bool VezUsesPostProcessing() const { return vezPostProcessingFlag || VezPostProcessingKind(); }
    bool Gnss() const { return menuType == 1; }
    bool Ts() const { return menuType == 0; }
    bool EditionNot(std::initializer_list<int> editions) const {
        for (int e : editions)
            if (e == edition) return false;
        return true;
    }
};

// The running program's state; tests replace it with SetMenuRuleStateOverride.
MenuRuleState CurrentMenuRuleState();
void SetMenuRuleStateOverride(const MenuRuleState* state);

bool IsMenuCommandAvailable(int group, int command);
bool IsMenuCommandAvailable(const MenuRuleState& s, int group, int command);
bool IsNodeVisible(const XmlMenuNode* node, bool includeDisabled);
bool IsNodeVisible(const MenuRuleState& s, const XmlMenuNode* node, bool includeDisabled);
bool IsCataloguePermitted(int index);
bool SubmenuHasPermittedItem(int index);

class MenuSettings {
public:
    static MenuSettings& Instance();
    static void Release();
    // Defaults, then the user's file; false when the file could not be read.
    bool Load(const zul_text::CZulString& iniPath);
    bool IsPermitted(int group, int command) const;
    // 0 off, 1 on, 2 on and fixed; -1 when the group has no such command.
    int GetValue(int group, int command) const;
    bool ShowIcons() const { return m_showIcons; }

private:
    std::map<int, int> m_maps[8];
    bool m_showIcons = false;
};
