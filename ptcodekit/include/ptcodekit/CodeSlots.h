// The code box's state outside its object: numbered data slots per window handle, and the
// sorted list of code entries behind its drop-down.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "mfcce/mfc_wnd.h"
#include "ptcodekit/CodeItem.h"

namespace Jox {
class CCodeDef;
}

// Slot numbers of a code box (keyed by the combo's handle unless noted).
enum ECodeBoxSlot : int {
    SLOT_INITIALISED = 1,
    SLOT_DROPDOWN_ITEM = 20,
    SLOT_KEYBOARD_ITEM = 40,
    SLOT_MEASURE_WIDTH = 50,
    SLOT_EDIT_PREVPROC = 60,  // on the edit field
    SLOT_EDIT_BOX = 70,       // on the edit field
    SLOT_LIST_PREVPROC = 80,  // on the list
    SLOT_LIST_BOX = 90,       // on the list
    SLOT_EDIT_TYPE_BITMAP = 100, // on the edit field
    SLOT_COMBOINFO = 110,
    SLOT_ENTRY_LIST = 120,
    SLOT_CHAIN = 140,
    SLOT_PENDING_INDEX = 150,
    SLOT_TYPE_AHEAD = 160,
    SLOT_PAINTER = 170,
};

using SlotRelease = void (*)(void* data);

// Keeps a slot's data and releases it when the holder goes.
class CSlotHolder {
public:
    CSlotHolder(void* data, SlotRelease release) : m_data(data), m_release(release) {}
    ~CSlotHolder() { Release(); }
    CSlotHolder(const CSlotHolder&) = delete;
    CSlotHolder& operator=(const CSlotHolder&) = delete;
    void* Data() const { return m_data; }
    // Runs the old routine on different old data, then takes the new pair.
    void Replace(void* data, SlotRelease release) {
        if (data != m_data) Release();
        m_data = data;
        m_release = release;
    }
    // Hands the data out without releasing it.
    void* Detach() {
        void* data = m_data;
        m_data = nullptr;
        m_release = nullptr;
        return data;
    }

private:
    void Release() {
        if (m_release && m_data) m_release(m_data);
        m_data = nullptr;
    }
    void* m_data;
    SlotRelease m_release;
};
using SlotHolderPtr = std::shared_ptr<CSlotHolder>;

namespace WndSlots {
bool Set(HWND hwnd, int slot, void* data, SlotRelease release);
SlotHolderPtr Get(HWND hwnd, int slot);
void* GetData(HWND hwnd, int slot);
void Erase(HWND hwnd, int slot);
void EraseWindow(HWND hwnd);
// Hands the data to the caller and erases the slot without releasing it; null when empty.
void* Take(HWND hwnd, int slot);
bool IsSet(HWND hwnd, int slot);
// Handles that hold slots now.
size_t WindowCount();
} // namespace WndSlots

// A code item kept in a slot (slots 20 and 40).
bool SetItemSlot(HWND hwnd, int slot, const ICodeItemPtr& item);
ICodeItemPtr TakeItemSlot(HWND hwnd, int slot);

struct TCodeEntry {
    bool listed = false;
    CCodeItem item; // name, description, id, type and the values last used with the code
    std::vector<zul_text::CZulString> codeStrings;
    zul_text::CZulString codeStringsDigest;
};

// Code names in the point-name collation of the job database.
struct CodeNameLess {
    bool operator()(const zul_text::CZulString& a, const zul_text::CZulString& b) const;
};
int CompareCodeNames(const zul_text::CZulString& a, const zul_text::CZulString& b);

class CCodeEntryList {
public:
    using EntryCallback = void (*)(const CCodeItem& item, void* data);

    // Null for id 0, a name already present or a failed allocation.
    TCodeEntry* Add(const Jox::CCodeDef* code);
    void Remove(const zul_text::CZulString& name);
    void Clear();
    TCodeEntry* Find(const zul_text::CZulString& name) const;
    int IndexOf(const zul_text::CZulString& name, TCodeEntry** entry = nullptr) const;
    TCodeEntry* At(int position) const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    // The first entry from `start` whose name begins with the text (case ignored).
    int PrefixSearch(const zul_text::CZulString& text, int& start) const;
    void NoteText(const zul_text::CZulString& text);
    void ForEach(EntryCallback callback, void* data) const;

    bool m_textChanged = false;
    zul_text::CZulString m_previousText;
    zul_text::CZulString m_currentText;
    bool m_digestValid = false;
    bool m_digestObtained = false;
    zul_text::CZulString m_libraryDigest;

private:
    std::map<zul_text::CZulString, std::unique_ptr<TCodeEntry>, CodeNameLess> m_entries;
};
