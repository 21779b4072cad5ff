// A list of names kept sorted without regard to case, each name carrying one value.
#pragma once

#include "platform/core/Exception.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Compares ASCII letters without regard to case; every other byte compares as itself.
int CompareNamesNoCase(std::string_view a, std::string_view b);

template <typename Value> class TNameList {
public:
    struct Entry {
        std::string Name;
        Value Data;
    };

    // ignoreDuplicates false: adding a name already there raises Exception; true: the addition
    // is ignored.
    explicit TNameList(bool ignoreDuplicates) : IgnoreDuplicates(ignoreDuplicates) {}

    // Index of the name (binary search without regard to case), -1 when absent.
    int Find(std::string_view name) const {
        int low = 0;
        int high = static_cast<int>(Entries.size()) - 1;
        while (low <= high) {
            int middle = low + (high - low) / 2;
            int order = CompareNamesNoCase(Entries[static_cast<size_t>(middle)].Name, name);
            if (order == 0) return middle;
            if (order < 0)
                low = middle + 1;
            else
                high = middle - 1;
        }
        return -1;
    }

    bool Contains(std::string_view name) const { return Find(name) >= 0; }

    // Inserts the name in its sorted place; see the constructor for duplicates. Returns the
    // index of the name.
    int Add(std::string_view name, Value data) {
        int low = 0;
        int high = static_cast<int>(Entries.size());
        while (low < high) {
            int middle = low + (high - low) / 2;
            if (CompareNamesNoCase(Entries[static_cast<size_t>(middle)].Name, name) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < static_cast<int>(Entries.size()) &&
            CompareNamesNoCase(Entries[static_cast<size_t>(low)].Name, name) == 0) {
            if (IgnoreDuplicates) return low;
            throw Exception("Список строк не допускает дубликатов: " + std::string(name));
        }
        Entries.insert(Entries.begin() + low, Entry{std::string(name), std::move(data)});
        return low;
    }

    void Delete(int index) { Entries.erase(Entries.begin() + index); }
    void Clear() { Entries.clear(); }
    int Count() const { return static_cast<int>(Entries.size()); }
    const Entry& operator[](int index) const { return Entries[static_cast<size_t>(index)]; }
    Entry& operator[](int index) { return Entries[static_cast<size_t>(index)]; }

    typename std::vector<Entry>::const_iterator begin() const { return Entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return Entries.end(); }

private:
    bool IgnoreDuplicates;
    std::vector<Entry> Entries;
};
