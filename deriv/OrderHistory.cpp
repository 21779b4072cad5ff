#include "deriv/OrderHistory.h"

int TOrderHistory::Record(const std::string& text, int order) {
    if (Full) return -1;
    auto found = FirstOrder.find(text);
    if (found != FirstOrder.end()) return found->second;
    if (static_cast<size_t>(order) != Texts.size() || Bytes + 2 * text.size() > MaxBytes) {
        Full = true; // the orders from here on are no longer all at hand
        return -1;
    }
    FirstOrder.emplace(text, order);
    Texts.push_back(text);
    Bytes += 2 * text.size();
    return -1;
}
