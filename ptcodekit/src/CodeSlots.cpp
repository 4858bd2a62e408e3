// Window slots of the code boxes and their code entry lists.
#include "ptcodekit/CodeSlots.h"

#include <cwctype>
#include <new>
#include <unordered_map>

#include "baseutil/zul_trace.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "sqlcore/collation.h"

namespace {
const char kSource[] = "CodeComboBox";

using SlotMap = std::map<int, SlotHolderPtr>;

// User-interface thread only: no lock.
struct Registry {
    std::unordered_map<HWND, SlotMap> windows;
    ~Registry() {
        // Every box must have let go of its slots by the time the library unloads.
        if (!windows.empty()) zul_AssertFailed(kSource, __LINE__, L"window slots left at unload");
        windows.clear();
    }
};
Registry& Slots() {
    static Registry registry;
    return registry;
}

void ReleaseItem(void* data) { delete static_cast<ICodeItemPtr*>(data); }
} // namespace

namespace WndSlots {
bool Set(HWND hwnd, int slot, void* data, SlotRelease release) {
    if (!data) {
        Erase(hwnd, slot);
        return true;
    }
    try {
        SlotMap& slots = Slots().windows[hwnd];
        auto it = slots.find(slot);
        if (it != slots.end()) {
            it->second->Replace(data, release);
            return true;
        }
        slots.emplace(slot, std::make_shared<CSlotHolder>(data, release));
        return true;
    } catch (const std::bad_alloc&) {
        zul_AssertFailed(kSource, __LINE__, L"slot not stored");
        return false;
    }
}

SlotHolderPtr Get(HWND hwnd, int slot) {
    auto w = Slots().windows.find(hwnd);
    if (w == Slots().windows.end()) return {};
    auto it = w->second.find(slot);
    return it == w->second.end() ? SlotHolderPtr() : it->second;
}

void* GetData(HWND hwnd, int slot) {
    SlotHolderPtr holder = Get(hwnd, slot);
    return holder ? holder->Data() : nullptr;
}

bool IsSet(HWND hwnd, int slot) { return static_cast<bool>(Get(hwnd, slot)); }

void Erase(HWND hwnd, int slot) {
    auto w = Slots().windows.find(hwnd);
    if (w == Slots().windows.end()) return;
    SlotHolderPtr keep; // released after the map is consistent again
    auto it = w->second.find(slot);
    if (it != w->second.end()) {
        keep = std::move(it->second);
        w->second.erase(it);
    }
    if (w->second.empty()) Slots().windows.erase(w);
}

void EraseWindow(HWND hwnd) {
    auto w = Slots().windows.find(hwnd);
    if (w == Slots().windows.end()) return;
    SlotMap gone = std::move(w->second);
    Slots().windows.erase(w);
}

void* Take(HWND hwnd, int slot) {
    SlotHolderPtr holder = Get(hwnd, slot);
    if (!holder) return nullptr;
    void* data = holder->Detach();
    Erase(hwnd, slot);
    return data;
}

size_t WindowCount() { return Slots().windows.size(); }
} // namespace WndSlots

bool SetItemSlot(HWND hwnd, int slot, const ICodeItemPtr& item) {
    auto* held = new (std::nothrow) ICodeItemPtr(item);
    if (!held) {
        zul_AssertFailed(kSource, __LINE__, L"item not stored");
        return false;
    }
    if (WndSlots::Set(hwnd, slot, held, ReleaseItem)) return true;
    delete held;
    return false;
}

ICodeItemPtr TakeItemSlot(HWND hwnd, int slot) {
    auto* held = static_cast<ICodeItemPtr*>(WndSlots::Take(hwnd, slot));
    if (!held) return {};
    ICodeItemPtr item = *held;
    delete held;
    return item;
}

// Entry list ---------------------------------------------------------------------------------

int CompareCodeNames(const zul_text::CZulString& a, const zul_text::CZulString& b) {
    return PointName_CI_Compare(a.GetLength(), a.c_str(), b.GetLength(), b.c_str());
}

bool CodeNameLess::operator()(const zul_text::CZulString& a, const zul_text::CZulString& b) const {
    return CompareCodeNames(a, b) < 0;
}

TCodeEntry* CCodeEntryList::Add(const Jox::CCodeDef* code) {
    if (!code || code->getId() == 0) return nullptr;
    if (m_entries.count(code->getName())) return nullptr;
    auto entry = std::unique_ptr<TCodeEntry>(new (std::nothrow) TCodeEntry);
    if (!entry) {
        zul_AssertFailed(kSource, __LINE__, L"entry not made");
        return nullptr;
    }
    entry->item.m_name = code->getName();
    entry->item.m_description = code->getDescName();
    entry->item.m_codeId = code->getId();
    entry->item.m_codeType = code->getCodeType();
    TCodeEntry* raw = entry.get();
    m_entries.emplace(code->getName(), std::move(entry));
    m_digestValid = false;
    return raw;
}

void CCodeEntryList::Remove(const zul_text::CZulString& name) {
    m_entries.erase(name);
    m_digestValid = false;
}

void CCodeEntryList::Clear() {
    m_entries.clear();
    m_previousText.Empty();
    m_currentText.Empty();
    m_textChanged = false;
    m_digestValid = false;
}

TCodeEntry* CCodeEntryList::Find(const zul_text::CZulString& name) const {
    if (name.IsEmpty()) return nullptr;
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.get();
}

int CCodeEntryList::IndexOf(const zul_text::CZulString& name, TCodeEntry** entry) const {
    if (entry) *entry = nullptr;
    if (name.IsEmpty()) return -1;
    auto it = m_entries.find(name);
    if (it == m_entries.end()) return -1;
    if (entry) *entry = it->second.get();
    return static_cast<int>(std::distance(m_entries.begin(), it));
}

TCodeEntry* CCodeEntryList::At(int position) const {
    if (position < 0 || position >= Count()) return nullptr;
    return std::next(m_entries.begin(), position)->second.get();
}

int CCodeEntryList::PrefixSearch(const zul_text::CZulString& text, int& start) const {
    const int count = Count();
    if (text.IsEmpty() || start >= count) {
        start = count;
        return -1;
    }
    const int from = start < 0 ? 0 : start;
    int position = from;
    for (auto it = std::next(m_entries.begin(), from); it != m_entries.end(); ++it, ++position) {
        const zul_text::CZulString& name = it->first;
        if (name.GetLength() < text.GetLength()) continue;
        bool same = true;
        for (int i = 0; i < text.GetLength() && same; ++i)
            same = std::towlower(static_cast<wint_t>(name.GetAt(i))) == std::towlower(static_cast<wint_t>(text.GetAt(i)));
        if (same) {
            start = position + 1;
            return position;
        }
    }
    start = count;
    return -1;
}

void CCodeEntryList::NoteText(const zul_text::CZulString& text) {
    if (CompareCodeNames(text, m_currentText) != 0) {
        m_textChanged = true;
        m_previousText = m_currentText;
        m_currentText = text;
    } else {
        m_textChanged = false;
    }
}

void CCodeEntryList::ForEach(EntryCallback callback, void* data) const {
    if (!callback) return;
    for (const auto& [name, entry] : m_entries) callback(entry->item, data);
}
