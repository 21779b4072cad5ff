// Remembers simplified texts: simplification is a pure function of its text and flag.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

// A bounded map from (text, whole-part flag) to the simplified text. When the remembered texts
// pass MaxMemoBytes everything is forgotten at once; results never depend on the memo.
class TSimplifyMemo {
public:
    // The remembered result, or nullptr. The pointer lives until the next Store.
    const std::string* Find(std::string_view text, bool wholePart) const;
    void Store(std::string_view text, bool wholePart, const std::string& result);
    void Clear();
    size_t Bytes() const { return StoredBytes; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    using Map = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;
    Map Entries[2];
    size_t StoredBytes = 0;
};
