// A list of names kept sorted without regard to case, each name carrying one value.
#pragma once

#include "platform/core/Exception.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

// Compares ASCII letters without regard to case; every other byte compares as itself.
int CompareNamesNoCase(std::string_view a, std::string_view b);

struct TNoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareNamesNoCase(a, b) < 0;
    }
};

// Additions, look-ups and removals take logarithmic time, so lists of a hundred thousand names
// fill in any order quickly; iteration runs in name order.
template <typename Value> class TNameList {
public:
    // ignoreDuplicates false: adding a name already there raises Exception; true: the addition
    // is ignored.
    explicit TNameList(bool ignoreDuplicates) : IgnoreDuplicates(ignoreDuplicates) {}

    // The value of the name (without regard to case), nullptr when absent.
    Value* Find(std::string_view name) {
        auto found = Entries.find(name);
        return found == Entries.end() ? nullptr : &found->second;
    }
    const Value* Find(std::string_view name) const {
        auto found = Entries.find(name);
        return found == Entries.end() ? nullptr : &found->second;
    }

    bool Contains(std::string_view name) const { return Entries.find(name) != Entries.end(); }

    // Adds the name; see the constructor for duplicates.
    void Add(std::string_view name, Value data) {
        auto [place, added] = Entries.emplace(std::string(name), std::move(data));
        if (!added && !IgnoreDuplicates)
            throw Exception("Список строк не допускает дубликатов: " + std::string(name));
        (void)place;
    }

    // Removes the name; false when it was not there.
    bool Remove(std::string_view name) {
        auto found = Entries.find(name);
        if (found == Entries.end()) return false;
        Entries.erase(found);
        return true;
    }
    void Clear() { Entries.clear(); }
    int Count() const { return static_cast<int>(Entries.size()); }

    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }

private:
    bool IgnoreDuplicates;
    std::map<std::string, Value, TNoCaseLess> Entries;
};
