#pragma once

#include "editor/LexTree.h"
#include "platform/TextCompare.h"
#include "runtime/HashList.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lex {

// Collation keys and their nodes, without an allocation per key: the keys
// share one arena, and an open-addressing table holds entry numbers.
class TLexKeyTable {
public:
    size_t Size() const { return entries_.size(); }
    void Reserve(size_t Count) {
        if (Count > entries_.capacity()) entries_.reserve(std::max(Count, 2 * entries_.capacity()));
        if (slots_.size() < 2 * Count) Rehash(2 * Count);
    }

    TTreeNode* Find(std::string_view Key) const {
        if (slots_.empty()) return nullptr;
        const uint64_t hash = std::hash<std::string_view>()(Key);
        for (size_t i = hash & Mask(); slots_[i]; i = (i + 1) & Mask()) {
            const Entry& entry = entries_[slots_[i] - 1];
            if (entry.Hash == hash && KeyOf(entry) == Key) return entry.Node;
        }
        return nullptr;
    }

    // Lists a key that Find has just not found.
    void Add(std::string_view Key, TTreeNode* Node) {
        if (2 * (entries_.size() + 1) > slots_.size())
            Rehash(std::max<size_t>(64, 2 * slots_.size()));
        Entry entry{{0, 0},
                    std::hash<std::string_view>()(Key),
                    static_cast<uint32_t>(arena_.size()),
                    static_cast<uint32_t>(Key.size()),
                    Node};
        for (size_t i = 0; i < 16; ++i)
            entry.Prefix[i / 8] = entry.Prefix[i / 8] << 8 |
                                  (i < Key.size() ? static_cast<unsigned char>(Key[i]) : 0);
        arena_.append(Key);
        entries_.push_back(entry);
        Place(entries_.size() - 1);
    }

    // The nodes listed from the First-th key on, in the order of their keys.
    // The first sixteen bytes of each key, as two numbers, settle most
    // comparisons without touching the keys.
    std::vector<TTreeNode*> Sorted(size_t First = 0) const {
        std::vector<const Entry*> order;
        order.reserve(entries_.size() - std::min(First, entries_.size()));
        for (size_t i = First; i < entries_.size(); ++i)
            order.push_back(&entries_[i]);
        std::sort(order.begin(), order.end(), [this](const Entry* A, const Entry* B) {
            if (A->Prefix[0] != B->Prefix[0]) return A->Prefix[0] < B->Prefix[0];
            if (A->Prefix[1] != B->Prefix[1]) return A->Prefix[1] < B->Prefix[1];
            return KeyOf(*A) < KeyOf(*B);
        });
        std::vector<TTreeNode*> sorted;
        sorted.reserve(order.size());
        for (const Entry* entry : order)
            sorted.push_back(entry->Node);
        return sorted;
    }

    template <typename TVisit>
    void ForEachNode(TVisit Visit) const {
        for (const Entry& entry : entries_)
            Visit(entry.Node);
    }

private:
    struct Entry {
        uint64_t Prefix[2];
        uint64_t Hash;
        uint32_t Offset;
        uint32_t Length;
        TTreeNode* Node;
    };

    size_t Mask() const { return slots_.size() - 1; }
    std::string_view KeyOf(const Entry& Item) const {
        return std::string_view(arena_).substr(Item.Offset, Item.Length);
    }
    void Place(size_t Index) {
        size_t i = entries_[Index].Hash & Mask();
        while (slots_[i])
            i = (i + 1) & Mask();
        slots_[i] = static_cast<uint32_t>(Index + 1);
    }
    void Rehash(size_t Minimum) {
        size_t size = 64;
        while (size < Minimum)
            size *= 2;
        slots_.assign(size, 0);
        for (size_t i = 0; i < entries_.size(); ++i)
            Place(i);
    }

    // On huge pages: a million keys fault their memory in a few dozen times.
    std::vector<Entry, THugePageAllocator<Entry>> entries_;
    std::basic_string<char, std::char_traits<char>, THugePageAllocator<char>> arena_;
    std::vector<uint32_t, THugePageAllocator<uint32_t>> slots_; // entry number + 1; 0 is empty
};

// A sorted text list of the document: every node under its key, compared the
// way CompareLexText compares, found through collation keys and put in
// collation order only when the hierarchy needs it. Printable ASCII keys use
// the cheap keys of the collation shortcut; any other key uses ICU's, and
// from the first such key on every entry is also held under its ICU key,
// since an ASCII key and another may still compare equal.
class TLexKeyList {
public:
    TLexKeyList(const TLexTree& Tree, bool CaseSensitive)
        : tree_(Tree), caseSensitive_(CaseSensitive) {}

    size_t Size() const { return (mixed_ ? icu_ : ascii_).Size(); }
    void Reserve(size_t Count) { (mixed_ ? icu_ : ascii_).Reserve(Count); }

    TTreeNode* Find(std::string_view Text) {
        bool ascii;
        return Lookup(Text, ascii);
    }

    // The node listed under an equal key; when there is none, Make() gives
    // the node to list. Each key is made once either way.
    template <typename TMake>
    TTreeNode* FindOrAdd(std::string_view Text, TMake&& Make) {
        bool ascii;
        if (TTreeNode* node = Lookup(Text, ascii)) return node;
        TTreeNode* node = Make();
        if (ascii) ascii_.Add(key_, node);
        if (mixed_) icu_.Add(icuKey_, node);
        return node;
    }

    // Lists a node unless an equal key is listed already (the first stays).
    void Insert(std::string_view Text, TTreeNode* Node) {
        FindOrAdd(Text, [Node] { return Node; });
    }

    // Keys are listed in the order they came, also after the list turned to
    // ICU's keys: First counts from the first key listed.
    std::vector<TTreeNode*> Sorted(size_t First = 0) const {
        return (mixed_ ? icu_ : ascii_).Sorted(First);
    }

private:
    // Leaves the text's keys in key_ (when ascii) and icuKey_ (when mixed_).
    TTreeNode* Lookup(std::string_view Text, bool& Ascii) {
        Ascii = AnsiAsciiSortKey(Text, caseSensitive_, key_);
        if (Ascii) {
            if (TTreeNode* node = ascii_.Find(key_)) return node;
            if (!mixed_) return nullptr;
        } else {
            MakeMixed();
        }
        icuKey_ = AnsiSortKey(Text, caseSensitive_);
        return icu_.Find(icuKey_);
    }

    void MakeMixed() {
        if (mixed_) return;
        mixed_ = true;
        icu_.Reserve(ascii_.Size());
        ascii_.ForEachNode([this](TTreeNode* Node) {
            icu_.Add(AnsiSortKey(tree_.Value(Node, 0), caseSensitive_), Node);
        });
    }

    const TLexTree& tree_;
    const bool caseSensitive_;
    bool mixed_ = false;
    TLexKeyTable ascii_;
    TLexKeyTable icu_;
    std::string key_;
    std::string icuKey_;
};

} // namespace lex
