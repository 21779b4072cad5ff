// A list of keyed entries kept in the order of CompareKeys, the simplifier's working list.
#pragma once

#include "platform/core/KeyCollation.h"

#include <map>
#include <string>
#include <utility>

// Entries stay sorted ascending by key; an entry whose key collates equal to existing keys is
// inserted in front of them. Whether two keys are "the same" is asked with exact comparison by
// the users of the list.
template <class Payload> class TermList {
    struct KeyLess {
        bool operator()(const std::string& a, const std::string& b) const {
            return CompareKeys(a, b) < 0;
        }
    };
    using Map = std::multimap<std::string, Payload, KeyLess>;

public:
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;

    iterator Add(std::string key, Payload payload) {
        auto hint = Entries.lower_bound(key);
        return Entries.emplace_hint(hint, std::move(key), std::move(payload));
    }

    iterator begin() { return Entries.begin(); }
    iterator end() { return Entries.end(); }
    const_iterator begin() const { return Entries.begin(); }
    const_iterator end() const { return Entries.end(); }
    iterator Erase(iterator at) { return Entries.erase(at); }
    bool Empty() const { return Entries.empty(); }
    size_t Count() const { return Entries.size(); }
    void Clear() { Entries.clear(); }

private:
    Map Entries;
};

// The payload of lists whose entries are their keys alone.
struct NoPayload {};
