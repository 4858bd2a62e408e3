#include "corekit/zul_suggestion_dict.h"

#include <algorithm>
#include <unordered_map>

#include "baseutil/zul_trace.h"

namespace {

constexpr const char* kSource = "SuggestionDict";
constexpr size_t kMaxPartStart = 15; // the start offset has four bits

uint16_t WordNumber(uint16_t entry) { return entry & 0x0FFF; }
unsigned StartOffset(uint16_t entry) { return entry >> 12; }
uint16_t MakeEntry(unsigned number, size_t start) {
    return static_cast<uint16_t>((number % CSuggestionDict::kMaxWords) + start * CSuggestionDict::kMaxWords);
}

// Fixed folding, independent of the process locale, so that a key never changes meaning:
// ASCII and Latin-1 capitals fold to their small letters.
char16_t Lower(char16_t u) {
    if (u >= u'A' && u <= u'Z') return static_cast<char16_t>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char16_t>(u + 32);
    return u;
}

} // namespace

uint16_t CSuggestionDict::PrefixKey(const char16_t* text, size_t length) {
    uint32_t h = 0x9DC5;
    for (size_t i = 0; i < length; ++i) h = (Lower(text[i]) ^ (h * 403u)) & 0xFFFFu;
    return static_cast<uint16_t>(h);
}

uint32_t CSuggestionDict::WordHash(const std::u16string& text) {
    uint32_t seed = 0;
    for (char16_t u : text) seed ^= static_cast<uint32_t>(u) + 0x9E3779B9u + (seed << 6) + (seed >> 2);
    return seed;
}

bool CSuggestionDict::IsSeparator(char16_t u) {
    if (u > 256) return false;
    // Controls and blanks: C0, space, DEL, C1 and the no-break space.
    return u <= 0x20 || (u >= 0x7F && u <= 0xA0);
}

template <class Visit>
size_t CSuggestionDict::WalkPrefixes(const std::u16string& word, Visit visit) {
    const size_t n = word.size();
    size_t s = 0, L = 0;
    while (s + L < n && s < kMaxPartStart) {
        const size_t p = s + L;
        if (IsSeparator(word[p])) {
            s = p + 1;
            L = 0;
            continue;
        }
        visit(L, PrefixKey(word.data() + s, L + 1), s);
        ++L;
    }
    return s;
}

const SuggestionWord& CSuggestionDict::WordOf(uint16_t entry) const { return m_words[WordNumber(entry)]; }

bool CSuggestionDict::Before(uint16_t a, uint16_t b) const {
    if (StartOffset(a) != StartOffset(b)) return StartOffset(a) < StartOffset(b);
    const SuggestionWord& wa = WordOf(a);
    const SuggestionWord& wb = WordOf(b);
    if (wa.useCount != wb.useCount) return wa.useCount > wb.useCount;
    return wa.text < wb.text; // by 16-bit value
}

void CSuggestionDict::SortPrune(EntryList& list, bool prune) const {
    const size_t n = list.size();
    if (n < 2) return;
    auto before = [this](uint16_t a, uint16_t b) { return Before(a, b); };
    const size_t head = std::min<size_t>(n, kMaxFavourites);
    std::partial_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(head), list.end(), before);
    if (!prune || n <= kMaxFavourites) return;
    // Entries of a later part than the fifth can never move into the first five places.
    const unsigned fifth = StartOffset(list[kMaxFavourites - 1]);
    auto tail = list.begin() + kMaxFavourites;
    list.erase(std::remove_if(tail, list.end(), [fifth](uint16_t e) { return StartOffset(e) > fifth; }), list.end());
    list.shrink_to_fit();
}

