// The word-completion memory of an input field: it remembers accepted texts and offers whole
// stored texts whose beginning, or the beginning of one of their space-separated parts,
// matches the typed text without regard to case, the most used first. In memory only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

struct SuggestionWord {
    std::u16string text;
    uint16_t useCount = 0; // stops at 65,535
};

// One saved use rank: the exact hash of a word's text and its rank.
struct SuggestionRank {
    uint32_t wordHash = 0;
    uint16_t rank = 0;
};

class ISuggestionDict {
public:
    virtual bool Contains(const std::u16string& word) = 0;
    virtual uint16_t AddWord(const std::u16string& word) = 0;
    // Adds the lines of `text` (split in place at line feeds), then applies the ranks.
    virtual void LoadWords(const std::vector<SuggestionRank>& ranks, char16_t* text) = 0;
    virtual std::u16string SaveWords(std::vector<SuggestionRank>& ranks) = 0;
    virtual void ApplyRanks(const std::vector<SuggestionRank>& ranks, bool reorder) = 0;
    virtual void Rebuild() = 0;
    virtual void UseWord(const std::u16string& word) = 0;
    virtual void ResortWord(const std::u16string& word) = 0;
    virtual int GetSuggestions(const std::u16string& typed, std::list<std::u16string>& out, unsigned maximum) = 0;
    virtual void ResetCounts() = 0;
    virtual ~ISuggestionDict() = default;
};

class CSuggestionDict : public ISuggestionDict {
public:
    // An entry packs the word number (low 12 bits) and the start offset of the part (high 4).
    static constexpr unsigned kMaxWords = 4096;
    static constexpr unsigned kMaxFavourites = 5;
    static constexpr uint16_t kNoWord = 0xFFFF;

    CSuggestionDict() = default;
    CSuggestionDict(const CSuggestionDict&) = default;
    CSuggestionDict& operator=(const CSuggestionDict&) = default;
    ~CSuggestionDict() override = default;

    bool Contains(const std::u16string& word) override;
    // The new word's number; kNoWord when the table is full (nothing is stored then).
    uint16_t AddWord(const std::u16string& word) override;
    void LoadWords(const std::vector<SuggestionRank>& ranks, char16_t* text) override;
    std::u16string SaveWords(std::vector<SuggestionRank>& ranks) override;
    void ApplyRanks(const std::vector<SuggestionRank>& ranks, bool reorder) override;
    void Rebuild() override;
    void UseWord(const std::u16string& word) override;
    void ResortWord(const std::u16string& word) override;
    int GetSuggestions(const std::u16string& typed, std::list<std::u16string>& out, unsigned maximum) override;
    void ResetCounts() override;

    void PromoteFavourite(uint16_t entry);
    // Estimated bytes of the prefix index: 24 per level, 16 per key, 2 per entry.
    int GetIndexSize() const;
    static bool ToBool(int value) { return value != 0; }

    static uint16_t PrefixKey(const char16_t* text, size_t length);
    static uint16_t PrefixKey(const std::u16string& text) { return PrefixKey(text.data(), text.size()); }
    static uint32_t WordHash(const std::u16string& text);
    static bool IsSeparator(char16_t unit);

    // Read-only views for callers that show or check the state.
    const std::vector<SuggestionWord>& Words() const { return m_words; }
    const std::list<uint16_t>& OrderList() const { return m_order; }
    const std::vector<uint16_t>& Favourites() const { return m_favourites; }
    size_t LevelCount() const { return m_levels.size(); }
    // The entry list under the key of `prefix` at the level of its length; null without one.
    const std::vector<uint16_t>* EntriesOf(const std::u16string& prefix) const;

private:
    using EntryList = std::vector<uint16_t>;
    using Level = std::map<uint16_t, EntryList>;

    const SuggestionWord& WordOf(uint16_t entry) const;
    bool Before(uint16_t a, uint16_t b) const;
    void SortPrune(EntryList& list, bool prune) const;
    const uint16_t* FindKnown(const std::u16string& word) const;
    // Calls visit(level, key, offset) for every part prefix; returns the last part start.
    template <class Visit>
    static size_t WalkPrefixes(const std::u16string& word, Visit visit);

    std::vector<SuggestionWord> m_words;
    std::list<uint16_t> m_order;
    std::vector<Level> m_levels;
    std::vector<uint16_t> m_favourites;
};
