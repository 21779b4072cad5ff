// The texts of successive derivative orders, to notice when the sequence comes round again.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// Each order is a pure function of the order before, so once a text repeats, the orders
// repeat with the same period. The history keeps texts while they stay small in total.
class TOrderHistory {
public:
    // Records the text of the given order (orders come 0, 1, 2, ...). Returns the earlier
    // order with the same text, or -1.
    int Record(const std::string& text, int order);
    // The text of a recorded order.
    const std::string& Text(int order) const { return Texts[static_cast<size_t>(order)]; }

private:
    static constexpr size_t MaxBytes = 8u << 20;
    std::unordered_map<std::string, int> FirstOrder;
    std::vector<std::string> Texts;
    size_t Bytes = 0;
    bool Full = false;
};