uint16_t CSuggestionDict::AddWord(const std::u16string& word) {
    if (m_words.size() >= kMaxWords) {
        // An entry cannot name more words: a further one would stand for an earlier word.
        zul_AssertFailed(kSource, __LINE__, L"the dictionary is full");
        return kNoWord;
    }
    if (word.empty()) zul_AssertFailed(kSource, __LINE__, L"empty word");
    const auto number = static_cast<uint16_t>(m_words.size());
    m_words.push_back(SuggestionWord{word, 0});
    if (m_levels.size() < word.size()) m_levels.resize(word.size());
    const size_t lastStart = WalkPrefixes(word, [&](size_t level, uint16_t key, size_t start) {
        m_levels[level][key].push_back(MakeEntry(number, start));
    });
    // A word of several parts is also indexed whole, so that it is found again as known.
    if (lastStart > 0) m_levels[word.size() - 1][PrefixKey(word)].push_back(MakeEntry(number, 0));
    return number;
}

const uint16_t* CSuggestionDict::FindKnown(const std::u16string& word) const {
    const size_t n = word.size();
    if (n == 0 || m_levels.size() < n) return nullptr;
    const Level& level = m_levels[n - 1];
    auto it = level.find(PrefixKey(word));
    if (it == level.end()) return nullptr;
    for (const uint16_t& e : it->second)
        if (WordOf(e).text.size() == n) return &e;
    return nullptr;
}

bool CSuggestionDict::Contains(const std::u16string& word) { return FindKnown(word) != nullptr; }

void CSuggestionDict::UseWord(const std::u16string& word) {
    if (word.empty()) return;
    if (const uint16_t* known = FindKnown(word)) {
        const uint16_t entry = *known;
        SuggestionWord& w = m_words[WordNumber(entry)];
        if (w.useCount < 0xFFFF) ++w.useCount;
        m_order.sort([this](uint16_t a, uint16_t b) { return Before(a, b); });
        PromoteFavourite(entry);
        return;
    }
    const uint16_t number = AddWord(word);
    if (number != kNoWord) m_order.push_front(WordNumber(number));
}

void CSuggestionDict::ResortWord(const std::u16string& word) {
    if (word.empty()) return;
    if (word.size() > m_levels.size()) {
        zul_AssertFailed(kSource, __LINE__, L"word longer than the index");
        return;
    }
    auto sortList = [this](size_t level, uint16_t key) {
        auto it = m_levels[level].find(key);
        if (it == m_levels[level].end()) {
            zul_AssertFailed(kSource, __LINE__, L"prefix key missing");
            return;
        }
        SortPrune(it->second, false);
    };
    const size_t lastStart = WalkPrefixes(word, [&](size_t level, uint16_t key, size_t) { sortList(level, key); });
    if (lastStart > 0) sortList(word.size() - 1, PrefixKey(word));
}

void CSuggestionDict::PromoteFavourite(uint16_t entry) {
    if (m_favourites.empty()) {
        m_favourites.push_back(entry);
        return;
    }
    auto before = [this](uint16_t a, uint16_t b) { return Before(a, b); };
    std::sort(m_favourites.begin(), m_favourites.end(), before);
    auto at = std::find_if(m_favourites.begin(), m_favourites.end(), [&](uint16_t f) { return !Before(f, entry); });
    if (at != m_favourites.end() && WordNumber(*at) == WordNumber(entry)) return;
    m_favourites.insert(at, entry);
    if (m_favourites.size() > kMaxFavourites) m_favourites.resize(kMaxFavourites);
}

void CSuggestionDict::Rebuild() {
    for (Level& level : m_levels)
        for (auto& [key, list] : level) SortPrune(list, true);
    m_favourites.clear();
    if (m_levels.empty()) return;
    for (const auto& [key, list] : m_levels[0]) {
        const size_t head = std::min<size_t>(list.size(), kMaxFavourites);
        for (size_t i = 0; i < head && WordOf(list[i]).useCount != 0; ++i) m_favourites.push_back(list[i]);
    }
    SortPrune(m_favourites, false);
    size_t keep = 0;
    while (keep < m_favourites.size() && keep < kMaxFavourites &&
           StartOffset(m_favourites[keep]) <= StartOffset(m_favourites[0]))
        ++keep;
    m_favourites.resize(keep);
}

int CSuggestionDict::GetSuggestions(const std::u16string& typed, std::list<std::u16string>& out, unsigned maximum) {
    out.clear();
    const size_t n = typed.size();
    if (n > 0 && n <= m_levels.size()) {
        auto it = m_levels[n - 1].find(PrefixKey(typed));
        if (it != m_levels[n - 1].end())
            for (uint16_t e : it->second) {
                if (out.size() >= maximum) break;
                out.push_back(WordOf(e).text);
            }
        out.sort();
    }
    if (out.size() < maximum) {
        std::list<std::u16string> more;
        for (uint16_t f : m_favourites) {
            if (out.size() + more.size() >= maximum) break;
            const std::u16string& text = WordOf(f).text;
            if (std::find(out.begin(), out.end(), text) == out.end() &&
                std::find(more.begin(), more.end(), text) == more.end())
                more.push_back(text);
        }
        more.sort();
        out.splice(out.end(), more);
    }
    return static_cast<int>(out.size());
}

std::u16string CSuggestionDict::SaveWords(std::vector<SuggestionRank>& ranks) {
    ranks.clear();
    std::map<uint16_t, std::vector<size_t>> groups; // by use count, words in table order
    for (size_t i = 0; i < m_words.size(); ++i) groups[m_words[i].useCount].push_back(i);
    if (!groups.empty()) groups.erase(groups.begin());
    uint16_t rank = 0;
    for (const auto& [count, members] : groups) {
        ++rank;
        for (size_t i : members) ranks.push_back(SuggestionRank{WordHash(m_words[i].text), rank});
    }
    std::u16string text;
    for (uint16_t number : m_order) {
        text += m_words[number].text;
        text += u'\n';
    }
    return text;
}

void CSuggestionDict::LoadWords(const std::vector<SuggestionRank>& ranks, char16_t* text) {
    if (text && *text) {
        char16_t* piece = text;
        for (char16_t* p = text;; ++p) {
            const bool end = *p == 0;
            if (end || *p == u'\n') {
                *p = 0;
                if (*piece) {
                    const uint16_t number = AddWord(piece);
                    if (number != kNoWord) m_order.push_back(WordNumber(number));
                }
                piece = p + 1;
            }
            if (end) break;
        }
    }
    ApplyRanks(ranks, false);
}

void CSuggestionDict::ApplyRanks(const std::vector<SuggestionRank>& ranks, bool reorder) {
    std::unordered_map<uint32_t, uint16_t> byHash;
    for (const SuggestionRank& r : ranks) byHash[r.wordHash] = r.rank;
    for (size_t i = 0; i < m_words.size() && !byHash.empty(); ++i) {
        auto it = byHash.find(WordHash(m_words[i].text));
        if (it == byHash.end()) continue;
        if (it->second != m_words[i].useCount) {
            m_words[i].useCount = it->second;
            if (reorder) {
                ResortWord(m_words[i].text);
                PromoteFavourite(MakeEntry(static_cast<unsigned>(i), 0));
            }
        }
        byHash.erase(it);
    }
}

void CSuggestionDict::ResetCounts() {
    for (SuggestionWord& w : m_words) w.useCount = 0;
}

int CSuggestionDict::GetIndexSize() const {
    size_t bytes = 24 * m_levels.size();
    for (const Level& level : m_levels)
        for (const auto& [key, list] : level) bytes += 16 + 2 * list.size();
    return static_cast<int>(bytes);
}

const std::vector<uint16_t>* CSuggestionDict::EntriesOf(const std::u16string& prefix) const {
    if (prefix.empty() || prefix.size() > m_levels.size()) return nullptr;
    const Level& level = m_levels[prefix.size() - 1];
    auto it = level.find(PrefixKey(prefix));
    return it == level.end() ? nullptr : &it->second;
}
